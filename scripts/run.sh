#!/usr/bin/env bash
# Sets up, builds and runs the application: the local servers with their demo
# data (the product server's and the call service's stand-ins, on the ports of
# the settings server.product and callService.base) in the background, and
# the application in the foreground, whose main loop holds its window with
# the four tabs until Ctrl-C.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh release
build/release/app/qelvora-peers &
peers=$!
trap 'kill "$peers" 2>/dev/null; wait "$peers" 2>/dev/null' EXIT INT TERM
echo "Qelvora: home folder ${QELVORA_HOME:-~/.local/share/qelvora}; Ctrl-C stops it."
build/release/app/qelvora "$@"
