// Fixture of the hospital screens' tests: the application frame's fixture
// with the registration classes, the product server's stand-in with the
// demo hospitals' list, the hospital service's stand-in answering as the
// three demo hospitals (under "h1001/", "h1002/", "h1003/") and as the
// central service ("kavelink/web/"), a navigation
// controller to push screens on, and helpers for the hospital context.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "peers/HospitalDemo.h"
#include "peers/HospitalServer.h"
#include "peers/PayNotices.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/CurlEngine.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/ui/PlaceholderViewController.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "registration/HospitalCall.h"
#include "registration/RegistrationClasses.h"
#include "tests/core/FrameTestSupport.h"
#include "tests/support/ShellSupport.h"

namespace hospitaltest {

inline constexpr const char* kPhone = "13800138000";
inline constexpr const char* kIdNo = "110101199001011234";
inline constexpr const char* kName = "张三";

class HospitalTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        qv::registerRegistrationClasses();
        ASSERT_GT(product.start(), 0);
        pf::Settings::shared().set("server.product", pf::Value(product.baseURL()));
        ASSERT_GT(hospital.start(), 0);
        ASSERT_TRUE(demo.load(peers::hospitalDemoDataFile(), peers::hospitalPayKeysFile()));
        demo.install(product, hospital);
        // The central service answers on the hospital stand-in, as in the demo.
        std::string base = hospital.baseURL();
        pf::Settings::shared().set("server.hospitalCentral", pf::Value(base.substr(0, base.size() - 1)));
        pf::Settings::shared().set("device.identifier", pf::Value("feedc0de"));
    }
    void TearDown() override {
        settle();
        hospital.stop();
        product.stop();
        // No request stated a read changed the demo's state.
        EXPECT_EQ(hospital.readsThatChangedState(), std::vector<std::string>{});
        EXPECT_EQ(product.readsThatChangedState(), std::vector<std::string>{});
        FrameTest::TearDown();
    }

    // Waits until every hospital call and HTTP exchange has ended and its
    // result was applied.
    static void settle() {
        qvtest::waitFor(
            [] { return qv::HospitalCall::inFlight() == 0 && pf::CurlEngine::shared().activeCount() == 0; });
        pf::RunLoop::main().drain();
        pf::UIEvents::settle();
    }
    // Lets animations, transitions and delayed pushes finish, then settles.
    void finish(double seconds = 1.0) {
        settle();
        finishAnimations(seconds);
        settle();
    }

    pf::Value hospitalRecord(int n = 1) const {
        static const char* kNames[] = {"青禾市第一人民医院", "青禾市妇幼保健院", "青禾市中医院"};
        return pf::Value::dict({{"hospitalId", pf::Value("H00" + std::to_string(n))},
                                {"hospitalName", pf::Value(kNames[n - 1])},
                                {"internet", pf::Value(hospital.baseURL() + "h100" + std::to_string(n) + "/")}});
    }
    static pf::NSUserDefaults& defaults() { return pf::NSUserDefaults::standardUserDefaults(); }
    // The demo hospital's answer, for what a handler of a test leaves alone.
    std::optional<std::string> demoAnswer(const peers::HospitalServer::Request& r) {
        pf::Value a = demo.answer(r.path, r.requestCode.value_or(""), r.requestFields);
        if (a.isString()) return a.str();
        return std::nullopt;
    }
    // The hospital chosen and the demo person's identity, as after a lookup.
    void chooseHospital(int n = 1) {
        defaults().setObject(hospitalRecord(n), "hostipal");
        defaults().setObject(hospitalRecord(n)["internet"], "world_web_url");
    }
    void identify() {
        defaults().setObject(pf::Value(kPhone), "band_phone");
        defaults().setObject(pf::Value(kIdNo), "band_id");
        defaults().setObject(pf::Value(kName), "band_name");
    }
    // The demo person's cards bound at hospital n, as the bind screen would.
    void bindCards(const std::vector<std::string>& cards, int n = 1) {
        for (const auto& card : cards)
            demo.answer("/h100" + std::to_string(n) + "/PXR.PublicService.cls", "20102",
                        pf::Value::dict({{"patientCard", pf::Value(card)},
                                         {"phoneNo", pf::Value(kPhone)},
                                         {"idNo", pf::Value(kIdNo)},
                                         {"hospitalId", pf::Value("H00" + std::to_string(n))}}));
    }
    static pf::Value card(const char* which) {
        if (std::string(which) == "张小明")
            return pf::Value::dict({{"patientName", "张小明"},
                                    {"patientId", "0000123457"},
                                    {"patientCard", "600001235"},
                                    {"patientRegNo", "R20260002"},
                                    {"idType", "01"},
                                    {"idNo", "110101201501011236"},
                                    {"ActiveFlag", "Y"},
                                    {"phoneNo", kPhone}});
        return pf::Value::dict({{"patientName", "张三"},
                                {"patientId", "0000123456"},
                                {"patientCard", "600001234"},
                                {"patientRegNo", "R20260001"},
                                {"idType", "01"},
                                {"idNo", kIdNo},
                                {"ActiveFlag", "Y"},
                                {"phoneNo", kPhone}});
    }
    // Hospital n chosen, the person identified with both cards bound and
    // 张三's card current.
    void readyWithCards(int n = 1) {
        chooseHospital(n);
        identify();
        bindCards({"600001234", "600001235"}, n);
        defaults().setObject(card("张三"), "patient");
    }

    std::shared_ptr<pf::UINavigationController> showInNavigation(const std::shared_ptr<pf::UIViewController>& root) {
        nav = std::make_shared<pf::UINavigationController>(root);
        show(nav);
        return nav;
    }
    template <class T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    std::vector<peers::HospitalServer::Request> requests(const std::string& code = {}) const {
        std::vector<peers::HospitalServer::Request> out;
        for (auto& r : hospital.requests())
            if (code.empty() || r.requestCode == code) out.push_back(r);
        return out;
    }
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (auto& r : hospital.requests()) out.push_back(r.requestCode.value_or(""));
        return out;
    }
    // The rows of every list a person sees, all sections counted.
    static std::size_t listedRows() {
        std::size_t n = 0;
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            for (std::int64_t s = 0; s < t->numberOfSections(); ++s)
                n += static_cast<std::size_t>(t->numberOfRowsInSection(s));
        return n;
    }
    // What a row of the list reads: the texts of its labels, rich texts and
    // button titles, in drawing order, joined by "|".
    static std::string rowText(const std::shared_ptr<pf::UITableView>& table, const pf::NSIndexPath& ip) {
        std::string out;
        std::function<void(const std::shared_ptr<pf::UIView>&)> walk = [&](const std::shared_ptr<pf::UIView>& v) {
            if (!v || v->isHidden()) return;
            std::string t;
            if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) t = l->text();
            if (auto r = std::dynamic_pointer_cast<pf::RichTextLabel>(v)) t = r->plainText();
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v)) t = b->currentTitle();
            if (!t.empty()) out += (out.empty() ? "" : "|") + t;
            for (const auto& sub : v->subviews()) walk(sub);
        };
        walk(table ? table->cellForRowAtIndexPath(ip) : nullptr);
        return out;
    }
    // Whether some text a person can read contains the part.
    static bool seenPart(const std::string& part) {
        for (const auto& t : pf::Inspector::visibleTexts())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    // Picks the day of the moment for the date button showing the prompt
    // ("开始日期", "结束日期") and confirms it on the toolbar.
    static void pickDay(const char* prompt, pf::Date moment) {
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle(prompt)));
        pf::UIEvents::pickDate(pf::visibleViewOfClass<pf::UIDatePicker>(), moment);
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("确定")));
    }
    static std::string lastAlert() {
        auto all = alertMessages();
        return all.empty() ? std::string() : all.back();
    }

    // The trade number of the payment waiting at Alipay (its out_trade_no).
    static std::string alipayTrade() {
        const std::string order = pf::AlipaySDK::defaultService().pendingOrderString(), key = "out_trade_no=\"";
        std::size_t at = order.find(key);
        if (at == std::string::npos) return {};
        at += key.size();
        return order.substr(at, order.find('"', at) - at);
    }
    // The order string of a payment handed to Alipay (before "&sign=").
    static std::string orderOf(const std::string& payment) { return payment.substr(0, payment.find("&sign=\"")); }
    // Whether the payment ends with its RSA signature, which `openssl dgst
    // -sha1 -verify` accepts with the demo hospital's public key.
    bool signatureVerifies(const std::string& payment) const {
        const std::string tail = "\"&sign_type=\"RSA\"";
        std::size_t sign = payment.find("&sign=\"");
        if (sign == std::string::npos || !pf::hasSuffix(payment, tail)) return false;
        std::string signature = payment.substr(sign + 7, payment.size() - sign - 7 - tail.size());
        std::string dir = pf::makeTemporaryDirectory("qv-pay");
        std::string pub = "-----BEGIN PUBLIC KEY-----\n";
        std::string body = demo.payKeys()["publicKey"].str();
        for (std::size_t i = 0; i < body.size(); i += 64) pub += body.substr(i, 64) + "\n";
        pub += "-----END PUBLIC KEY-----\n";
        if (!pf::writeFileAtomically(dir + "/pub.pem", pub) ||
            !pf::writeFileAtomically(dir + "/order.txt", payment.substr(0, sign)) ||
            !pf::writeFileAtomically(dir + "/sig.b64", qvtest::percentUnescape(signature) + "\n"))
            return false;
        qvtest::runCommand("openssl base64 -d -A -in " + dir + "/sig.b64 -out " + dir + "/sig.bin");
        return qvtest::runCommand("openssl dgst -sha1 -verify " + dir + "/pub.pem -signature " + dir + "/sig.bin " +
                                  dir + "/order.txt")
                   .find("Verified OK") != std::string::npos;
    }

    // The wallet's signed notice of the trade paid (the sum) to hospital
    // h1001's notify page; the page's answer ("success" when taken).
    std::string walletPaid(const std::string& trade, const std::string& sum) {
        return demo.notice("/h1001/pay/notify_url.jsp",
                           peers::signWalletNotice(pf::Value::dict({{"out_trade_no", pf::Value(trade)},
                                                                    {"total_fee", pf::Value(sum)},
                                                                    {"trade_status", "TRADE_SUCCESS"}})));
    }

    peers::ProductServer product;
    peers::HospitalServer hospital;
    peers::HospitalDemo demo;
    std::shared_ptr<pf::UINavigationController> nav;
};

}  // namespace hospitaltest
