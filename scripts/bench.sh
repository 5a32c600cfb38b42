#!/usr/bin/env bash
# Runs every benchmark of bench/ once; each reports its ratio against a
# reference measured in the same run. Then prints the figures the browser
# test measured in its last run (scripts/test.sh runs it before this), and
# the build's own cost: CPU-seconds per 1,000 lines of C++, estimated from a
# fixed sample of its units (scripts/build-cost.sh --sample; a whole clean
# build is scripts/build-cost.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
shopt -s nullglob
for b in build/release/bench/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b"
done
for f in build/release/browser/*.bench.txt; do
  echo "== browser: $(basename "$f" .bench.txt)"
  cat "$f"
done
echo "== build cost"
scripts/build-cost.sh --sample
