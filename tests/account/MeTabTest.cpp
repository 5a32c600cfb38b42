// The me tab, signed out and signed in: the requests of every appearance,
// the badge, the balances, the masked account and where each row leads.
#include <gmock/gmock.h>

#include "account/QVKLoginCtrl.h"
#include "account/QVKPersonalCenterTableViewCell.h"
#include "account/QVKUserViewController.h"
#include "platform/ui/PlaceholderViewController.h"
#include "tests/account/AccountTestSupport.h"

using namespace accounttest;
using ::testing::ElementsAre;

namespace {

// Drives the tab through UI events and reads back two things: the labels beside their titles and
// the requests the fake server recorded. Appearing is what makes the tab ask for its data, so the
// tests set up the sign-in state and server answers first, then open the tab or call reappear(),
// and settle the network before they look. Row tests select a row, check the controller on top of
// the stack and pop back to the root before the next one.
class MeTabTest : public AccountTest {
protected:
    // The signed-in row test selects {1, 3} and expects a controller of this class name on top, so
    // the name must be registered before that row is tapped.
    void SetUp() override {
        AccountTest::SetUp();
        // The shop's cart, not linked here.
        pf::PlaceholderViewController::registerPlaceholder("QVKShopCarViewController");
    }
    // Takes the root of the stack, not its top, so it still finds the tab while another screen is
    // pushed over it. The cast gives null when the root is of another class, which the first test
    // asserts against.
    std::shared_ptr<qv::QVKUserViewController> me() const {
        return std::dynamic_pointer_cast<qv::QVKUserViewController>(meNav()->viewControllers().front());
    }
    // The count written beside "消息", and the balances beside their titles.
    static std::string badge() { return textBeside("消息"); }
    // The order here is the order ElementsAre compares. The first two are expected with one
    // decimal, the coupons as a whole number.
    static std::vector<std::string> balances() {
        return {textBeside("Qel币"), textBeside("积分"), textBeside("优惠券")};
    }
    // The tab appears again (as after coming back from a pushed screen).
    void reappear() {
        // Both transitions are unanimated, so there is no animation to finish before the requests
        // of the new appearance are settled.
        meNav()->pushViewController(std::make_shared<pf::UIViewController>(), false);
        meNav()->popViewControllerAnimated(false);
        settleNetwork();
    }
};

TEST_F(MeTabTest, TheMeTabIsTheFourthRootAndSignedOutEveryRowButFamilyAsksForALogin) {
    openMeTab();
    settleNetwork();
    ASSERT_TRUE(me()) << "the tab root placeholder is replaced";
    EXPECT_EQ(me()->title(), "我的个人中心");
    EXPECT_TRUE(seen("设置个人信息"));
    EXPECT_TRUE(seen("登录账号"));
    EXPECT_TRUE(requestsTo("/user/accountInfo").empty()) << "nobody to ask about";
    EXPECT_TRUE(requestsTo("/message/messageList").empty());
    EXPECT_EQ(badge(), "") << "no badge while nobody is signed in";
    // These zeros come without an answer from the server: the request list for accountInfo was
    // just found empty.
    EXPECT_THAT(balances(), ElementsAre("0.0", "0.0", "0"));

    // Each path is {section, row}. Row {1, 2} is the exception among the seven: it opens its own
    // screen without a login.
    struct Row {
        pf::NSIndexPath row;
        const char* opens;
    } rows[] = {{{0, 0}, "QVKLoginCtrl"}, {{1, 0}, "QVKLoginCtrl"},
                {{1, 1}, "QVKLoginCtrl"}, {{1, 2}, "QVKEditQuickAskViewController"},
                {{1, 3}, "QVKLoginCtrl"}, {{2, 0}, "QVKLoginCtrl"},
                {{3, 0}, "QVKLoginCtrl"}};
    for (const Row& r : rows) {
        ASSERT_TRUE(pf::UIEvents::selectRow(table(), r.row)) << r.row.description();
        finishAnimations();
        EXPECT_TRUE(meNav()->topViewController()->isKindOfClass(r.opens)) << r.row.description();
        // Back to the root, so that the next selection starts from the tab's table and not from
        // the login just pushed.
        meNav()->popToRootViewControllerAnimated(false);
    }
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("积分")));
    finishAnimations();
    EXPECT_TRUE(meNav()->topViewController()->isKindOfClass("QVKLoginCtrl"));
    // Pairs with the end of the signed-in row test: the flag is true here, where taps led to the
    // login, and false there, where none did.
    EXPECT_TRUE(me()->hidesBottomBarWhenPushed());
}

TEST_F(MeTabTest, TheAccountIsAskedAboutOnlyOnceSomeoneSignedIn) {
    openMeTab();
    settleNetwork();
    // A second signed-out appearance, to show that coming back does not ask either. The single
    // request counted below therefore belongs to the appearance after signIn().
    reappear();
    EXPECT_TRUE(requestsTo("/user/accountInfo").empty());
    signIn();
    reappear();
    // The argument is a fragment of the path: it matches although the full path has a prefix
    // before it and the user's id after it.
    auto info = requestsTo("/user/accountInfo");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].decryptedPath, "/vudadedUza/rest/user/accountInfo/U10001");
    EXPECT_TRUE(info[0].pathWasEncrypted);
}

TEST_F(MeTabTest, SignedInTheUnreadCountGoesToTheOlderAPIWithItsParamsEscaped) {
    // Signing in comes before the tab opens, so its first appearance already asks for the count
    // and the balances.
    signIn();
    defaults().setObject(pf::Value("王小明"), "user_name");
    openMeTab();
    settleNetwork();

    auto counts = requestsTo("/message/messageList/1/1");
    ASSERT_EQ(counts.size(), 1u) << "read once as the tab first appears";
    const auto& r = counts[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_FALSE(r.pathWasEncrypted);
    EXPECT_EQ(r.header("duvededkey"), "1");
    // The line breaks, the two-space indent and the blanks around each colon are part of what is
    // sent; compact JSON with the same values would fail here.
    const std::string params = "{\n  \"user_id\" : \"10001\",\n  \"enable\" : \"0\",\n  \"status\" : \"0\"\n}";
    EXPECT_EQ(r.query, "params=" + pf::addingPercentEscapes(params));
    // The check above uses the platform's own escaping, so it would still pass if that function
    // changed. The literal pins the bytes: a line break becomes %0A, a blank %20 and a quote %22,
    // while colons and commas stay as they are.
    EXPECT_EQ(r.query,
              "params=%7B%0A%20%20%22user_id%22%20:%20%2210001%22,%0A%20%20%22enable%22%20:%20%220%22,"
              "%0A%20%20%22status%22%20:%20%220%22%0A%7D");
    EXPECT_EQ(requestsTo("/user/accountInfo/U10001").size(), 1u);

    EXPECT_EQ(badge(), "3") << "the demo user's unread messages";
    EXPECT_THAT(balances(), ElementsAre("12.0", "35.0", "3"));
    EXPECT_TRUE(seen("王小明"));
    // Eleven digits keep the first three, then five stars, then the tenth and eleventh.
    EXPECT_TRUE(seen("138*****00"));
}

TEST_F(MeTabTest, TheBadgeIsCappedAndAFailureClearsIt) {
    signIn();
    openMeTab();
    settleNetwork();
    const std::string route = "/duveded/zorvApi/message/messageList/{pageSize}/{pageNo}";
    struct Case {
        // A pf::Value, so one table can hold numbers and the string "12". Above 99 the badge stays
        // at "99" (100 and 150), and a negative count shows "0".
        pf::Value totals;
        const char* shown;
    } cases[] = {{150, "99"}, {100, "99"}, {99, "99"}, {37, "37"}, {"12", "12"}, {0, "0"}, {-3, "0"}};
    for (const Case& c : cases) {
        // Registering the same route again replaces its answer, and the appearance that follows
        // reads the new one.
        server.route("GET", route, peers::RouteEffect::Reads,
                     peers::Answer::json(
                         pf::Value::dict({{"success", "true"}, {"data", pf::Value::dict({{"totals", c.totals}})}})));
        reappear();
        EXPECT_EQ(badge(), c.shown) << c.totals.description();
    }
    server.route(
        "GET", route, peers::RouteEffect::Reads,
        peers::Answer::json(pf::Value::dict({{"success", "true"}, {"data", pf::Value::dict({{"totals", 5}})}})));
    // Puts a 5 on the badge first. The last case of the loop left "0" there, so without this step
    // the failure below could not be told from an unchanged badge.
    reappear();
    server.fail("GET", route, peers::Fault::closeConnection());
    reappear();
    // A failed read shows "0", not the empty badge of the signed-out tab.
    EXPECT_EQ(badge(), "0") << "a \"fail\" answer";
}

TEST_F(MeTabTest, BalancesShowTheLatestGoodAnswerAndOpenTheAccountScreen) {
    signIn();
    const std::string route = "/vudadedUza/rest/user/accountInfo/{unifiedUserId}";
    // The answer leaves one balance out and mixes types: the string "12" shows as "12.0", the
    // missing points as "0.0" and the number 3.0 as "3".
    server.route("GET", route, peers::RouteEffect::Reads,
                 peers::Answer::json(pf::Value::dict(
                     {{"success", "true"},
                      {"data", pf::Value::dict({{"lb", pf::Value::dict({{"balance", "12"}})}, {"yhj", 3.0}})}})));
    openMeTab();
    settleNetwork();
    EXPECT_THAT(balances(), ElementsAre("12.0", "0.0", "3"));

    // A refusal that carries data keeps the previous balances; one without data changes nothing.
    server.route("GET", route, peers::RouteEffect::Reads,
                 peers::Answer::json(pf::Value::dict({{"success", "false"}, {"data", pf::Value::dict({{"yhj", 9}})}})));
    reappear();
    // The refused answer carried 9 coupons; the 3 of the last good answer must still show.
    EXPECT_THAT(balances(), ElementsAre("12.0", "0.0", "3"));

    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("积分")));
    finishAnimations();
    auto account = std::dynamic_pointer_cast<pf::PlaceholderViewController>(meNav()->topViewController());
    ASSERT_TRUE(account);
    EXPECT_EQ(account->standsFor(), "QVKAccountViewController");
    // The placeholder records the values set on it by key. The points button passes index 2.
    EXPECT_EQ(account->recordedValues().find("index")->str(), "2");
    // The refused answer had no "lb" entry, so finding "12" here shows that the account screen is
    // handed the last good data.
    EXPECT_EQ((*account->recordedValues().find("dataDict"))["lb"]["balance"], "12");
}

TEST_F(MeTabTest, SignedInRowsOpenTheirScreensTheMessageCentreWithoutAnimation) {
    signIn();
    openMeTab();
    settleNetwork();
    struct Row {
        pf::NSIndexPath row;
        const char* opens;
        bool animated;
    } rows[] = {{{0, 0}, "QVKmyselfController", true},
                {{1, 0}, "QVKTotalMessageViewController", false},
                {{1, 1}, "QVKMyAskRecordCOntrollerViewController", true},
                {{1, 2}, "QVKEditQuickAskViewController", true},
                {{1, 3}, "QVKShopCarViewController", true},
                {{2, 0}, "QVKArticalCollectViewController", true},
                {{3, 0}, "QVKSettingController", true}};
    for (const Row& r : rows) {
        ASSERT_TRUE(pf::UIEvents::selectRow(table(), r.row)) << r.row.description();
        auto shown = meNav()->topViewController();
        EXPECT_TRUE(shown->isKindOfClass(r.opens)) << r.row.description();
        // Read before finishAnimations(), because an animated push is still in the Appearing state
        // only until then. {1, 0} is the one row expected to have finished at once.
        EXPECT_EQ(shown->appearance() == pf::UIViewController::Appearance::Appearing, r.animated) << r.opens;
        finishAnimations();
        meNav()->popToRootViewControllerAnimated(false);
    }
    EXPECT_FALSE(me()->hidesBottomBarWhenPushed()) << "no login was needed";
}

// The masked text is up to three leading characters, five stars, then the rest from the tenth
// character on. Nine characters leave no tail ("123*****"), and two give a shorter head
// ("12*****"). The Chinese name shows that characters count, not bytes: its eleven characters end
// in 长啊, the tenth and eleventh. The function is static, so no fixture is needed.
TEST(MaskedAccountTest, ShowsTheHeadAndTheTailFromTheTenthCharacter) {
    struct Case {
        const char *account, *shown;
    } cases[] = {{"13812345678", "138*****78"},
                 {"1381234567890", "138*****7890"},
                 {"123456789", "123*****"},
                 {"12", "12*****"},
                 {"王小明的账号名字很长啊", "王小明*****长啊"}};
    for (const Case& c : cases) EXPECT_EQ(qv::QVKPersonalCenterTableViewCell::maskedAccount(c.account), c.shown);
}

}  // namespace
