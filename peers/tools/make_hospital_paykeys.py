#!/usr/bin/env python3
"""Makes the demo hospital's Alipay settings: a fresh RSA key pair (openssl),
the partner id and the private key (PKCS#8, Base64 on one line) masked as the
hospital system delivers them, and the public key, into
peers/data/hospital/paykeys.json.

Masking: one filler character first, then blocks of the width, every block
but the last closed by a filler character; the application drops them again
(its settings hospitalPay.partnerBlockWidth and hospitalPay.keyBlockWidth
hold the same widths).

    peers/tools/make_hospital_paykeys.py [partner width] [key width]
"""
import json
import os
import secrets
import string
import subprocess
import sys
import tempfile

FILLER = string.ascii_letters + string.digits


def mask(text, width):
    out = [secrets.choice(FILLER)]
    rest = text
    while len(rest) > width:
        out.append(rest[:width - 1] + secrets.choice(FILLER))
        rest = rest[width - 1:]
    out.append(rest)
    return "".join(out)


def base64_body(pem):
    return "".join(line for line in pem.splitlines() if line and not line.startswith("-----"))


def key_pair():
    """A fresh 1024-bit RSA pair: the private key as PKCS#8 PEM, the public as PEM."""
    with tempfile.TemporaryDirectory() as tmp:
        key = os.path.join(tmp, "key.pem")
        subprocess.run(["openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", key],
                       check=True, capture_output=True)
        private = subprocess.run(["openssl", "pkcs8", "-topk8", "-nocrypt", "-in", key], check=True,
                                 capture_output=True, text=True).stdout
        public = subprocess.run(["openssl", "pkey", "-in", key, "-pubout"], check=True, capture_output=True,
                                text=True).stdout
    return private, public


def main():
    partner_width = int(sys.argv[1]) if len(sys.argv) > 1 else 6
    key_width = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    here = os.path.dirname(os.path.abspath(__file__))
    private, public = key_pair()
    partner = "2088" + "".join(secrets.choice(string.digits) for _ in range(12))
    data = {
        "partnerId": mask(partner, partner_width),
        "privateKey": mask(base64_body(private), key_width),
        "publicKey": base64_body(public),
        "alikey": "",
    }
    out = os.path.join(here, "..", "data", "hospital", "paykeys.json")
    with open(out, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
