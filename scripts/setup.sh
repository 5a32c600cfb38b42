#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the application need,
# when missing. Does nothing when all are there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config clang libclang-rt-14-dev clang-format python3
  libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libxml2-dev libxml2-utils
  libsqlite3-dev sqlite3 libmp3lame-dev libssl-dev openssl libicu-dev libpng-dev libjpeg-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  lame mpg123 curl ca-certificates
  libsecret-1-dev
  # Texts are measured and drawn with one font file, emoji with the colour
  # emoji font and the symbols the first lacks with DejaVu Sans, shaped by
  # HarfBuzz.
  libfreetype-dev libharfbuzz-dev fonts-wqy-microhei fonts-noto-color-emoji fonts-dejavu-core
  # A real secret service for the secure store's tests, in a private D-Bus
  # session (tests/support/with-secret-service.sh).
  gnome-keyring dbus-daemon dbus-bin
)
# The browser test needs these as well; scripts/test.sh asks for them. Node and npm count as present
# when their commands are, whichever package brought them.
if [[ "${QV_WITH_BROWSER:-0}" == 1 ]]; then
  packages+=(chromium)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) != 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
