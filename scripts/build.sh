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
jobs=${QV_JOBS:-$(nproc)}
cmake --build "$dir" --parallel "$jobs" ${1:+--target "$@"}
