// The hospital tab, its drop-down, the card list, the lookup and the bind
// screen, against the demo hospitals.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/SignedInUserRecord.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"
#include "registration/LMComBoxView.h"
#include "registration/QVKAddCardViewController.h"
#include "registration/QVKCardListViewController.h"
#include "registration/QVKChangeUserViewController.h"
#include "registration/QVKGetAccount.h"
#include "registration/QVKHostipalCtrl.h"
#include "registration/QVKHostipalList.h"
#include "registration/QVKSelCard.h"
#include "tests/registration/HospitalTestSupport.h"
#include "widgets/FIXUIButton.h"

namespace {

using namespace hospitaltest;
using pf::Value;
using qv::HospitalContext;

class HospitalTabTest : public HospitalTest {
protected:
    // The card drop-down, while it shows.
    static std::shared_ptr<qv::LMComBoxView> dropDown() { return pf::visibleViewOfClass<qv::LMComBoxView>(); }
    // The tab's footer: the rich text with the link to the card list.
    static std::shared_ptr<pf::RichTextLabel> footer() {
        for (const auto& l : pf::Inspector::visibleViewsOfClass<pf::RichTextLabel>())
            if (l->linkButton("a")) return l;
        return nullptr;
    }
    std::shared_ptr<qv::QVKHostipalCtrl> openTab() {
        auto tab = std::make_shared<qv::QVKHostipalCtrl>();
        showInNavigation(tab);
        settle();
        return tab;
    }
    // The lookup, from the card list's add button, with the hospital of
    // the demo row chosen.
    std::shared_ptr<qv::QVKGetAccount> openLookup(int hospitalRow) {
        chooseHospital(hospitalRow);
        auto list = std::make_shared<qv::QVKCardListViewController>(Value::array());
        showInNavigation(list);
        settle();
        list->addCard();
        finish();
        return top<qv::QVKGetAccount>();
    }
};

TEST_F(HospitalTabTest, TheHospitalsNameStandsInTheBarsMiddleBesideTheChangeButton) {
    chooseHospital(1);  // 青禾市第一人民医院, as long as the demo's longest
    openTab();
    auto title = pf::Inspector::viewWithText("青禾市第一人民医院");
    auto change = pf::Inspector::buttonWithTitle("切换医院");
    ASSERT_TRUE(title && change);
    const pf::CGRect t = title->convertRectToView(title->bounds(), nullptr);
    const pf::CGRect c = change->convertRectToView(change->bounds(), nullptr);
    EXPECT_NEAR(pf::CGRectGetMidX(t), pf::UIScreen::mainScreen()->bounds().size.width / 2, 0.5);
    EXPECT_LT(pf::CGRectGetMaxX(t), pf::CGRectGetMinX(c));
}

// No hospital chosen (a first start): the person's cards there are not known
// yet, so the tab says no hospital is chosen and offers the chooser, never
// that there is no card.
TEST_F(HospitalTabTest, FirstStartAsksToChooseAHospital) {
    auto tab = openTab();
    EXPECT_EQ(tab->title(), "我的医院");
    EXPECT_TRUE(requests().empty());
    // The card bar says it, and a tap on it opens the chooser.
    ASSERT_TRUE(dropDown());
    EXPECT_EQ(dropDown()->currentTitle(), "请先选择医院");
    ASSERT_TRUE(pf::UIEvents::tap(dropDown()));
    finish();
    EXPECT_TRUE(top<qv::QVKHostipalList>());
    nav->popToRootViewControllerAnimated(false);
    finish();
    // Each service asks to choose one; "是" opens the chooser.
    for (std::int64_t service = 1; service <= 6; ++service) {
        SCOPED_TRACE(service);
        tab->functionButtonClicked(service);
        EXPECT_EQ(lastAlert(), "还未选择医院，是否前往选择？");
        pf::UIEvents::chooseAlertButton(service == 1 ? "是" : "否");
        finish();
        if (service == 1) {
            EXPECT_TRUE(top<qv::QVKHostipalList>());
            nav->popToRootViewControllerAnimated(false);
            finish();
        }
        EXPECT_TRUE(top<qv::QVKHostipalCtrl>());
    }
    EXPECT_TRUE(requests().empty());

    // The card list opens all the same; its lookup asks for a hospital and
    // sends nothing.
    tab->functionButtonClicked(7);
    finish();
    auto list = top<qv::QVKCardListViewController>();
    ASSERT_TRUE(list);
    list->addCard();
    finish();
    auto lookup = top<qv::QVKGetAccount>();
    ASSERT_TRUE(lookup);
    lookup->searchCard();
    EXPECT_EQ(lastAlert(), "还未选择医院");
    EXPECT_TRUE(requests().empty());
}

TEST_F(HospitalTabTest, TheTabsCardListDocumentAnd404LeadToTheLookup) {
    chooseHospital();
    identify();
    auto tab = openTab();
    ASSERT_EQ(codes(), (std::vector<std::string>{"20113", "20108"}));
    EXPECT_EQ(*requests("20113")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><patientCard></patientCard><terminalId>123</"
              "terminalId><terminalType>iOS</terminalType><patientId></patientId><idNo>110101199001011234</idNo></"
              "Request>");
    // The person has records at the hospital: only the overlay goes away.
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    EXPECT_FALSE(dropDown());

    // Another identity: no records, the prompt; "是" opens the card list
    // with the lookup on top, the form filled from the context.
    defaults().setObject(Value("13900000000"), "band_phone");
    tab->viewWillAppear(false);
    settle();
    EXPECT_EQ(lastAlert(), "还未设置就诊卡，是否前往设置？");
    pf::UIEvents::chooseAlertButton("是");
    finish();
    auto lookup = top<qv::QVKGetAccount>();
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->field(0)->text(), "青禾市第一人民医院");
    EXPECT_EQ(lookup->field(1)->text(), "13900000000");
}

TEST_F(HospitalTabTest, AddingAPatientOffersTheRecordsTheHospitalHoldsToBind) {
    chooseHospital();
    identify();
    auto tab = openTab();
    const std::size_t asked = requests().size();
    ASSERT_TRUE(pf::UIEvents::tap(footer()->linkButton("b")));
    settle();
    finish();
    ASSERT_EQ(codes().size(), asked + 1);
    EXPECT_EQ(codes().back(), "20108");
    auto chooser = top<qv::QVKSelCard>();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->title(), "选择就诊卡");
    auto list = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_TRUE(list);
    ASSERT_GT(list->numberOfRowsInSection(0), 1);

    // A record picked is bound, and the tab lists the cards again.
    ASSERT_TRUE(pf::UIEvents::selectRow(list, {0, 1}));
    settle();
    finish();
    EXPECT_EQ(top<qv::QVKHostipalCtrl>(), tab);
    // (The tab also lists them as it shows again.)
    const auto sent = codes();
    auto bound = std::find(sent.begin() + static_cast<std::ptrdiff_t>(asked), sent.end(), "20102");
    ASSERT_NE(bound, sent.end());
    EXPECT_NE(std::find(bound, sent.end(), "20113"), sent.end());
    EXPECT_EQ(requests("20102").back().requestFields["patientCard"], "600001235");
}

TEST_F(HospitalTabTest, TheDropDownKeepsAnEqualCardElseTheDefaultIndex) {
    readyWithCards();
    defaults().setObject(card("张小明"), "patient");
    auto tab = openTab();
    ASSERT_TRUE(dropDown());
    EXPECT_EQ(dropDown()->currentTitle(), "张小明   就诊卡600001235");
    EXPECT_EQ(HospitalContext::patient(), card("张小明"));

    // A stored card that differs in one field: the default index (the
    // position that last matched) becomes current.
    Value changed = card("张三");
    changed.setObject(Value("N"), "ActiveFlag");
    defaults().setObject(changed, "patient");
    tab->viewWillAppear(false);
    settle();
    EXPECT_EQ(HospitalContext::patient(), card("张小明"));

    // A choice in the drop-down makes that card current.
    tab->selectAtIndexInCombox(0, *dropDown());
    EXPECT_EQ(HospitalContext::patient(), card("张三"));
    EXPECT_EQ(dropDown()->currentTitle(), "张三   就诊卡600001234");
}

// Open, the card list takes the keys with the bar that opened it: nothing
// under its dimming (切换医院, the footer's links) is reached, Escape closes
// it unchosen, and a row tapped (Enter on it) chooses and closes it.
TEST_F(HospitalTabTest, TheOpenDropDownTakesTheKeysAndEscapeClosesIt) {
    readyWithCards();
    openTab();
    ASSERT_TRUE(dropDown());
    auto list = [] { return pf::visibleViewOfClass<pf::UITableView>(); };
    auto open = [&] {
        ASSERT_TRUE(pf::UIEvents::tap(dropDown()));
        finish();
        ASSERT_TRUE(list());
        ASSERT_EQ(list()->numberOfRowsInSection(0), 2);
    };
    open();
    EXPECT_EQ(pf::KeyScope::count(), 1u);
    EXPECT_EQ(pf::KeyScope::headOf(*list()), list().get());
    EXPECT_FALSE(pf::KeyScope::isBehind(*dropDown()->subviews().front())) << "the bar that opened it";
    EXPECT_TRUE(pf::KeyScope::isBehind(*pf::Inspector::buttonWithTitle("切换医院")));
    EXPECT_TRUE(pf::KeyScope::isBehind(*footer()));
    ASSERT_TRUE(pf::UIEvents::escape());
    finish();
    EXPECT_FALSE(list()) << "closed";
    EXPECT_EQ(pf::KeyScope::count(), 0u);
    EXPECT_EQ(HospitalContext::patient(), card("张三")) << "nothing chosen";

    open();
    ASSERT_TRUE(pf::UIEvents::tap(list()->cellForRowAtIndexPath({0, 1})));
    finish();
    EXPECT_FALSE(list());
    EXPECT_EQ(HospitalContext::patient(), card("张小明"));
    EXPECT_EQ(dropDown()->currentTitle(), "张小明   就诊卡600001235");
}

TEST_F(HospitalTabTest, ServicesNeedACurrentCardAndOnlyTheRecordsKeepTheBottomBar) {
    readyWithCards();
    auto tab = openTab();
    struct Case {
        int tag;
        const char* screen;
        bool hidesBar;
    } cases[] = {{1, "QVKAppointRegisterViewController", true},
                 {2, "QVKSearchRegViewController", false},
                 {3, "MyAccountBill", true},
                 {4, "DiagnosisViewController", true},
                 {5, "QVKReportCtrl", true},
                 {6, "RecipeViewController", true}};
    for (const auto& c : cases) {
        tab->functionButtonClicked(c.tag);
        auto pushed = nav->topViewController();
        EXPECT_TRUE(pushed->isKindOfClass(c.screen)) << c.screen;
        EXPECT_EQ(pushed->hidesBottomBarWhenPushed(), c.hidesBar) << c.screen;
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    defaults().removeObjectForKey("patient");
    tab->functionButtonClicked(3);
    EXPECT_EQ(lastAlert(), "还未设置默认就诊卡");
}

TEST_F(HospitalTabTest, ChoosingAHospitalWritesTheContextAndFooterLinksAct) {
    readyWithCards();
    auto tab = openTab();
    tab->selectHospital();
    finish();
    auto chooser = top<qv::QVKHostipalList>();
    ASSERT_TRUE(chooser);
    auto request = product.requests().back();
    EXPECT_EQ(request.path, "/zorvApi/common/findQVkHospital");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_FALSE(request.hasHeader("Content-Type"));  // a GET without a body
    auto hospitals = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_EQ(hospitals->numberOfRowsInSection(0), 3);
    EXPECT_NE(rowText(hospitals, pf::NSIndexPath::indexPathForRow(1, 0)).find("青禾市妇幼保健院"), std::string::npos);
    pf::UIEvents::selectRow(hospitals, pf::NSIndexPath::indexPathForRow(1, 0));
    finish();
    // The writers' table: hostipal, world_web_url, patient removed.
    EXPECT_EQ(HospitalContext::hostipal(), hospitalRecord(2));
    EXPECT_EQ(HospitalContext::worldWebURL(), hospitalRecord(2)["internet"]);
    EXPECT_FALSE(HospitalContext::hasPatient());
    EXPECT_EQ(tab->title(), "青禾市妇幼保健院");
    ASSERT_TRUE(footer());
    EXPECT_NE(footer()->plainText().find("青禾市妇幼保健院"), std::string::npos);

    // Link "a" opens the card list with the lookup on top.
    ASSERT_TRUE(pf::UIEvents::tap(footer()->linkButton("a")));
    finish();
    EXPECT_TRUE(top<qv::QVKGetAccount>());
}

// The chosen hospital is the user's: a sign-out takes it with the cards, and
// the tab then names no hospital and asks nothing of the last one.
TEST_F(HospitalTabTest, ASignOutTakesTheChosenHospitalAndTheTabNamesNone) {
    readyWithCards();
    auto tab = openTab();
    ASSERT_EQ(tab->title(), hospitalRecord(1)["hospitalName"].str());
    ASSERT_TRUE(dropDown());
    qv::SignedInUserRecord::signOut();
    finish();
    EXPECT_FALSE(HospitalContext::hasHospital());
    EXPECT_TRUE(HospitalContext::worldWebURL().isNil());
    EXPECT_EQ(tab->title(), "我的医院");
    EXPECT_FALSE(seenPart(hospitalRecord(1)["hospitalName"].str()));
    EXPECT_FALSE(seenPart("就诊卡600001234"));
    const std::size_t asked = hospital.requests().size();
    tab->viewWillAppear(false);
    settle();
    EXPECT_EQ(hospital.requests().size(), asked) << "nothing asked of the last hospital";
    EXPECT_TRUE(pf::Inspector::alertLog().empty());
    // Signed in again, the tab is as at a first start: the card bar asks for
    // a hospital, and so does 挂号, never saying there is no card.
    defaults().setObject(Value("10002"), "qwz_id");
    defaults().setObject(Value("10002"), "user_id");
    tab->viewWillAppear(false);
    settle();
    ASSERT_TRUE(dropDown());
    EXPECT_EQ(dropDown()->currentTitle(), "请先选择医院");
    tab->functionButtonClicked(1);
    EXPECT_EQ(lastAlert(), "还未选择医院，是否前往选择？");
}

TEST_F(HospitalTabTest, TheLookupFormScrollsToTheEditedRowAndComesBackWhenTheKeyboardHides) {
    auto lookup = openLookup(1);
    ASSERT_TRUE(lookup);
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_TRUE(table);
    ASSERT_TRUE(pf::UIEvents::type(lookup->field(3), "1"));
    finish();
    EXPECT_EQ(table->contentOffset().y, 3 * 44) << "the edited row at the top";
    // Hidden by the keyboard's own key, not the return key.
    ASSERT_TRUE(pf::UIEvents::dismissKeyboard());
    finish();
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(HospitalTabTest, LookupChecksTheFormAndKeepsItsHospitalUntilItSucceeds) {
    auto lookup = openLookup(1);
    ASSERT_TRUE(lookup);
    lookup->didSelectHostipal(hospitalRecord(2));
    // The pick stays in the form.
    EXPECT_EQ(HospitalContext::worldWebURL(), hospitalRecord(1)["internet"]);
    pf::UIEvents::type(lookup->field(1), kPhone);
    lookup->searchCard();
    EXPECT_EQ(lastAlert(), "姓名：未填写完整");
    EXPECT_TRUE(lookup->field(2)->isFirstResponder());
    lookup->field(2)->setText(kName);
    lookup->field(3)->setText(kIdNo);
    hospital.clearRequests();
    lookup->searchCard();
    settle();
    ASSERT_EQ(requests("20108").size(), 1u);
    EXPECT_EQ(requests("20108")[0].path, "/h1002/PXR.PublicService.cls");
    // Success: hostipal and world_web_url change together, then the identity.
    EXPECT_EQ(HospitalContext::hostipal(), hospitalRecord(2));
    EXPECT_EQ(HospitalContext::worldWebURL(), hospitalRecord(2)["internet"]);
    EXPECT_EQ(HospitalContext::bandName(), kName);

    // The bind screen comes 0.75 s later, not before.
    finishAnimations(0.5);
    EXPECT_FALSE(top<qv::QVKAddCardViewController>());
    finish(0.5);
    auto bind = top<qv::QVKAddCardViewController>();
    ASSERT_TRUE(bind);
}

// A double tap on 查询 while the hospital is slow: one lookup, one bind
// screen (a second, stale one would show the card bound in the first as
// not bound).
TEST_F(HospitalTabTest, ASecondTapOnTheLookupWhileTheHospitalAnswersLooksUpNothing) {
    chooseHospital();
    identify();
    std::atomic<bool> release{false};
    std::atomic<int> asked{0};
    hospital.setHandler([&](const peers::HospitalServer::Request& r) -> std::optional<std::string> {
        if (r.requestCode == "20108" && asked++ == 0)
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return demoAnswer(r);
    });
    auto list = std::make_shared<qv::QVKCardListViewController>(Value::array());
    showInNavigation(list);
    settle();
    list->addCard();
    finish();
    ASSERT_TRUE(top<qv::QVKGetAccount>());
    auto search = pf::Inspector::buttonWithTitle("查询");
    ASSERT_TRUE(search);
    ASSERT_TRUE(pf::UIEvents::tap(search));
    qvtest::waitFor([&] { return asked.load() == 1; });
    pf::UIEvents::tap(search);
    release = true;
    settleNetwork();
    finish(2);
    EXPECT_EQ(asked.load(), 1);
    int binds = 0;
    for (const auto& vc : nav->viewControllers()) binds += vc->isKindOfClass("QVKAddCardViewController");
    EXPECT_EQ(binds, 1);
}

TEST_F(HospitalTabTest, BindingHandsBackNewCardsFirstEachOnce) {
    chooseHospital();
    identify();
    bindCards({"600001234"});
    auto list = std::make_shared<qv::QVKCardListViewController>(Value::array());
    showInNavigation(list);
    settle();
    ASSERT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 1);
    Value found = Value::array({card("张三"), card("张小明")});
    list->didGetCardList(found, Value::array({card("张三")}));
    finish();
    auto bind = top<qv::QVKAddCardViewController>();
    ASSERT_TRUE(bind);
    // 张三 is bound already: its button shows selected; pick 张小明.
    auto buttons = pf::Inspector::visibleViewsOfClass<pf::UIButton>();
    std::shared_ptr<pf::UIButton> zhang, xiao;
    for (auto& b : buttons) {
        if (b->accessibilityLabel() == "张三") zhang = b;
        if (b->accessibilityLabel() == "张小明") xiao = b;
    }
    ASSERT_TRUE(zhang && xiao);
    EXPECT_TRUE(zhang->isSelected());
    EXPECT_FALSE(xiao->isSelected());
    pf::UIEvents::tap(xiao);
    bind->bundingCard();
    settle();
    ASSERT_EQ(requests("20102").size(), 1u);
    EXPECT_EQ(*requests("20102")[0].requestXML,
              "<Request><patientCard>600001235</patientCard><cardType></cardType><phoneNo>13800138000</"
              "phoneNo><terminalId>123</terminalId><hospitalId>H001</hospitalId><idNo>110101199001011234</"
              "idNo><passWord></passWord><requestAction>B</requestAction><regIdNo>110101201501011236</"
              "regIdNo><regPhoneNo>13800138000</regPhoneNo><patientName>张小明</patientName></Request>");
    finish();
    // Back on the card list, which fetched the hospital's list again.
    EXPECT_EQ(nav->topViewController(), list);
    ASSERT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 2);
}

TEST_F(HospitalTabTest, ACardListOpenedWithItsLookupAtOnceStillKnowsTheBoundCards) {
    // Pushed and asked to add at once (the tab's footer link, the "是" of
    // its prompts): the lookup and the bind screen must know 张三's card is
    // bound, whether the tab handed it over or only the list's load brings it.
    chooseHospital();
    identify();
    bindCards({"600001234"});
    for (bool fromTab : {true, false}) {
        SCOPED_TRACE(fromTab ? "the tab's footer link" : "a list made without cards");
        if (fromTab) {
            openTab();
            ASSERT_TRUE(footer());
            ASSERT_TRUE(pf::UIEvents::tap(footer()->linkButton("a")));
        } else {
            showInNavigation(std::make_shared<pf::UIViewController>());
            auto list = std::make_shared<qv::QVKCardListViewController>(Value::array());
            nav->pushViewController(list, false);
            list->addCard();
        }
        finish();
        auto lookup = top<qv::QVKGetAccount>();
        ASSERT_TRUE(lookup);
        lookup->field(1)->setText(kPhone);
        lookup->field(2)->setText(kName);
        lookup->field(3)->setText(kIdNo);
        lookup->searchCard();
        finish();
        ASSERT_TRUE(top<qv::QVKAddCardViewController>());
        std::shared_ptr<pf::UIButton> zhang, xiao;
        for (auto& b : pf::Inspector::visibleViewsOfClass<pf::UIButton>()) {
            if (b->accessibilityLabel() == "张三") zhang = b;
            if (b->accessibilityLabel() == "张小明") xiao = b;
        }
        ASSERT_TRUE(zhang && xiao);
        EXPECT_TRUE(zhang->isSelected());
        EXPECT_FALSE(xiao->isSelected());
    }
}

TEST_F(HospitalTabTest, EverySuccessfulBindHandsThePickedCardsFirstThenTheBoundOnesOnce) {
    chooseHospital();
    identify();
    struct Taker : qv::QVKAddCardViewControllerDelegate {
        std::vector<Value> lists;
        void getCardList(const Value& cards) override { lists.push_back(cards); }
    };
    Value third = card("张小明");
    third.setObject(Value("600009999"), "patientCard");
    struct Case {
        Value bound;
        std::vector<Value> picked;
        Value expected;
    } cases[] = {
        // One new card while two are bound: three records, the new one first.
        {Value::array({card("张三"), third}), {card("张小明")}, Value::array({card("张小明"), card("张三"), third})},
        // Two new cards while one is bound: each answer hands all three.
        {Value::array({third}), {card("张三"), card("张小明")}, Value::array({card("张三"), card("张小明"), third})},
    };
    showInNavigation(std::make_shared<pf::UIViewController>());
    for (const auto& c : cases) {
        auto taker = std::make_shared<Taker>();
        auto bind = std::make_shared<qv::QVKAddCardViewController>(Value::array({card("张三"), card("张小明")}));
        bind->setDelegate(taker);
        bind->setDbArray(c.bound);
        nav->pushViewController(bind, false);
        settle();
        for (const Value& p : c.picked)
            for (auto& b : pf::Inspector::visibleViewsOfClass<qv::FIXUIButton>())
                if (b->dicInfo() == p) {
                    if (b->isSelected()) bind->changeCard(b);  // a bound card shows selected: untick first
                    bind->changeCard(b);
                }
        bind->bundingCard();
        settle();
        ASSERT_EQ(taker->lists.size(), c.picked.size());
        for (const Value& list : taker->lists) EXPECT_EQ(list, c.expected);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// Two binds answer one after the other: the first takes the bind screen
// back, and the list asks the hospital again while the second is still on
// its way. The second's cards, handed over meanwhile, are newer than that
// answer, which must not take the card away again.
TEST_F(HospitalTabTest, AListLoadedBeforeABindAnsweredKeepsTheCardsThatBindHandedOver) {
    chooseHospital();
    identify();
    bindCards({"600001235"});
    auto list = std::make_shared<qv::QVKCardListViewController>(Value::array());
    showInNavigation(list);
    settle();
    auto cards = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_EQ(cards->numberOfRowsInSection(0), 1);
    list->viewWillAppear(false);
    list->getCardList(Value::array({card("张三"), card("张小明")}));
    settle();
    EXPECT_EQ(cards->numberOfRowsInSection(0), 2);
}

TEST_F(HospitalTabTest, TheBindScreenGoesBackOnlyWhileOnTop) {
    chooseHospital();
    identify();
    auto list = std::make_shared<qv::QVKCardListViewController>(Value::array());
    showInNavigation(list);
    settle();
    auto bind = std::make_shared<qv::QVKAddCardViewController>(Value::array({card("张三"), card("张小明")}));
    nav->pushViewController(bind, false);
    settle();
    int picked = 0;
    for (auto& b : pf::Inspector::visibleViewsOfClass<qv::FIXUIButton>())
        if (b->accessibilityLabel() == "张三" || b->accessibilityLabel() == "张小明") {
            bind->changeCard(b);
            picked += b->isSelected() ? 1 : 0;
        }
    ASSERT_EQ(picked, 2);
    auto other = std::make_shared<pf::UIViewController>();
    bind->bundingCard();
    nav->pushViewController(other, false);  // something else on top meanwhile
    settle();
    EXPECT_EQ(requests("20102").size(), 2u);
    EXPECT_EQ(nav->topViewController(), other);
    EXPECT_EQ(nav->viewControllers().size(), 3u);
}

TEST_F(HospitalTabTest, CardRowsMaskNumbersAndSwipeDeletes) {
    EXPECT_EQ(qv::maskedNumber(Value(kIdNo)), "1101011990****1234");
    EXPECT_EQ(qv::maskedNumber(Value(kPhone)), "138****8000");
    EXPECT_EQ(qv::maskedNumber(Value("1234567")), "1234567");
    EXPECT_EQ(qv::maskedNumber(Value()), "(null)");

    readyWithCards();
    auto list = std::make_shared<qv::QVKCardListViewController>(Value::array());
    showInNavigation(list);
    settle();
    auto cards = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_EQ(cards->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(pf::UIEvents::deleteRow(cards, pf::NSIndexPath::indexPathForRow(1, 0)));
    EXPECT_EQ(cards->numberOfRowsInSection(0), 1);
    settle();
    ASSERT_EQ(requests("20112").size(), 1u);
    EXPECT_EQ(*requests("20112")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><idNo>110101199001011234</idNo><patientCard>600001235</"
              "patientCard><terminalId>123</terminalId><terminalType>iOS</terminalType><patientId>0000123457</"
              "patientId></Request>");
    list->viewWillAppear(false);
    settle();
    EXPECT_EQ(cards->numberOfRowsInSection(0), 1);
}

TEST_F(HospitalTabTest, ThePatientChooserHandsBackACardWithoutChangingTheCurrentOne) {
    readyWithCards();
    struct Taker : qv::QVKChangeUserViewControllerDelegate {
        Value got;
        void changeUser(const Value& c) override { got = c; }
    };
    auto taker = std::make_shared<Taker>();
    showInNavigation(std::make_shared<pf::UIViewController>());
    auto chooser = std::make_shared<qv::QVKChangeUserViewController>();
    chooser->setDelegate(taker);
    nav->pushViewController(chooser, false);
    settle();
    ASSERT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 2);
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(1, 0));
    finish();
    EXPECT_EQ(taker->got, card("张小明"));
    EXPECT_EQ(HospitalContext::patient(), card("张三"));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
