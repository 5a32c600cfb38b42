#!/usr/bin/env bash
# Sets up, checks, builds and runs every test: the checks of scripts/check.sh,
# the unit and integration tests under CTest, each fuzz target briefly, and
# the benchmarks' ratios.
#   scripts/test.sh            everything
#   scripts/test.sh --asan     the tests in the AddressSanitizer/UBSan build
#   scripts/test.sh -L label   only the tests of one folder (CTest label)
#   scripts/test.sh --browser  only the browser test of the simulator
# The full run also drives the simulator with Debian's chromium
# (tests/browser, playwright-core from npm; never a browser download).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

asan=0
browser_only=0
ctest_args=()
while (($#)); do
  case "$1" in
    --asan) asan=1 ;;
    --browser) browser_only=1 ;;
    *) ctest_args+=("$1") ;;
  esac
  shift
done

scripts/setup.sh

# Quick checks of the tree, before anything is built: test hooks stay in
# the platform and the tests.
scripts/check_test_hooks.sh

# The browser test: chromium, node and the npm package, when missing.
browser_test() {
  QV_WITH_BROWSER=1 scripts/setup.sh
  if [[ ! -d tests/browser/node_modules/playwright-core ]] ||
     [[ tests/browser/package-lock.json -nt tests/browser/node_modules/.package-lock.json ]]; then
    (cd tests/browser && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
  fi
  # Two at a time: each step runs a browser, the application and the demo
  # servers, and more at once only slows every one of them past its waits.
  QV_BUILD_DIR="$root/build/release" node --test --test-concurrency=2 tests/browser/*.test.mjs
}

if ((browser_only)); then
  scripts/build.sh release
  browser_test
  exit 0
fi

kind=release
((asan)) && kind=asan
# The quick checks of the tree's shape (headers alone, include direction,
# format) come first in the full run.
if ((${#ctest_args[@]} == 0)) && ((!asan)); then
  scripts/check.sh
fi
scripts/build.sh "$kind"
export QELVORA_HOME=$(mktemp -d /tmp/qelvora-test-home.XXXXXX)
trap 'rm -rf "$QELVORA_HOME"' EXIT

(cd "build/$kind" && ctest --output-on-failure --parallel "$(nproc)" "${ctest_args[@]}")

# A filtered run stops here; the full run goes on with fuzzing and benchmarks.
if ((${#ctest_args[@]})) || ((asan)); then
  exit 0
fi

browser_test
scripts/fuzz.sh
scripts/bench.sh
