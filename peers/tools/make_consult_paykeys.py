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
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_hospital_paykeys import base64_body, key_pair  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.join(here, "..", "..")
    private, public = key_pair()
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
