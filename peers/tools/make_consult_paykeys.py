#!/usr/bin/env python3
"""Makes the demo merchant's Alipay settings for consultation payments: a
fresh RSA key pair (openssl), a partner id and a seller account. The private
key (PKCS#8, Base64 on one line), the partner and the seller go into the
settings defaults (resources/settings.json: consultPay.partner,
consultPay.seller, consultPay.privateKey); the public key, with which an
order string's signature is checked, into peers/data/consult/paykeys.json.

    peers/tools/make_consult_paykeys.py
"""
import json
import os
import secrets
import string
import subprocess
import tempfile


def base64_body(pem):
    return "".join(line for line in pem.splitlines() if line and not line.startswith("-----"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.join(here, "..", "..")
    with tempfile.TemporaryDirectory() as tmp:
        key = os.path.join(tmp, "key.pem")
        subprocess.run(["openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", key],
                       check=True, capture_output=True)
        private = subprocess.run(["openssl", "pkcs8", "-topk8", "-nocrypt", "-in", key], check=True,
                                 capture_output=True, text=True).stdout
        public = subprocess.run(["openssl", "pkey", "-in", key, "-pubout"], check=True, capture_output=True,
                                text=True).stdout
    partner = "2088" + "".join(secrets.choice(string.digits) for _ in range(12))
    settings_file = os.path.join(root, "resources", "settings.json")
    with open(settings_file) as f:
        settings = json.load(f)
    settings["consultPay.partner"] = partner
    settings["consultPay.seller"] = "pay@qelvora.example"
    settings["consultPay.privateKey"] = base64_body(private)
    with open(settings_file, "w") as f:
        json.dump(settings, f, indent=2, ensure_ascii=False)
        f.write("\n")
    with open(os.path.join(root, "peers", "data", "consult", "paykeys.json"), "w") as f:
        json.dump({"partner": partner, "publicKey": base64_body(public)}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
