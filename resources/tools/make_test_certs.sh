#!/usr/bin/env bash
# Makes the loopback test CA and the certificate of the loopback servers
# (127.0.0.1 and localhost) that it signs, under resources/certs, unless a
# good set is there already. The build runs it when they are missing; none
# of them is kept in the repository, so the certificate's private key never
# leaves the machine that made it. The CA's key is not kept at all: nothing
# else can be signed with it later.
#   resources/tools/make_test_certs.sh [output folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../certs"}
mkdir -p "$out"

# A whole set that is still good is kept: each build configuration runs
# this, and a test of another may be reading the set meanwhile.
ca="$out/test-ca.pem" cert="$out/loopback.pem" key="$out/loopback-key.pem"
if [[ -s "$ca" && -s "$cert" && -s "$key" ]] &&
   openssl verify -CAfile "$ca" "$cert" >/dev/null 2>&1 &&
   openssl x509 -in "$cert" -noout -checkend 86400 >/dev/null 2>&1 &&
   [[ "$(openssl x509 -in "$cert" -noout -pubkey 2>/dev/null)" == "$(openssl pkey -in "$key" -pubout 2>/dev/null)" ]]; then
  touch "$ca" "$cert" "$key"
  echo "kept $ca, loopback.pem, loopback-key.pem"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 \
  -subj "/CN=Qelvora Loopback Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout "$work/ca-key.pem" -out "$work/test-ca.pem" 2>/dev/null

openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
  -keyout "$work/loopback-key.pem" -out "$work/loopback.csr" 2>/dev/null
cat > "$work/ext.cnf" <<'EXT'
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT
openssl x509 -req -in "$work/loopback.csr" -CA "$work/test-ca.pem" -CAkey "$work/ca-key.pem" \
  -CAcreateserial -days 3650 -sha256 -extfile "$work/ext.cnf" -out "$work/loopback.pem" 2>/dev/null

cp "$work/test-ca.pem" "$work/loopback.pem" "$work/loopback-key.pem" "$out/"
chmod 600 "$out/loopback-key.pem"
echo "wrote $out/test-ca.pem, loopback.pem, loopback-key.pem"
