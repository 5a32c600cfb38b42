#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and integration tests under
# CTest, each fuzz target briefly, and the benchmarks' ratios.
#   scripts/test.sh            everything
#   scripts/test.sh --asan     the tests in the AddressSanitizer/UBSan build
#   scripts/test.sh -L label   only the tests of one folder (CTest label)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

asan=0
ctest_args=()
while (($#)); do
  case "$1" in
    --asan) asan=1 ;;
    *) ctest_args+=("$1") ;;
  esac
  shift
done

scripts/setup.sh

kind=release
((asan)) && kind=asan
scripts/build.sh "$kind"
export QELVORA_HOME=$(mktemp -d /tmp/qelvora-test-home.XXXXXX)
trap 'rm -rf "$QELVORA_HOME"' EXIT

(cd "build/$kind" && ctest --output-on-failure --parallel "$(nproc)" "${ctest_args[@]}")

# A filtered run stops here; the full run goes on with fuzzing and benchmarks.
if ((${#ctest_args[@]})) || ((asan)); then
  exit 0
fi

scripts/fuzz.sh
scripts/bench.sh
