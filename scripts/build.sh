#!/usr/bin/env bash
# Configures (once) and builds one configuration incrementally.
#   scripts/build.sh [release|asan|fuzz] [ninja targets...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
shift || true

case "$kind" in
  release) dir="$root/build/release"; opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    dir="$root/build/asan";    opts=(-DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BENCH=OFF) ;;
  fuzz)    dir="$root/build/fuzz";    opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON
                                            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac

if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S "$root" -B "$dir" -G Ninja "${opts[@]}" >/dev/null
fi
# Precompiled headers stay cacheable only with this sloppiness; a fresh
# machine has no ccache settings of its own.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
jobs=${QV_JOBS:-$(nproc)}
# QV_KEEP_GOING=1: build all that can be built and report every failure.
keep=()
[[ "${QV_KEEP_GOING:-0}" == 1 ]] && keep=(-- -k 0)
if ! cmake --build "$dir" --parallel "$jobs" ${1:+--target "$@"} "${keep[@]}"; then
  # A full disk fails a link or a compile with little said: say how full.
  df -h "$dir" >&2
  exit 1
fi
