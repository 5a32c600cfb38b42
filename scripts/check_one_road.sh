#!/usr/bin/env bash
# Every request to the application's own servers takes one road: the REST
# layer (core/AllMethod+Request.cpp) for the product server, the SOAP
# binding under the hospital-call frame (core/PublicServiceSoap*) for the
# hospitals (core/RequestRoad.h). Nothing else in the application may make
# or send a request with the HTTP client, the connection loader or the
# engine under them, nor take the road's pass, except the clients of other
# services named below, each with the service it talks to. Any other use
# fails with its file and line. (The network also refuses, at run time, a
# request to the road's addresses that does not carry its pass.)
#   scripts/check_one_road.sh [ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# What sends a request, or takes the road's pass or its maker of
# connections (any name of the loader: the hospital calls' headers show it).
sending='platform/net/(HTTPRequestOperation|HTTPRequestOperationManager|HTTPOperationQueue|NSURLConnection|CurlEngine|CurlLibrary|RequestGate)\.h|core/RequestRoad\.h|\bHTTPRequestOperationManager\b|\bNSURLConnection\b|\b(CurlEngine|httplib)::|\bcurl_(easy|multi)_|setGatePass\(|\bRoadConnections\b'

allowed=(
  # The road.
  ':!core/AllMethod+Request.cpp' ':!core/PublicServiceSoap.cpp' ':!core/PublicServiceSoapOperation.h'
  ':!core/PublicServiceSoapOperation.cpp' ':!core/RequestRoad.h' ':!core/RequestRoad.cpp'
  # The platform under it, the stand-ins of the servers, tests and tools.
  ':!platform/' ':!peers/' ':!tests/' ':!bench/' ':!fuzz/'
  # The launch readies the network (CurlEngine::prepareInBackground), and
  # the demo's servers compare their routes with the road's addresses.
  ':!app/main.cpp' ':!app/qelvora-peers.cpp'
  # Clients of other services: the call service's sub-accounts,
  ':!core/CallServiceSubAccount.h' ':!core/CallServiceSubAccount.cpp'
  # WeChat Pay's merchant interface and the pharmacy partner's gateway,
  ':!orders/WeChatPayment.h' ':!orders/WeChatPayment.cpp' ':!shop/PharmacyPayment.h' ':!shop/PharmacyPayment.cpp'
  ':!shop/QVKOrderClearController.h' ':!shop/QVKOrderClearController.cpp'
  # and the pictures and voice files the servers' answers name.
  ':!home/NavImageCache.cpp' ':!widgets/VoiceDownload.cpp'
)

if hits=$(git grep --untracked -n -E "$sending" -- '*.h' '*.cpp' "${allowed[@]}"); then
  echo "one road: a request made or sent past the request layer (AllMethod, the hospital-call frame):" >&2
  echo "$hits" >&2
  exit 1
fi
echo "one road: every request to the application's servers goes through its request layer"
