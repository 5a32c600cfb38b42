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

# Each phase's time, printed at its end, so that a slower one shows.
started=$SECONDS
phase_started=$SECONDS
phase_done() {
  local t=$((SECONDS - phase_started))
  printf 'time: %-8s %2dm%02ds  (total %dm%02ds)\n' "$1" $((t / 60)) $((t % 60)) \
    $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60))
  phase_started=$SECONDS
}
home=""
finish() {
  local status=$?
  [[ -z "$home" ]] || rm -rf "$home"
  if ((status)); then
    printf 'time: failed after %dm%02ds in the phase that ran %dm%02ds\n' $(((SECONDS - started) / 60)) \
      $(((SECONDS - started) % 60)) $(((SECONDS - phase_started) / 60)) $(((SECONDS - phase_started) % 60))
  fi
}
trap finish EXIT

scripts/setup.sh

# Quick checks of the tree, before anything is built: test hooks stay in
# the platform and the tests.
scripts/check_test_hooks.sh
phase_done setup

# The browser test: chromium, node and the npm package, when missing.
browser_test() {
  QV_WITH_BROWSER=1 scripts/setup.sh
  if [[ ! -d tests/browser/node_modules/playwright-core ]] ||
     [[ tests/browser/package-lock.json -nt tests/browser/node_modules/.package-lock.json ]]; then
    (cd tests/browser && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
  fi
  # Two at a time: each step runs a browser, the application and the demo
  # servers, and more at once only slows every one of them past its waits.
  # A step that hangs fails after five minutes (a step takes one at most:
  # the walks' own limit, tests/browser/support.mjs); a file, whose steps
  # together take five minutes on two busy cores, after twenty.
  # The largest files (the longest walks) first, so that no long one starts
  # last and runs alone.
  local files
  mapfile -t files < <(ls -S tests/browser/*.test.mjs)
  QV_BUILD_DIR="$root/build/release" node --test --test-concurrency=2 --test-timeout=1200000 "${files[@]}"
}

if ((browser_only)); then
  scripts/build.sh release
  phase_done build
  browser_test
  phase_done browser
  exit 0
fi

kind=release
((asan)) && kind=asan
# The quick checks of the tree's shape (headers alone, include direction,
# format) come first in the full run.
if ((${#ctest_args[@]} == 0)) && ((!asan)); then
  scripts/check.sh
  phase_done checks
fi
scripts/build.sh "$kind"
phase_done build
home=$(mktemp -d /tmp/qelvora-test-home.XXXXXX)
export QELVORA_HOME=$home

(cd "build/$kind" && ctest --output-on-failure --parallel "$(nproc)" "${ctest_args[@]}")
phase_done ctest

# A filtered run stops here; the full run goes on with fuzzing and benchmarks.
if ((${#ctest_args[@]})) || ((asan)); then
  exit 0
fi

browser_test
phase_done browser
scripts/fuzz.sh
phase_done fuzz
scripts/bench.sh
phase_done bench
