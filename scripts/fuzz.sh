#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one briefly.
#   scripts/fuzz.sh          build, then run
#   scripts/fuzz.sh build    build only
#   QV_FUZZ_SECONDS=N (default 10) per target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Only the fuzz targets and the libraries they link, each built of the
# sources the targets use (fuzz/Sources.cmake): a second build of the
# libraries whole would add a third of the clean build's cost for nothing
# run here.
mapfile -t targets < <(sed -n 's/^qv_fuzzer(\(fuzz_[a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt)
scripts/build.sh fuzz "${targets[@]}"
[[ "${1:-}" == build ]] && exit 0
seconds=${QV_FUZZ_SECONDS:-10}
# A target runs on one core for its time: as many at once as there are jobs.
at_once=${QV_JOBS:-$(nproc)}
fuzz_one() {
  local f=$1 name corpus seeds=()
  name=$(basename "$f")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  [[ -d "fuzz/seeds/$name" ]] && seeds=("fuzz/seeds/$name")
  local code=0
  "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" "${seeds[@]}" \
    >"build/fuzz/$name.log" 2>&1 || code=$?
  echo "$code" >"build/fuzz/$name.status"
}
names=()
for f in build/fuzz/fuzz/fuzz_*; do
  [[ -x "$f" ]] || continue
  while (($(jobs -rp | wc -l) >= at_once)); do wait -n || true; done
  rm -f "build/fuzz/$(basename "$f").status"
  fuzz_one "$f" &
  names+=("$(basename "$f")")
done
wait
status=0
for name in "${names[@]}"; do
  if [[ "$(cat "build/fuzz/$name.status" 2>/dev/null)" == 0 ]]; then
    echo "fuzz: $name ran ${seconds}s without a finding"
  else
    echo "fuzz: $name FAILED, see build/fuzz/$name.log" >&2
    tail -40 "build/fuzz/$name.log" >&2
    status=1
  fi
done
exit $status
