#!/usr/bin/env bash
# Sets up, builds and runs the application. The application has no window
# yet: this reports what is built and starts the local servers with their
# demo data (the product server's stand-in on the port of the setting
# server.product) until Ctrl-C.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh release
build/release/app/qelvora "$@"
exec build/release/app/qelvora-peers
