#!/usr/bin/env bash
# A demo doctor calls the user signed in to the running demo (scripts/run.sh):
# the call service's stand-in places the call to the sub-account whose device
# listens, and the call screen rings in the simulator.
#
#   scripts/demo-call.sh voice [name] [phone]   a voice call (default: the
#                                               demo doctor 李明华, 0571-80000001)
#   scripts/demo-call.sh video [name] [phone]   a video call
#   scripts/demo-call.sh hangup                 the doctor hangs up
#
# The service's address is the setting callService.base (environment
# QELVORA_CALLSERVICE_BASE), by default https://127.0.0.1:8883/2013-12-26; the
# request is verified with the loopback test CA.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base=${QELVORA_CALLSERVICE_BASE:-https://127.0.0.1:8883/2013-12-26}
origin=$(printf '%s' "$base" | sed -E 's#^(https://[^/]+).*#\1#')
ca="$root/resources/certs/test-ca.pem"

json_text() {  # a JSON string of $1
  python3 -c 'import json, sys; print(json.dumps(sys.argv[1], ensure_ascii=False))' "$1"
}

case "${1:-}" in
  voice|video)
    name=${2:-李明华}
    phone=${3:-0571-80000001}
    body="{\"type\":\"$1\",\"name\":$(json_text "$name"),\"phone\":$(json_text "$phone")}"
    route=/demo/calls ;;
  hangup)
    body='{}'
    route=/demo/hangup ;;
  *) sed -n '2,13p' "$0"; exit 2 ;;
esac

code=$(curl -sS --cacert "$ca" -o /tmp/demo-call.$$ -w '%{http_code}' -X POST \
  -H 'Content-Type: application/json' --data-binary "$body" "$origin$route")
answer=$(cat /tmp/demo-call.$$); rm -f /tmp/demo-call.$$
if [[ "$code" != 200 ]]; then
  echo "demo-call: $answer (HTTP $code)" >&2
  [[ "$route" == /demo/calls ]] && echo "demo-call: sign in as the demo user first (scripts/run.sh, the 我的 tab)" >&2
  exit 1
fi
echo "$answer"
