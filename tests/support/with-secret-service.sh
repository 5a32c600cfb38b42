#!/usr/bin/env bash
# Runs a command beside a real secret service: a private D-Bus session with a
# keyring daemon whose keyring lives in a temporary folder, unlocked with a
# throw-away password, so nothing touches the keyring of whoever runs it.
# Headless, as root or not. The command sees QV_SECRET_SERVICE_EXPECTED=1.
# Exits 77 (CTest: skipped) when no secret service can be started here.
#   tests/support/with-secret-service.sh COMMAND [ARGS...]
set -euo pipefail

if [[ "${1:-}" != --in-session ]]; then
  for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null; then
      echo "with-secret-service: $tool is missing (scripts/setup.sh installs it); skipped"
      exit 77
    fi
  done
  exec dbus-run-session -- "$0" --in-session "$@"
fi
shift

work=$(mktemp -d /tmp/qv-secret-service.XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p -m 700 "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK

# The daemon makes the login keyring with the password on its input and
# leaves it unlocked; it ends with the session's bus.
printf 'throw-away' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"
}
for _ in $(seq 100); do
  owned && break
  sleep 0.05
done
if ! owned; then
  echo "with-secret-service: the keyring daemon did not start; skipped"
  exit 77
fi

status=0
QV_SECRET_SERVICE_EXPECTED=1 "$@" || status=$?
exit "$status"
