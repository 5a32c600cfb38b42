#!/usr/bin/env bash
# Sets up, builds and runs Qelvora in the simulator: starts the demo servers
# of peers/ on loopback with their demo data, starts the application pointed
# at them through the settings (server.product, server.hospitalCentral,
# callService.base), and prints the address to open in a browser, where its
# window with the four tabs shows. Ctrl-C stops everything.
#
#   scripts/run.sh                  demo servers and the application
#   scripts/run.sh --servers FILE   no demo servers: the application talks to
#                                   the servers that the settings file FILE
#                                   names (QELVORA_SERVER_PRODUCT=... and the
#                                   other QELVORA_ variables work as well)
#   scripts/run.sh --headless       the application without the simulator
#   scripts/run.sh --open NAME      also push the registered screen NAME on
#                                   the selected tab after launch (screens no
#                                   screen opens; the setting app.openScreen)
# The simulator's port is the setting sim.port (QELVORA_SIM_PORT), 8700.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

demo=1
app_args=()
while (($#)); do
  case "$1" in
    --servers)
      shift
      if [[ ! -f "${1:-}" ]]; then echo "run.sh: --servers needs a settings file" >&2; exit 2; fi
      QELVORA_SETTINGS=$(realpath "$1")
      export QELVORA_SETTINGS
      demo=0 ;;
    --headless) app_args+=(--headless) ;;
    --open)
      shift
      if [[ -z "${1:-}" ]]; then echo "run.sh: --open needs a screen's class name" >&2; exit 2; fi
      QELVORA_APP_OPENSCREEN=$1
      export QELVORA_APP_OPENSCREEN ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

scripts/setup.sh
scripts/build.sh release qelvora qelvora-peers

pids=()
stop() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 130' INT TERM

if ((demo)); then
  log=$(mktemp /tmp/qelvora-peers.XXXXXX.log)
  build/release/app/qelvora-peers >"$log" 2>&1 &
  pids+=($!)
  # Ready once it says how to stop it; gone means it could not start.
  for _ in $(seq 200); do
    grep -q "Press Ctrl-C" "$log" && break
    if ! kill -0 "${pids[0]}" 2>/dev/null; then cat "$log" >&2; exit 1; fi
    sleep 0.05
  done
  grep -E "stand-in on" "$log" || true
fi

build/release/app/qelvora "${app_args[@]}" &
pids+=($!)
wait "${pids[-1]}"
