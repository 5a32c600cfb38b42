#!/usr/bin/env bash
# Sets up, builds and runs the application.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh release
exec build/release/app/qelvora "$@"
