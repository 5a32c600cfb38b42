#!/usr/bin/env bash
# Measures what a clean build costs: the CPU time (user + system) of building
# every target of the release configuration from nothing, with ccache off,
# and the lines of C++ it builds (every tracked .cpp and .h file).
#   scripts/build-cost.sh          the work tree as it stands
#   scripts/build-cost.sh REV      the tree of a commit (e.g. to compare with
#                                  an earlier state), exported to a scratch folder
#   scripts/build-cost.sh --sample an estimate without a second build, from a
#                                  fixed sample of the units of build/release
#                                  compiled again (scripts/bench.sh prints it;
#                                  QV_COST_SAMPLE_EVERY=N, default 20, samples
#                                  one unit in N)
#   scripts/build-cost.sh --sample REV   the same estimate for a commit's tree
#                                  (exported and configured in a scratch
#                                  folder; only its precompiled headers built)
# QV_JOBS sets the build's jobs (default 3). CPU time hardly depends on it, but
# a loaded machine makes every compile slower: compare figures of one sitting.
# QV_COST_KEEP=1 keeps the scratch build folder (its .ninja_log has each
# unit's time); QV_COST_DIR=DIR builds in DIR instead (emptied first) and
# keeps it, e.g. build/release, to use the build afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=${1:-}
jobs=${QV_JOBS:-3}

lines_of() { grep -E '\.(cpp|h)$' | (cd "$1" && xargs cat) | wc -l; }

if [[ "$rev" == --sample ]]; then
  every=${QV_COST_SAMPLE_EVERY:-20}
  if [[ -z "${2:-}" ]]; then
    lines=$(git -C "$root" ls-files | lines_of "$root")
    exec python3 "$root/scripts/build_cost_sample.py" "$root/build/release" "$lines" "$jobs" "$every"
  fi
  scratch=$(mktemp -d /tmp/qelvora-build-cost.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
  git -C "$root" archive "$2" | (mkdir -p "$scratch/src" && tar -x -C "$scratch/src")
  lines=$(git -C "$root" ls-tree -r --name-only "$2" | lines_of "$scratch/src")
  cmake -S "$scratch/src" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$scratch/configure.log"
  mapfile -t pch < <(ninja -C "$scratch/build" -t targets all | sed -n 's/^\([^:]*\.gch\): .*/\1/p' | grep -v header_check)
  if ((${#pch[@]})); then ninja -C "$scratch/build" -j "$jobs" "${pch[@]}" >/dev/null; fi
  echo "build-cost: $(git -C "$root" rev-parse --short "$2")"
  python3 "$root/scripts/build_cost_sample.py" "$scratch/build" "$lines" "$jobs" "$every"
  exit
fi

scratch=$(mktemp -d /tmp/qelvora-build-cost.XXXXXX)
cleanup() { [[ "${QV_COST_KEEP:-0}" == 1 ]] || rm -rf "$scratch"; }
trap cleanup EXIT

if [[ -n "$rev" ]]; then
  src="$scratch/src"
  mkdir -p "$src"
  git -C "$root" archive "$rev" | tar -x -C "$src"
  files=$(git -C "$root" ls-tree -r --name-only "$rev")
  label="$(git -C "$root" rev-parse --short "$rev")"
else
  src="$root"
  files=$(git -C "$root" ls-files)
  label="work tree at $(git -C "$root" rev-parse --short HEAD)"
fi
lines=$(lines_of "$src" <<<"$files")

dir=${QV_COST_DIR:-$scratch/build}
rm -rf "$dir"
cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$scratch/configure.log"
start=$(date +%s)
TIMEFORMAT='%3U %3S'
{ time CCACHE_DISABLE=1 cmake --build "$dir" --parallel "$jobs" >"$scratch/build.log" 2>&1; } 2>"$scratch/time" ||
  { tail -40 "$scratch/build.log" >&2; echo "build-cost: the build failed" >&2; exit 1; }
wall=$(($(date +%s) - start))
read -r user sys <"$scratch/time"

awk -v label="$label" -v lines="$lines" -v user="$user" -v sys="$sys" -v jobs="$jobs" -v wall="$wall" 'BEGIN {
  cpu = user + sys
  printf "build-cost: %s\n", label
  printf "  lines of C++:        %d\n", lines
  printf "  clean build CPU:     %.0f s (user %.0f + sys %.0f), %d jobs, %d s wall\n", cpu, user, sys, jobs, wall
  printf "  CPU-s per 1,000 lines: %.1f\n", cpu * 1000 / lines
}'
# The slowest units by wall time (each ran beside others: a guide, not a measure).
echo "  slowest units (s):"
awk -F'\t' 'NR > 1 && $4 ~ /\.o$/ { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$dir/.ninja_log" |
  sort -rn | head -8
if [[ "${QV_COST_KEEP:-0}" == 1 ]]; then echo "  kept: $scratch"; fi
