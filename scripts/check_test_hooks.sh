#!/usr/bin/env bash
# Test and simulator hooks of the stand-ins that cannot be reached through
# the events and inspector classes carry the suffix _forTesting
# (indicatorFlashCount_forTesting). Only the platform and the tests may use
# them: any use elsewhere fails with its file and line.
set -euo pipefail
cd "$(dirname "$0")/.."

if hits=$(git grep --untracked -n -E '[A-Za-z0-9]_forTesting\b' -- '*.h' '*.cpp' ':!platform/' ':!tests/'); then
  echo "test hooks used outside platform/ and tests/:" >&2
  echo "$hits" >&2
  exit 1
fi
