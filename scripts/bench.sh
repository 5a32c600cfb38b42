#!/usr/bin/env bash
# Runs every benchmark of bench/ once; each reports its ratio against a
# reference measured in the same run. Then prints the figures the browser
# test measured in its last run (scripts/test.sh runs it before this), and
# the build's own cost: CPU-seconds per 1,000 lines of C++, estimated from a
# fixed sample of its units (scripts/build-cost.sh --sample; a whole clean
# build is scripts/build-cost.sh).
#
# Every figure with a target prints "ratio <r> (target within <t>)" (or
# "<= <t>"); the last line says whether every one of them is met.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
shopt -s nullglob
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for b in build/release/bench/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" | tee -a "$out"
done
for f in build/release/browser/*.bench.txt; do
  echo "== browser: $(basename "$f" .bench.txt)"
  tee -a "$out" <"$f"
done
echo "== build cost"
scripts/build-cost.sh --sample
# The verdict: each "ratio r ... (target within t)" compared.
awk '
  /ratio/ && match($0, /[0-9.]+x? \(target:? (within |<= )?[0-9.]+x?\)/) {
    s = substr($0, RSTART, RLENGTH)
    r = s; sub(/x? .*/, "", r)
    t = s; sub(/.*\(target:? (within |<= )?/, "", t); sub(/x?\)$/, "", t)
    n++
    if (r + 0 > t + 0) { bad++; print "NOT met: " $0 }
  }
  END {
    if (n == 0) { print "targets: none found"; exit }
    if (bad) { printf "targets: %d of %d NOT met\n", bad, n; exit }
    printf "targets: all %d met\n", n
  }' "$out"
