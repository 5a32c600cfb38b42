// The patient-card screens: the drop-down of the hospital tab, the card
// list's deletion, the card chooser with its add-card form, and the search
// for cards at all hospitals with its registration at the product server.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/SuccessfulAnswer.h"
#include "core/UserSecrets.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/FormSheetController.h"
#include "registration/LMComBoxView.h"
#include "registration/QVKAddCard.h"
#include "registration/QVKCardListViewController.h"
#include "registration/QVKSelCard.h"
#include "registration/QWZBindPocketHospitalViewController.h"
#include "tests/registration/HospitalTestSupport.h"

namespace card_screens_test {

using namespace hospitaltest;
using pf::Value;

// Whether the overlay showed the text, since its history had `from` entries.
bool hudShowed(pf::ProgressHUDKind kind, const std::string& text, std::size_t from = 0) {
    const auto& all = pf::ProgressHUD::history();
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i].kind == kind && all[i].status == text) return true;
    return false;
}

void tapItem(const std::shared_ptr<pf::UIBarButtonItem>& item) {
    ASSERT_TRUE(item);
    if (item->customView()) ASSERT_TRUE(pf::UIEvents::tap(item->customView()));
    else item->performAction();
}

class CardScreensTest : public HospitalTest {};

struct ComboxOwner : qv::LMComBoxViewDelegate {
    std::vector<int> chosen;
    void selectAtIndexInCombox(std::int32_t index, qv::LMComBoxView&) override { chosen.push_back(index); }
};

TEST_F(CardScreensTest, TheDropDownShowsStoresAndOpensAsTheOwnerNeeds) {
    auto host = std::make_shared<pf::UIViewController>();
    show(host);
    auto owner = std::make_shared<ComboxOwner>();
    auto cards = std::make_shared<Value>(Value::array());
    auto make = [&](pf::CGFloat y) {
        auto box = std::make_shared<qv::LMComBoxView>(pf::CGRectMake(0, y, 320, 35));
        box->setArrowImgName("Rectangle");
        box->setSupView(host->view());
        box->setDelegate(owner);
        box->setTitlesList(cards);
        box->defaultSettings();
        host->view()->addSubview(box);
        return box;
    };
    auto box = make(0);

    // An empty list changes neither the title nor the current card.
    defaults().setObject(card("张小明"), "patient");
    box->reloadData();
    EXPECT_EQ(box->currentTitle(), "");
    EXPECT_EQ(defaults().objectForKey("patient"), card("张小明"));

    Value third = card("张三");
    third.setObject(Value("0001234"), "patientCard");
    *cards = Value::array({card("张三"), card("张小明"), third});
    for (int index : {5, -1}) {
        box->setDefaultIndex(index);
        box->reloadData();
        EXPECT_EQ(defaults().objectForKey("patient"), card("张三"));
        EXPECT_EQ(box->currentTitle(), "张三   就诊卡600001234");
    }
    box->setCurrentTitle(2);
    EXPECT_EQ(box->currentTitle(), "张三   就诊卡0001234");
    EXPECT_EQ(defaults().objectForKey("patient"), third);

    // The drop-down list, while it shows.
    auto list = [] { return pf::visibleViewOfClass<pf::UITableView>(); };
    // Only the card equal to the current one is marked, and the mark follows.
    auto marked = [&] {
        std::vector<int> rows;
        box->tapAction();
        finishAnimations();
        for (int i = 0; i < 3; ++i) {
            auto cell = list()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(i, 0));
            auto label = std::dynamic_pointer_cast<pf::RichTextLabel>(cell->contentView()->viewWithTag(1));
            bool blue = label->text().find("#79a9ef") != std::string::npos;
            bool check = cell->accessoryType() == pf::UITableViewCellAccessoryType::Checkmark;
            EXPECT_EQ(blue, check);
            if (check) rows.push_back(i);
        }
        pf::UIEvents::tapAt(pf::CGPointMake(160, 450));
        finishAnimations();
        return rows;
    };
    EXPECT_EQ(marked(), std::vector<int>{2});
    box->setDefaultIndex(1);
    box->reloadData();
    EXPECT_EQ(marked(), std::vector<int>{1});

    // Open: 250 points, or what is left of the screen below the list's top.
    box->tapAction();
    finishAnimations();
    ASSERT_TRUE(list());
    EXPECT_EQ(list()->frame().size.height, 250);
    // A tap on the dimming layer closes it without telling the owner.
    ASSERT_TRUE(pf::UIEvents::tapAt(pf::CGPointMake(160, 450)));
    finishAnimations();
    EXPECT_FALSE(list());
    EXPECT_TRUE(owner->chosen.empty());
    EXPECT_EQ(defaults().objectForKey("patient"), card("张小明"));

    // A choice closes the list, tells the owner once, and is not left selected.
    box->tapAction();
    finishAnimations();
    auto shown = list();
    ASSERT_TRUE(pf::UIEvents::selectRow(shown, pf::NSIndexPath::indexPathForRow(2, 0)));
    EXPECT_EQ(owner->chosen, std::vector<int>{2});
    EXPECT_EQ(box->currentTitle(), "张三   就诊卡0001234");
    pf::RunLoop::main().advance(0.25);
    pf::RunLoop::main().drain();
    EXPECT_FALSE(shown->indexPathForSelectedRow());
    finishAnimations();
    EXPECT_FALSE(list());

    auto low = make(465);
    low->tapAction();
    finishAnimations();
    ASSERT_TRUE(list());
    EXPECT_EQ(list()->frame().origin.y, 500);
    EXPECT_EQ(list()->frame().size.height, 68);
}

TEST_F(CardScreensTest, ARefusedDeletionShowsItsReasonAndTheCardReturns) {
    readyWithCards();
    auto list = std::make_shared<qv::QVKCardListViewController>(Value::array());
    showInNavigation(list);
    settle();
    auto cards = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_EQ(cards->numberOfRowsInSection(0), 2);
    hospital.setAnswer("20112",
                       "<Response><ResultCode>-1</ResultCode><ResultDesc>该卡有未完成的挂号</ResultDesc></Response>");
    ASSERT_TRUE(pf::UIEvents::deleteRow(cards, pf::NSIndexPath::indexPathForRow(0, 0)));
    EXPECT_EQ(cards->numberOfRowsInSection(0), 1);
    settle();
    ASSERT_EQ(requests("20112").size(), 1u);
    EXPECT_TRUE(hudShowed(pf::ProgressHUDKind::Error, "该卡有未完成的挂号"));
    ASSERT_EQ(cards->numberOfRowsInSection(0), 2);
    EXPECT_NE(rowText(cards, pf::NSIndexPath::indexPathForRow(0, 0)).find("600001234"), std::string::npos);
}

// A card bound or unbound whose answer is lost or cannot be read: the
// hospital may have acted. Sent once, the outcome said not known, and the
// bound cards read again instead of a failure that invites a second press.
TEST_F(CardScreensTest, ACardChangeWhoseOutcomeIsNotKnownSaysSoAndReadsTheCardsAgain) {
    readyWithCards();
    for (const char* code : {"20102", "20112"}) {
        for (bool dropped : {true, false}) {
            SCOPED_TRACE(std::string(code) + (dropped ? ", lost" : ", unreadable"));
            auto list = std::make_shared<qv::QVKCardListViewController>(Value::array());
            showInNavigation(list);
            settle();
            hospital.clearRequests();
            if (dropped) hospital.dropAnswersOf(code);
            else hospital.setAnswer(code, "<Response><ResultCode>");
            if (std::string(code) == "20112") {
                ASSERT_TRUE(pf::UIEvents::deleteRow(pf::visibleViewOfClass<pf::UITableView>(),
                                                    pf::NSIndexPath::indexPathForRow(0, 0)));
            } else {
                qv::QVKSelCard::bindPickedCard(card("张三"), list, [list] { list->searchCard(); });
            }
            finish();
            hospital.dropAnswersOf("");
            EXPECT_EQ(requests(code).size(), 1u);
            EXPECT_EQ(lastAlert(), "网络异常，请稍后查看");
            EXPECT_EQ(requests("20113").size(), 1u);  // the cards read again
            pf::UIEvents::chooseAlertButton("确定");
            finish(3.0);
        }
    }
}

struct ChooserOwner : qv::QVKSelCardDelegate {
    Value picked = Value::array();
    int bound = 0;
    void didSelectPatientCard(const Value& card) override { picked.addObject(card); }
    void didBindPatient() override { ++bound; }
};

TEST_F(CardScreensTest, TheChooserHandsBackAPickAndLeavesEvenWithoutADelegate) {
    readyWithCards();
    showInNavigation(std::make_shared<pf::UIViewController>());
    auto owner = std::make_shared<ChooserOwner>();
    for (bool withDelegate : {true, false}) {
        auto chooser = std::make_shared<qv::QVKSelCard>(Value::array({card("张三"), card("张小明")}));
        if (withDelegate) chooser->setDelegate(owner);
        nav->pushViewController(chooser, false);
        finish();
        ASSERT_TRUE(
            pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(1, 0)));
        finish();
        EXPECT_EQ(nav->viewControllers().size(), 1u);
    }
    EXPECT_EQ(owner->picked, Value::array({card("张小明")}));
    EXPECT_EQ(qv::QVKSelCard::rowMarkup(card("张三")),
              "<font size=17 color='#376eaa'>张三</font><p><font size=15 color='#838383'>1101011990****1234</font></"
              "p><p><font size=15 color='#636363'>138****8000</font></p><p><font size=15 "
              "color='#535353'>就诊卡：600001234</font></p>");
}

TEST_F(CardScreensTest, TheAddCardFormChecksSendsAsTypedAndTellsTheChooser) {
    chooseHospital();
    showInNavigation(std::make_shared<pf::UIViewController>());
    auto owner = std::make_shared<ChooserOwner>();
    auto chooser = std::make_shared<qv::QVKSelCard>(Value::array());
    chooser->setDelegate(owner);
    nav->pushViewController(chooser, false);
    finish();
    tapItem(chooser->navigationItem()->rightBarButtonItem());
    finish();
    auto form = top<qv::QVKAddCard>();
    ASSERT_TRUE(form);
    auto submit = [&] {
        tapItem(form->navigationItem()->rightBarButtonItem());
        settle();
    };
    const std::shared_ptr<pf::UITextField> fields[] = {pf::textFieldBeside("姓名："), pf::textFieldBeside("身份证号："),
                                                       pf::textFieldBeside("手机号码："),
                                                       pf::textFieldBeside("卡号：")};
    for (const auto& f : fields) ASSERT_TRUE(f);

    // The name is checked before the card number.
    submit();
    EXPECT_EQ(lastAlert(), "姓名为必填项");
    EXPECT_TRUE(fields[0]->isFirstResponder());
    pf::UIEvents::chooseAlertButton("确定");
    fields[0]->setText("A&B<");
    submit();
    EXPECT_EQ(lastAlert(), "卡号为必填项");
    EXPECT_TRUE(fields[3]->isFirstResponder());
    pf::UIEvents::chooseAlertButton("确定");
    EXPECT_TRUE(requests("20102").empty());

    // No lookup identity: empty phone and id; typed texts untrimmed, escaped
    // once; the hospital's refusal as the overlay's error, the form stays.
    fields[3]->setText(" 600001235");
    submit();
    ASSERT_EQ(requests("20102").size(), 1u);
    EXPECT_EQ(*requests("20102")[0].requestXML,
              "<Request><patientCard> 600001235</patientCard><cardType></cardType><phoneNo></"
              "phoneNo><terminalId>123</terminalId><hospitalId>H001</hospitalId><idNo></idNo><passWord></"
              "passWord><requestAction>B</requestAction><regIdNo></regIdNo><regPhoneNo></regPhoneNo><patientName>A&amp;"
              "B&lt;</patientName></Request>");
    EXPECT_TRUE(hudShowed(pf::ProgressHUDKind::Error, "就诊卡不存在"));
    EXPECT_EQ(nav->topViewController(), form);

    // Accepted (once the refusal's text, holding the touches, has gone): the
    // form and then the chooser leave, the owner told once.
    finish(3.0);
    identify();
    fields[3]->setText("600001235");
    submit();
    finish();
    EXPECT_EQ(owner->bound, 1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(CardScreensTest, BeforeSystem8TheChooserLeaves0Point6SecondsAfterABind) {
    chooseHospital();
    identify();
    pf::Settings::shared().set("device.systemVersion", Value("7.1.2"));
    showInNavigation(std::make_shared<pf::UIViewController>());
    auto owner = std::make_shared<ChooserOwner>();
    auto chooser = std::make_shared<qv::QVKSelCard>(Value::array());
    chooser->setDelegate(owner);
    nav->pushViewController(chooser, false);
    chooser->didFinishAddCardWithNewArrList(Value::array());
    pf::RunLoop::main().advance(0.5);
    pf::RunLoop::main().drain();
    EXPECT_EQ(nav->topViewController(), chooser);
    finish();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(owner->bound, 1);
}

class AllHospitalsTest : public HospitalTest {
protected:
    void SetUp() override {
        HospitalTest::SetUp();
        defaults().setObject(Value("10001"), "qwz_id");
        defaults().setObject(Value("13800000000"), "qwz_telephone");
        defaults().setObject(Value("13800000000"), "qwz_user_name");
        auto slot = qv::UserSecrets::keepAside("qel vora#1");
        ASSERT_TRUE(slot.has_value());
        defaults().setObject(Value(*slot), qv::UserSecrets::kSlotKey);
        host = std::make_shared<pf::UIViewController>();
        show(host);
        screen = std::make_shared<qv::QWZBindPocketHospitalViewController>();
        presentSheet();
    }
    // The screen in a sheet of its own, as its presenter shows it.
    void presentSheet() {
        sheet = std::make_shared<pf::FormSheetController>(pf::CGSizeMake(284, 284), screen);
        sheet->setShouldBlurBackground(true);
        screen->setMzController(sheet);
        sheet->presentFromViewController(host, false);
        settle();
    }
    // The sheet's fields, top to bottom: the name, the identity number.
    std::vector<std::shared_ptr<pf::UITextField>> fields() const {
        std::vector<std::shared_ptr<pf::UITextField>> out;
        for (const auto& v : screen->view()->subviews())
            if (auto f = std::dynamic_pointer_cast<pf::UITextField>(v)) out.push_back(f);
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return a->frame().origin.y < b->frame().origin.y; });
        return out;
    }
    // Whether the sheet's activity indicator spins.
    bool spinning() const {
        for (const auto& v : screen->view()->subviews())
            if (auto i = std::dynamic_pointer_cast<pf::UIActivityIndicatorView>(v); i && i->isAnimating()) return true;
        return false;
    }
    void press(const std::string& name, const std::string& idNo) {
        auto typed = fields();
        ASSERT_EQ(typed.size(), 2u);
        typed[0]->setText(name);
        typed[1]->setText(idNo);
        // The last registration's result holds the screen while it shows.
        for (int i = 0; i < 60 && pf::ProgressHUD::isVisible(); ++i) pf::RunLoop::main().advance(0.1);
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("绑定")));
    }
    std::vector<peers::RecordedRequest> registrations() const {
        std::vector<peers::RecordedRequest> out;
        for (const auto& r : product.requests())
            if (r.path.find("/phoneHosRegister/") != std::string::npos) out.push_back(r);
        return out;
    }
    std::shared_ptr<pf::UIViewController> host;
    std::shared_ptr<qv::QWZBindPocketHospitalViewController> screen;
    std::shared_ptr<pf::FormSheetController> sheet;
};

TEST_F(AllHospitalsTest, FoundCardsAreKeptAndRegisteredUnderTheAccount) {
    struct Owner : qv::QWZPassPatientInfoDelegate {
        int told = 0;
        void passPatientInfo() override { ++told; }
    };
    auto owner = std::make_shared<Owner>();
    screen->setDelegate(owner);
    press(kName, kIdNo);
    settle();
    finish();
    ASSERT_EQ(requests("10002").size(), 1u);
    EXPECT_EQ(requests("10002")[0].path, "/kavelink/web/PXR.PublicService.cls");
    auto sent = registrations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/vudadedUza/rest/zorvApi/user/phoneHosRegister/13800000000/qel%20vora%231");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json;charset=UTF-8");
    Value stored = defaults().objectForKey("patientCardInfo");
    ASSERT_EQ(stored.count(), 3u);
    std::string body = pf::toJSONString(stored, true);
    std::erase_if(body, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
    EXPECT_EQ(sent[0].body, body);
    EXPECT_EQ(sent[0].body.find('\n'), std::string::npos);
    // Keys in the record's order; the third hospital keeps no phone number.
    std::vector<std::string> keys;
    for (const auto& [k, v] : stored[0].dictValue()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"patientId", "patientCard", "phoneNo", "patientName", "insuFlag",
                                              "hospitalId", "hospitalName", "hospitalCode", "internet", "idNo"}));
    EXPECT_EQ(stored[0]["phoneNo"], kPhone);
    EXPECT_EQ(stored[2]["phoneNo"], "13800000000");
    EXPECT_EQ(stored[2]["hospitalId"], "H003");
    EXPECT_EQ(owner->told, 1);
    EXPECT_TRUE(hudShowed(pf::ProgressHUDKind::Success, "绑定成功"));
    EXPECT_FALSE(sheet->isPresented());
    EXPECT_FALSE(spinning());
}

// The registration with its answer lost half-way, or stalled: each tap sends
// it once at most, and what the server then holds decides what the person is
// told. The server tells the cards it holds only in its password login's
// answer, with the card record's members and nothing else. A look that
// cannot be read leaves it unsure: the next tap looks before it sends. A
// refusal is told in the server's words.
TEST_F(AllHospitalsTest, ARegistrationWithoutItsAnswerIsLookedUpBeforeAnythingIsToldOrSentAgain) {
    const std::string registerRoute = "/vudadedUza/rest/zorvApi/user/phoneHosRegister/{telephone}/{password}";
    const std::string cardsRoute = "/vudadedUza/rest/user/login/{phone}/{password}";
    product.route("POST", cardsRoute, peers::RouteEffect::Changes, [this](const peers::RecordedRequest& r) {
        if (r.param("password") != "qel vora#1") return peers::Answer::json(Value::dict({{"success", "false"}}));
        Value held = Value::array();
        for (const Value& c : demo.registeredCards(r.param("phone")).arrayValue())
            held.addObject(Value::dict({{"hospitalCode", c["hospitalCode"]}, {"patientCard", c["patientCard"]}}));
        return peers::Answer::json(Value::dict(
            {{"success", "true"},
             {"msg", "登录成功"},
             {"data", Value::dict({{"id", "20002"}, {"telephone", "13900000000"}, {"patientCardInfo", held}})}}));
    });
    auto count = [&](const char* method, const char* route) {
        std::size_t n = 0;
        for (const auto& r : product.requests())
            if (r.method == method &&
                (r.decryptedPath.empty() ? r.path : r.decryptedPath).find(route) != std::string::npos)
                ++n;
        return n;
    };
    struct Owner : qv::QWZPassPatientInfoDelegate {
        int told = 0;
        void passPatientInfo() override { ++told; }
    };
    struct Case {
        const char* name;
        std::optional<peers::Fault> registration, look;
        std::size_t posts, looks;  // after the first tap
        const char* told;          // "" for 绑定成功
    } cases[] = {
        {"not made, stalled past the time-out", peers::Fault::stall(), std::nullopt, 1, 1, "网络异常"},
        {"made, its answer lost", peers::Fault::answerLost(), std::nullopt, 1, 1, ""},
        {"made, its answer and the look lost", peers::Fault::answerLost(), peers::Fault::errorPage(), 1, 1,
         qv::kOutcomeUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        product.clearFaults();
        product.clearRequests();
        pf::UIEvents::chooseAlertButton("确定");
        const std::size_t from = pf::ProgressHUD::history().size();
        if (!sheet->isPresented()) presentSheet();
        auto owner = std::make_shared<Owner>();
        screen->setDelegate(owner);
        product.fail("POST", registerRoute, *c.registration);
        if (c.look) product.fail("POST", cardsRoute, *c.look);
        press(kName, kIdNo);
        ASSERT_TRUE(qvtest::waitFor([&] { return count("POST", "/phoneHosRegister/") == 1; }));
        if (c.registration->kind == peers::Fault::Kind::Stall) {
            // Nothing said within the layer's 20 s, the person told after.
            pf::RunLoop::main().advance(19);
            pf::RunLoop::main().drain();
            EXPECT_TRUE(spinning());
            EXPECT_EQ(count("POST", "/user/login/"), 0u);
            pf::RunLoop::main().advance(1.5);
        }
        ASSERT_TRUE(qvtest::waitFor([&] {
            pf::RunLoop::main().drain();
            return !spinning();
        }));
        finish();
        EXPECT_EQ(count("POST", "/phoneHosRegister/"), c.posts);
        EXPECT_EQ(count("POST", "/user/login/"), c.looks);
        if (std::string(c.told).empty()) {
            EXPECT_TRUE(hudShowed(pf::ProgressHUDKind::Success, "绑定成功", from));
            EXPECT_EQ(owner->told, 1);
            EXPECT_FALSE(sheet->isPresented());
        } else {
            EXPECT_EQ(lastAlert(), c.told);
            EXPECT_FALSE(hudShowed(pf::ProgressHUDKind::Error, "绑定失败", from));
            EXPECT_EQ(owner->told, 0);
            EXPECT_TRUE(sheet->isPresented());
        }
    }
    // The last case stays unsure: the next tap looks first, finds the cards
    // made, and sends nothing again.
    product.clearFaults();
    product.releaseStalls();
    product.clearRequests();
    pf::UIEvents::chooseAlertButton("确定");
    std::size_t from = pf::ProgressHUD::history().size();
    press(kName, kIdNo);
    settle();
    finish();
    EXPECT_EQ(count("POST", "/phoneHosRegister/"), 0u);
    EXPECT_EQ(count("POST", "/user/login/"), 1u);
    EXPECT_TRUE(hudShowed(pf::ProgressHUDKind::Success, "绑定成功", from));
    // The login answer was read for its cards alone: the user and the cards
    // found stay as they were.
    EXPECT_EQ(defaults().objectForKey("qwz_id"), "10001");
    EXPECT_EQ(defaults().objectForKey("qwz_telephone"), "13800000000");
    EXPECT_EQ(defaults().objectForKey("patientCardInfo").count(), 3u);
    EXPECT_EQ(defaults().objectForKey("patientCardInfo")[0]["hospitalId"], "H001");

    // Refused: the server's own words.
    peers::Answer refused = peers::Answer::text(R"({"success":"false","msg":"账号已停用"})");
    refused.cipher = peers::Answer::Cipher::Never;
    product.route("POST", registerRoute, peers::RouteEffect::Changes, refused);
    presentSheet();
    from = pf::ProgressHUD::history().size();
    press(kName, kIdNo);
    settle();
    finish();
    EXPECT_TRUE(hudShowed(pf::ProgressHUDKind::Error, "账号已停用", from));
}

// A login answer with only the signed-in record's members (no list of
// cards) cannot tell whether the cards were registered: a lost registration
// is said as not known, never as failed, and while it stays so a tap looks
// again and sends no second registration of the same cards.
TEST_F(AllHospitalsTest, ALoginAnswerWithoutCardsLeavesALostRegistrationNotKnown) {
    const std::string registerRoute = "/vudadedUza/rest/zorvApi/user/phoneHosRegister/{telephone}/{password}";
    product.route("POST", "/vudadedUza/rest/user/login/{phone}/{password}", peers::RouteEffect::Changes,
                  peers::Answer::json(Value::dict({{"success", "true"},
                                                   {"msg", "登录成功"},
                                                   {"data", Value::dict({{"id", "10001"},
                                                                         {"unifiedUserId", "U10001"},
                                                                         {"name", "张三"},
                                                                         {"telephone", "13800000000"},
                                                                         {"genderCode", "1"},
                                                                         {"birthDate", "1990-01-01"},
                                                                         {"identityCardValue", kIdNo},
                                                                         {"maritalCode", "0"}})}})));
    auto posts = [&](const char* route) {
        std::size_t n = 0;
        for (const auto& r : product.requests())
            if (r.method == "POST" && r.decryptedPath.find(route) != std::string::npos) ++n;
        return n;
    };
    for (const peers::Fault& lost : {peers::Fault::answerLost(), peers::Fault::closeConnection()}) {
        SCOPED_TRACE(lost.kind == peers::Fault::Kind::AnswerLost ? "answer lost" : "connection reset");
        product.clearFaults();
        product.clearRequests();
        // A sheet of its own, with nothing unsure.
        if (sheet->isPresented()) sheet->dismissAnimated(false);
        finish();
        screen = std::make_shared<qv::QWZBindPocketHospitalViewController>();
        presentSheet();
        product.fail("POST", registerRoute, lost);
        const std::size_t from = pf::ProgressHUD::history().size();
        press(kName, kIdNo);
        settle();
        finish();
        EXPECT_EQ(posts("/phoneHosRegister/"), 1u);
        EXPECT_EQ(posts("/user/login/"), 1u);
        EXPECT_EQ(lastAlert(), qv::kOutcomeUnknown);
        EXPECT_FALSE(hudShowed(pf::ProgressHUDKind::Error, "绑定失败", from));
        EXPECT_TRUE(sheet->isPresented());

        // Again and again: each tap looks, none registers the cards again.
        product.clearFaults();
        for (std::size_t tap = 2; tap <= 3; ++tap) {
            pf::UIEvents::chooseAlertButton("确定");
            press(kName, kIdNo);
            settle();
            finish();
            EXPECT_EQ(posts("/phoneHosRegister/"), 1u);
            EXPECT_EQ(posts("/user/login/"), tap);
            EXPECT_EQ(lastAlert(), qv::kOutcomeUnknown);
        }
        pf::UIEvents::chooseAlertButton("确定");
    }
}

// A search again in the same sheet (a retry) finds the same cards: each is
// kept and registered once, and the server holds each once.
TEST_F(AllHospitalsTest, ARetryKeepsAndRegistersEachCardOnce) {
    for (int tap = 0; tap < 2; ++tap) {
        if (!sheet->isPresented()) presentSheet();
        press(kName, kIdNo);
        settle();
        finish();
    }
    auto sent = registrations();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& r : sent) EXPECT_EQ(pf::parseJSON(r.body).count(), 3u);
    EXPECT_EQ(defaults().objectForKey("patientCardInfo").count(), 3u);
}

TEST_F(AllHospitalsTest, EveryOtherEndingStopsTheIndicatorWithItsText) {
    auto answer = [](const std::string& items, bool desc = true) {
        return "<Response><ResultCode>0</ResultCode>" + std::string(desc ? "<ResultDesc>成功</ResultDesc>" : "") +
               "<ResultList>" + items + "</ResultList></Response>";
    };
    const std::string noCode =
        "<HospPatInfo><hospitalName>青禾市第一人民医院</hospitalName><internet>x</internet><hospitalId>H001</"
        "hospitalId><patientId>1</patientId><patientCard>2</patientCard><patientName>张三</patientName><insuFlag>0</"
        "insuFlag></HospPatInfo>";
    struct Case {
        std::string name, answer;  // "" answer: the demo's own
        pf::ProgressHUDKind kind;
        std::string text;
        bool sheetCloses;
    } cases[] = {
        {"李四", "", pf::ProgressHUDKind::Success, "暂无就诊卡", true},
        {kName, answer(noCode), pf::ProgressHUDKind::Error, "绑定失败", false},
        {kName, answer("", false), pf::ProgressHUDKind::Error, "绑定失败", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " " + c.name);
        if (!c.answer.empty()) hospital.setAnswer("10002", c.answer);
        if (!sheet->isPresented()) presentSheet();
        press(c.name, kIdNo);
        settle();
        finish();
        EXPECT_TRUE(hudShowed(c.kind, c.text));
        EXPECT_EQ(sheet->isPresented(), !c.sheetCloses);
        EXPECT_FALSE(spinning());
        EXPECT_TRUE(registrations().empty());
        EXPECT_EQ(defaults().objectForKey("qwz_name").stringValue(), c.name);
    }
    EXPECT_EQ(defaults().objectForKey("patientCardInfo"), Value::array());

    // A refusal shows its text in the standard alert; what was typed is kept.
    hospital.setAnswer("10002",
                       "<Response><ResultCode>-1</ResultCode><ResultDesc>身份证号有误</ResultDesc></Response>");
    press("王五", "1234");
    settle();
    EXPECT_EQ(lastAlert(), "身份证号有误");
    EXPECT_EQ(defaults().objectForKey("identityCardValue"), "1234");
    EXPECT_EQ(defaults().objectForKey("qwz_name"), "王五");
    EXPECT_FALSE(spinning());
}

TEST_F(AllHospitalsTest, ChecksTheFieldsAndRunsOneSearchAtATime) {
    press("", kIdNo);
    EXPECT_EQ(lastAlert(), "姓名不能为空");
    pf::UIEvents::chooseAlertButton("确定");
    press(kName, "");
    EXPECT_EQ(lastAlert(), "身份证号不能为空");
    pf::UIEvents::chooseAlertButton("确定");

    hospital.setMode(peers::HospitalServer::Mode::Stall);
    press(kName, kIdNo);
    ASSERT_TRUE(qvtest::waitFor([&] { return hospital.requests().size() == 1; }));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("绑定")));
    EXPECT_TRUE(spinning());
    // The stall ends with the transport's time-out: "绑定失败", the sheet stays.
    pf::RunLoop::main().advance(10.5);
    settle();
    hospital.releaseStalls();
    EXPECT_EQ(hospital.requests().size(), 1u);
    EXPECT_TRUE(hudShowed(pf::ProgressHUDKind::Error, "绑定失败"));
    EXPECT_TRUE(sheet->isPresented());
    EXPECT_FALSE(spinning());
}

}  // namespace card_screens_test
