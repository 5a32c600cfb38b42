// The demo's local servers: starts the product server's stand-in with its
// demo data on the port of the setting "server.product", the hospital
// service's on the port of "server.hospitalCentral" and the call service's
// on the port of "callService.base", WeChat Pay's merchant interface on the
// port of "wechatPay.base", the pharmacy partner's payment gateway on the
// port of "pharmacyPay.base", the Alipay wallet's server on the port of
// "alipay.base", and serves until Ctrl-C. It prints the servers' addresses;
// with --routes also every route of the product server's demo. It stops
// at once when what its servers state each route and request code does is
// not what the application does with it (core/ChangingRoutes.h, its road's
// addresses in core/RequestRoad.h); --check-road only compares them, starts
// nothing and says whether they agree.
//
//   qelvora-peers [--routes | --check-road]
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <set>
#include <string>

#include "core/ChangingRoutes.h"
#include "core/RequestRoad.h"
#include "peers/AccountDemo.h"
#include "peers/AlipayPeer.h"
#include "peers/CallServicePeer.h"
#include "peers/CarePlanDemo.h"
#include "peers/ConsultDemo.h"
#include "peers/ConsultRecordsDemo.h"
#include "peers/DoctorWorldDemo.h"
#include "peers/HomeSearchDemo.h"
#include "peers/HospitalDemo.h"
#include "peers/HospitalServer.h"
#include "peers/KnowledgeDemo.h"
#include "peers/PharmacyPayPeer.h"
#include "peers/ProductServer.h"
#include "peers/ShopCatalogueDemo.h"
#include "peers/ShopDemo.h"
#include "peers/ShopOrdersDemo.h"
#include "peers/ShopPaymentDemo.h"
#include "peers/UserCentreDemo.h"
#include "peers/WeChatPayPeer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/net/NSURL.h"

namespace {
// The loopback port of a server setting, or 0 (with a message) when the
// setting names no port on this machine.
int loopbackPort(const char* key) {
    std::string address = pf::Settings::shared().string(key);
    auto url = pf::NSURL::URLWithString(address);
    if (!url || url->port() <= 0 || (url->host() != "127.0.0.1" && url->host() != "localhost")) {
        std::fprintf(stderr, "qelvora-peers: %s must be http://127.0.0.1:<port>, not \"%s\"\n", key, address.c_str());
        return 0;
    }
    return url->port();
}

// A route pattern with its segments' names left out ("{id}" and "{uid}"
// stand for the same).
std::string unnamed(const std::string& pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        out += pattern[i];
        if (pattern[i] == '{') i = pattern.find('}', i) - 1;
    }
    return out;
}

// A path the route pattern takes: each "{name}", and a final "*", given a
// value.
std::string samplePath(const std::string& pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') i = pattern.find('}', i), out += "x1";
        else if (pattern[i] == '*' && i + 1 == pattern.size()) out += "x1";
        else out += pattern[i];
    }
    return out;
}

// Whether what every route and request code of the demo's servers states
// it does is what the application does with it, both ways: a route that
// changes something is one the application sends as a change, on its road
// (core/RequestRoad.h); one that reads, one it sends as a read; one that
// others change, off the road; every route and code of the application's
// table is stated so by the demo. Prints each difference.
bool changesAgree(const peers::ProductServer& product, const peers::HospitalServer& hospital) {
    bool agree = true;
    auto say = [&agree](const std::string& entry, const char* what) {
        std::fprintf(stderr, "qelvora-peers: %s %s\n", entry.c_str(), what);
        agree = false;
    };
    using Entry = std::pair<std::string, bool>;  // "METHOD pattern", changes
    std::set<Entry> demo;
    for (const auto& r : product.declaredRoutes()) {
        const std::string entry = r.method + " " + r.pattern, path = samplePath(r.pattern);
        const bool sentAsChange = qv::requestChangesServer(r.method, path), onRoad = qv::onTheRoad(path);
        switch (r.effect) {
            case peers::RouteEffect::Reads:
                if (sentAsChange) say(entry, "reads at the demo, and the application sends it as a change");
                break;
            case peers::RouteEffect::Changes:
                if (!sentAsChange) say(entry, "changes something at the demo, and the application sends it as a read");
                if (!onRoad)
                    say(entry,
                        "changes something at the demo and lies off the application's road "
                        "(its API bases, core/ServerBase.h), where the network lets anything send it");
                break;
            case peers::RouteEffect::ChangesFromOutside:
                if (onRoad)
                    say(entry, "is changed from outside the application and lies on its road, which refuses it");
                break;
        }
        demo.insert({r.method + " " + unnamed(r.pattern), r.effect == peers::RouteEffect::Changes});
    }
    for (const auto& r : qv::routesAgainstTheirMethod()) {
        const Entry e{r.method + " " + unnamed(r.route), r.changes};
        if (!demo.count(e))
            say(e.first, r.changes ? "changes something by the application's table, and the demo says not so"
                                   : "reads by the application's table, and the demo says not so");
    }
    const auto& appCodes = qv::changingHospitalCodes();
    std::set<std::string> codes(appCodes.begin(), appCodes.end());
    const auto demoCodeList = hospital.changingCodes();
    std::set<std::string> demoCodes(demoCodeList.begin(), demoCodeList.end());
    for (const auto& c : codes)
        if (!demoCodes.count(c))
            say("the hospital code " + c, "changes something by the application's table, and the demo says not so");
    for (const auto& c : demoCodes)
        if (!codes.count(c))
            say("the hospital code " + c, "changes something at the demo, and the application's table says not so");
    return agree;
}
}  // namespace

int main(int argc, char** argv) {
    bool listRoutes = false, checkRoad = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--routes") listRoutes = true;
        else if (std::string(argv[i]) == "--check-road") checkRoad = true;
        else {
            std::fprintf(stderr, "usage: qelvora-peers [--routes | --check-road]\n");
            return 2;
        }
    }
    int productPort = loopbackPort("server.product");
    int hospitalPort = loopbackPort("server.hospitalCentral");
    if (!productPort || !hospitalPort) return 2;

    peers::ProductServer server;
    std::string error;
    std::string data = peers::demoDataDirectory();
    if (!server.loadRoutesFromDirectory(data, &error)) {
        std::fprintf(stderr, "qelvora-peers: demo data: %s\n", error.c_str());
        return 1;
    }
    // The accounts behind sign-in, registration and the me tab.
    peers::AccountDemo accounts;
    if (!accounts.load(peers::accountDemoDataFile(), &error)) {
        std::fprintf(stderr, "qelvora-peers: demo accounts: %s\n", error.c_str());
        return 1;
    }
    accounts.install(server);
    // Family members and messages of the user centre.
    peers::UserCentreDemo centre;
    if (!centre.load(peers::userCentreDemoDataFile(), &error)) {
        std::fprintf(stderr, "qelvora-peers: user centre demo: %s\n", error.c_str());
        return 1;
    }
    centre.install(server);
    // The doctors: finders, doctor pages, ratings, follows and photos.
    peers::DoctorWorldDemo doctors;
    if (!doctors.load(peers::doctorWorldDataFile(), &error)) {
        std::fprintf(stderr, "qelvora-peers: doctor world: %s\n", error.c_str());
        return 1;
    }
    doctors.install(server);
    // Self-diagnosis: symptoms, possible diseases and their details.
    peers::KnowledgeDemo knowledge;
    if (!knowledge.load(peers::knowledgeDemoDataFile(), &error)) {
        std::fprintf(stderr, "qelvora-peers: knowledge demo: %s\n", error.c_str());
        return 1;
    }
    knowledge.install(server);
    // Consultation pictures, orders and their payment, medicine orders and
    // appointment requests.
    peers::ConsultDemo consults;
    if (!consults.load(peers::consultDemoDataFile(), &error)) {
        std::fprintf(stderr, "qelvora-peers: consultation orders: %s\n", error.c_str());
        return 1;
    }
    consults.useDoctors(doctors);
    consults.install(server);
    // One wallet per user in the demo world: the me tab's balances are the
    // wallet the payments change.
    accounts.useWallets([&consults](const std::string& userId) { return consults.wallet(userId); });
    // The medicine orders' detail, delivery and the pharmacy partner's
    // notice and return pages.
    peers::ShopPaymentDemo shopPayment(consults);
    shopPayment.install(server);
    // The consultations after the order: records, threads, ratings.
    peers::ConsultRecordsDemo records(consults);
    if (!records.load(peers::consultRecordsDataFile(), peers::doctorWorldDataFile(), &error)) {
        std::fprintf(stderr, "qelvora-peers: consultation records: %s\n", error.c_str());
        return 1;
    }
    records.install(server);
    // Care plans: tasks, form pages and the follow-up threads.
    peers::CarePlanDemo carePlans;
    if (!carePlans.load(peers::carePlanDemoDataFile(), &error)) {
        std::fprintf(stderr, "qelvora-peers: care plans: %s\n", error.c_str());
        return 1;
    }
    carePlans.install(server, consults);
    // The home tab: advertisements, hot keywords and the search catalogues.
    peers::HomeSearchDemo home;
    if (!home.load(peers::homeSearchDemoDataFile(), &error)) {
        std::fprintf(stderr, "qelvora-peers: home demo: %s\n", error.c_str());
        return 1;
    }
    home.install(server);
    // The medicine shop: medicines, their parameters and instructions, carts.
    peers::ShopDemo shop;
    if (!shop.load(peers::shopDemoDataFolder(), &error)) {
        std::fprintf(stderr, "qelvora-peers: shop demo: %s\n", error.c_str());
        return 1;
    }
    shop.install(server);
    // The shop's delivery addresses and the orders of its order form, priced
    // from the shop's medicines and joining the medicine orders above.
    peers::ShopOrdersDemo shopOrders(consults, shop);
    if (!shopOrders.load(peers::shopOrdersDemoDataFile(), &error)) {
        std::fprintf(stderr, "qelvora-peers: shop orders: %s\n", error.c_str());
        return 1;
    }
    shopOrders.install(server);
    // Its catalogue: the type tree and the medicine lists (the home search's too).
    peers::ShopCatalogueDemo catalogue(shop);
    catalogue.install(server);

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before the server's threads start

    if (!checkRoad && server.start(productPort) < 0) {
        std::fprintf(stderr, "qelvora-peers: cannot listen on 127.0.0.1:%d\n", productPort);
        return 1;
    }
    if (!checkRoad)
        std::printf("Product server stand-in on %s (demo data from %s)\n", server.baseURL().c_str(), data.c_str());

    peers::HospitalServer hospital(pf::joinPath(data, "hospital"));
    if (!checkRoad && hospital.start(hospitalPort) < 0) {
        std::fprintf(stderr, "qelvora-peers: cannot listen on 127.0.0.1:%d\n", hospitalPort);
        return 1;
    }
    if (!checkRoad) std::printf("Hospital service stand-in on %s\n", hospital.baseURL().c_str());
    // The demo hospitals: the product server's list and one hospital system
    // each under its path on the hospital stand-in.
    peers::HospitalDemo hospitals;
    if (!hospitals.load(peers::hospitalDemoDataFile(), peers::hospitalPayKeysFile(), &error)) {
        std::fprintf(stderr, "qelvora-peers: demo hospitals: %s\n", error.c_str());
        return 1;
    }
    hospitals.install(server, hospital);
    // The login answer carries the cards the card registration kept.
    accounts.useCards([&hospitals](const std::string& telephone) { return hospitals.registeredCards(telephone); });
    // What the demo's servers change is what the application sends as
    // changes: a table gone stale stops the demo (and the browser steps).
    if (!changesAgree(server, hospital)) {
        hospital.stop();
        server.stop();
        return 1;
    }
    if (checkRoad) {
        std::printf("qelvora-peers: the demo's changes are the application's\n");
        return 0;
    }

    // The call service, over HTTPS with the loopback test CA's certificate.
    peers::CallServicePeer callService;
    auto callBase = pf::NSURL::URLWithString(pf::Settings::shared().string("callService.base"));
    if (callBase && callBase->port() > 0 && callService.start(callBase->port()))
        std::printf("Call service stand-in on %s\n", callService.baseURL().c_str());
    else std::fprintf(stderr, "qelvora-peers: the call service stand-in did not start (callService.base)\n");
    // WeChat Pay's merchant interface, paying the bills of the consultation
    // orders.
    peers::WeChatPayPeer weChatPay;
    weChatPay.checkOrders(
        [&consults](const std::string& billId, std::int64_t fen) { return consults.payableBillRefusal(billId, fen); });
    auto weChatBase = pf::NSURL::URLWithString(pf::Settings::shared().string("wechatPay.base"));
    if (weChatBase && weChatBase->port() > 0 && weChatPay.start(weChatBase->port()) > 0)
        std::printf("WeChat Pay stand-in on %s\n", weChatPay.baseURL().c_str());
    else std::fprintf(stderr, "qelvora-peers: the WeChat Pay stand-in did not start (wechatPay.base)\n");
    // The pharmacy partner's payment gateway, paying the medicine orders.
    peers::PharmacyPayPeer pharmacyPay;
    auto pharmacyBase = pf::NSURL::URLWithString(pf::Settings::shared().string("pharmacyPay.base"));
    if (pharmacyBase && pharmacyBase->port() > 0 && pharmacyPay.start(pharmacyBase->port()) > 0)
        std::printf("Pharmacy payment gateway stand-in on %s\n", pharmacyPay.baseURL().c_str());
    else
        std::fprintf(stderr, "qelvora-peers: the pharmacy payment gateway stand-in did not start (pharmacyPay.base)\n");
    // The Alipay wallet's server, which signs its notices with a key of its own.
    peers::AlipayPeer alipay;
    auto alipayBase = pf::NSURL::URLWithString(pf::Settings::shared().string("alipay.base"));
    if (alipayBase && alipayBase->port() > 0 && alipay.start(alipayBase->port()) > 0)
        std::printf("Alipay wallet stand-in on %s\n", alipay.baseURL().c_str());
    else std::fprintf(stderr, "qelvora-peers: the Alipay wallet stand-in did not start (alipay.base)\n");
    // A payment that settles nothing (a second one of what is paid) goes
    // back through the service that made it.
    consults.refundThrough("alipay",
                           [&alipay](const std::string& trade, std::int64_t fen) { alipay.refund(trade, fen); });
    consults.refundThrough("wechat",
                           [&weChatPay](const std::string& trade, std::int64_t fen) { weChatPay.refund(trade, fen); });
    hospitals.refundThrough([&alipay](const std::string& trade, std::int64_t fen) { alipay.refund(trade, fen); });
    std::printf("Serves:");
    for (const auto& m : peers::ProductServer::mounts()) std::printf(" %s...", m.c_str());
    std::printf("\n");
    if (listRoutes) {
        std::printf("Demo routes:\n");
        for (const auto& r : server.routeList()) std::printf("  %s\n", r.c_str());
    }
    std::printf("Press Ctrl-C to stop.\n");
    std::fflush(stdout);

    int sig = 0;
    sigwait(&signals, &sig);
    alipay.stop();
    pharmacyPay.stop();
    weChatPay.stop();
    callService.stop();
    hospital.stop();
    server.stop();
    std::printf("\nstopped\n");
    return 0;
}
