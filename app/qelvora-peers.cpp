// The demo's local servers: starts the product server's stand-in with its
// demo data on the port of the setting "server.product", the hospital
// service's on the port of "server.hospitalCentral" and the call service's
// on the port of "callService.base", WeChat Pay's merchant interface on the
// port of "wechatPay.base", the pharmacy partner's payment gateway on the
// port of "pharmacyPay.base", the Alipay wallet's server on the port of
// "alipay.base", and serves until Ctrl-C. It prints the servers' addresses;
// with --routes also every route of the product server's demo. It stops
// at once when what its servers declare as changing (route by route, code by
// code) is not what the application's table says (core/ChangingRoutes.h);
// --check-road only compares them, starts nothing and says whether they
// agree.
//
//   qelvora-peers [--routes | --check-road]
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <set>
#include <string>

#include "core/ChangingRoutes.h"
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

// Whether the demo's servers declare as changing exactly what the
// application's table says, both ways; prints each difference.
bool changesAgree(const peers::ProductServer& product, const peers::HospitalServer& hospital) {
    using Entry = std::pair<std::string, bool>;  // "METHOD pattern", changes
    std::set<Entry> app, demo;
    for (const auto& r : qv::routesAgainstTheirMethod()) app.insert({r.method + " " + unnamed(r.route), r.changes});
    for (const auto& r : product.routesAgainstTheirMethod())
        demo.insert({r.method + " " + unnamed(r.pattern), r.changes});
    const auto& appCodes = qv::changingHospitalCodes();
    std::set<std::string> codes(appCodes.begin(), appCodes.end());
    const auto demoCodeList = hospital.changingCodes();
    std::set<std::string> demoCodes(demoCodeList.begin(), demoCodeList.end());
    bool agree = std::string(qv::kChangeMarkField) == peers::kChangeMarkField;
    if (!agree) std::fprintf(stderr, "qelvora-peers: the change mark is not the application's\n");
    auto say = [&agree](const char* what, const std::string& entry, const char* side) {
        std::fprintf(stderr, "qelvora-peers: %s %s %s\n", what, entry.c_str(), side);
        agree = false;
    };
    for (const auto& e : app)
        if (!demo.count(e))
            say(e.second ? "the change" : "the read", e.first,
                "of the application's table is not declared so by the demo");
    for (const auto& e : demo)
        if (!app.count(e))
            say(e.second ? "the change" : "the read", e.first,
                "declared by the demo is not in the application's table");
    for (const auto& c : codes)
        if (!demoCodes.count(c))
            say("the hospital change", c, "of the application's table is not declared so by the demo");
    for (const auto& c : demoCodes)
        if (!codes.count(c)) say("the hospital change", c, "declared by the demo is not in the application's table");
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
