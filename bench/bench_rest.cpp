// One REST round trip through the request layer (a GET with the encrypt flag:
// path encrypted, answer decrypted, callback on the main loop) against a bare
// libcurl GET of the same URL with the same headers, to the same loopback
// stand-in server, in one run. Reports the time per request of each and
// their ratio.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/AllMethod.h"
#include "core/AllMethodDelegate.h"
#include "core/ServerBase.h"
#include "peers/ProductServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/NSURLConnection.h"

namespace {

struct Screen : pf::NSObject, qv::AFOperationDelegate {
    int answers = 0;
    std::string last;
    void afOperation(pf::HTTPRequestOperation&, const std::string& data, long) override {
        ++answers;
        last = data;
    }
};

size_t collect(char* p, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(p, size * n);
    return size * n;
}

}  // namespace

int main() {
    peers::ProductServer server;
    if (server.start() < 0) return 1;
    pf::Settings::shared().set("server.product", pf::Value(server.baseURL()));
    const std::string answer = R"({"success":"true","data":{"id":"7","name":"王小明","list":[1,2,3]}})";
    server.route("GET", "/vudadedUza/rest/user/accountInfo/{id}", peers::RouteEffect::Reads,
                 peers::Answer::text(answer));

    const std::string url = qv::restBase() + "/user/accountInfo/U10001";
    const std::string wireURL = qv::restBase() + "/" + *qv::AllMethod::encryContent("user/accountInfo/U10001");
    const int rounds = 100;
    pf::RunLoop& loop = pf::RunLoop::main();
    auto screen = std::make_shared<Screen>();

    auto layerRound = [&] {
        int before = screen->answers;
        qv::AllMethod::postData(pf::Value(), screen, url, qv::AllMethod::GET, 1, pf::Value(), true);
        loop.runUntil([&] { return screen->answers > before; }, 10);
    };
    CURL* curl = curl_easy_init();
    std::string body;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "uuid: Qelvora");
    headers = curl_slist_append(headers, "version: 1.0");
    headers = curl_slist_append(headers, "duvededkey;");
    auto bareRound = [&] {
        body.clear();
        curl_easy_setopt(curl, CURLOPT_URL, wireURL.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(curl);
    };

    for (int i = 0; i < 20; ++i) {  // warm both paths up
        layerRound();
        bareRound();
    }
    if (screen->last != answer) {
        std::fprintf(stderr, "bench_rest: the layer did not get the answer: %s\n", screen->last.c_str());
        return 1;
    }
    // Per-request time of each path as the median of interleaved blocks, so
    // that other work on the machine hits both alike.
    using clock = std::chrono::steady_clock;
    auto block = [&](auto&& round) {
        auto start = clock::now();
        for (int i = 0; i < rounds / 10; ++i) round();
        return std::chrono::duration<double, std::micro>(clock::now() - start).count() / (rounds / 10);
    };
    auto loaderRound = [&] {
        pf::NSURLRequest request(wireURL);
        request.setValue("Qelvora", "uuid");
        request.setValue("1.0", "version");
        request.setValue("", "duvededkey");
        pf::NSURLConnection::sendSynchronousRequest(request, nullptr, nullptr);
    };
    std::vector<double> layer, loader, bare;
    for (int b = 0; b < 15; ++b) {
        layer.push_back(block(layerRound));
        loader.push_back(block(loaderRound));
        bare.push_back(block(bareRound));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double l = median(layer), c = median(loader), r = median(bare);
    std::printf("REST round trip through the layer: %8.1f us per request\n", l);
    std::printf("connection loader alone, same URL: %8.1f us per request\n", c);
    std::printf("bare libcurl GET, same URL:        %8.1f us per request\n", r);
    std::printf("the loader's share, loader / bare: %.2fx; the layer's own, layer / loader: %.2fx\n", c / r, l / c);
    std::printf("ratio layer / bare: %.2fx (target: within 1.3x)\n", l / r);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    server.stop();
    return 0;
}
