#!/usr/bin/env python3
"""scripts/check_one_road.sh refuses a request made or sent past the request
layer, and lets the layer itself and what only reads a request through it
pass."""
import pathlib
import subprocess
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_one_road.sh"

REFUSED = {
    "the loader": ("consult/Screen.cpp",
                   'auto text = pf::NSURLConnection::sendSynchronousRequest(request, &response, &error);'),
    "the HTTP client": ("registration/Screen.cpp", 'manager_ = pf::HTTPRequestOperationManager::manager();'),
    "the HTTP client made": ("shop/Screen.cpp", 'auto m = std::make_shared<pf::HTTPRequestOperationManager>();'),
    "the exchange's header": ("home/Screen.cpp", '#include "platform/net/HTTPRequestOperation.h"'),
    "its header": ("shop/Screen.h", '#include "platform/net/NSURLConnection.h"'),
    "the engine": ("orders/Screen.cpp", 'pf::CurlEngine::shared().start(request, {});'),
    "the road's pass": ("home/Screen.cpp", 'request.setGatePass(qv::roadPass());'),
    "the road's header": ("careplan/Screen.cpp", '#include "core/RequestRoad.h"'),
    "the loader made": ("registration/Screen.cpp",
                        'auto c = std::make_shared<pf::NSURLConnection>(request, shared_from_this());'),
    "the road's maker": ("home/Screen.cpp", 'namespace pf { struct RoadConnections {}; }'),
}

ALLOWED = {
    "the REST layer": ("core/AllMethod+Request.cpp", 'auto m = pf::HTTPRequestOperationManager::manager();'),
    "the hospitals' binding": ("core/PublicServiceSoap.cpp", 'return NSURLConnection::connectionWithRequest(made, r, op);'),
    "the hospital call's loader callbacks": ("core/PublicServiceSoapOperation.h",
                                             'void connectionDidFinishLoading(pf::NSURLConnection& connection) override;'),
    "the platform": ("platform/media/ImageDownloader.cpp", 'NSURLConnection::connectionWithRequest(made, r, d);'),
    "a request's answer": ("consult/Screen.cpp", 'void Screen::afOperation(pf::HTTPRequestOperation& op) {}'),
}


def run(path, text):
    with tempfile.TemporaryDirectory() as root:
        file = pathlib.Path(root) / path
        file.parent.mkdir(parents=True)
        file.write_text(text + "\n", encoding="utf-8")
        subprocess.run(["git", "init", "-q", root], check=True)
        return subprocess.run(["bash", str(SCRIPT), root], capture_output=True, text=True)


class CheckOneRoadTest(unittest.TestCase):
    def test_refuses_a_request_past_the_layer(self):
        for name, (path, text) in REFUSED.items():
            with self.subTest(name):
                result = run(path, text)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(path + ":1:", result.stderr)

    def test_lets_the_layer_and_its_answers_pass(self):
        for name, (path, text) in ALLOWED.items():
            with self.subTest(name):
                result = run(path, text)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
