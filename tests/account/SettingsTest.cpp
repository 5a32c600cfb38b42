// Settings: dialling and rating, the disclaimer and about pages, the cache
// count and clearing, and log-out.
#include <gmock/gmock.h>

#include <filesystem>

#include "account/QVKSettingController.h"
#include "account/QVKUserViewController.h"
#include "account/QWZAbout.h"
#include "account/QWZAboutViewController.h"
#include "core/CallServiceSubAccount.h"
#include "core/SignedInUserRecord.h"
#include "core/UserSecrets.h"
#include "platform/foundation/Files.h"
#include "platform/ui/ViewFinders.h"
#include "tests/account/AccountTestSupport.h"

using namespace accounttest;
using ::testing::ElementsAre;

namespace {

// Drives the settings screen by taps and row selections and reads the results from the opened
// URLs, the alert log, the stored defaults and the files on disk. The cache helpers work on the
// app's own caches folder, so a count includes whatever the same test put there earlier.
class SettingsTest : public AccountTest {
protected:
    // Reaches the settings from a fresh sign-in by row {3, 0} of the me tab. The animations must
    // end before the top screen is read. The cast gives null when another kind of screen is on
    // top, so callers assert the result. The row check is an EXPECT because gtest's ASSERT macros
    // do not compile in a function that returns a value.
    std::shared_ptr<qv::QVKSettingController> openSettings() {
        signIn();
        openMeTab();
        EXPECT_TRUE(pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), {3, 0}));
        finishAnimations();
        settleNetwork();
        return top<qv::QVKSettingController>();
    }
    static void makeCaches(const std::vector<std::string>& entries) {
        // An entry ending in a slash becomes a folder, any other a small file. Paths are relative
        // to the caches folder, and callers name a folder before the files inside it.
        for (const auto& e : entries) {
            std::string path = pf::joinPath(pf::Home::caches(), e);
            if (pf::hasSuffix(e, "/")) pf::createDirectories(path);
            else pf::writeFileAtomically(path, "cached");
        }
    }
    // Counts entries at every depth, folders included: "images/" with "images/a.png" adds two.
    static std::size_t cacheEntries() { return pf::subpathsOfDirectory(pf::Home::caches()).size(); }
};

TEST_F(SettingsTest, TheRowsDialRateAndOpenTheDisclaimerAndAbout) {
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->title(), "设置");
    EXPECT_TRUE(tabs()->isTabBarHidden());
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_TRUE(table);
    ASSERT_TRUE(pf::UIEvents::tapText("Qelvora客服"));
    ASSERT_TRUE(pf::UIEvents::tapText("为Qelvora打分"));
    // ElementsAre checks number and order as well as content: two taps, two URLs, the dialling one
    // first.
    EXPECT_THAT(app()->openedURLs(),
                ElementsAre("telprompt://4001234567",
                            "https://apps.qelvora.example/cn/app/qelvora/id1000000001?l=zh&ls=1&mt=8"));
    EXPECT_FALSE(table->indexPathForSelectedRow()) << "rows are deselected";

    ASSERT_TRUE(pf::UIEvents::tapText("申明"));
    finishAnimations();
    auto disclaimer = top<qv::QWZAbout>();
    ASSERT_TRUE(disclaimer);
    EXPECT_EQ(disclaimer->title(), "免责声明");
    auto page = pf::visibleViewOfClass<pf::UIWebView>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), pf::fileURLWithPath(pf::resourcePath("about.html")));
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("document.title"), "免责声明");
    // Popped without animation, so the settings rows are back for the next tap.
    meNav()->popViewControllerAnimated(false);

    ASSERT_TRUE(pf::UIEvents::tapText("关于我们"));
    finishAnimations();
    auto about = top<qv::QWZAboutViewController>();
    ASSERT_TRUE(about);
    EXPECT_NE(pf::Inspector::viewWithText("v1.0"), nullptr);
    EXPECT_NE(pf::Inspector::viewWithText("4001-234-567"), nullptr);
    // The page the screen is written on, the version line at its foot.
    auto area = std::dynamic_pointer_cast<pf::UIScrollView>(about->view()->subviews().front());
    ASSERT_TRUE(area);
    EXPECT_EQ(area->contentSize(), (pf::CGSize{320, 700}));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("客服电话")));
    // The number is shown with dashes but dialled without them. The list still holds the two URLs
    // from the settings rows, so back() picks the one from this tap.
    EXPECT_EQ(app()->openedURLs().back(), "telprompt://4001234567");
}

TEST_F(SettingsTest, TheCacheCountLeavesOneEntryOutAndClearingEmptiesTheFolder) {
    auto settings = openSettings();
    // One entry on disk counts as 1 - 1 = 0, so the screen reports no cache and the file stays
    // where it is.
    makeCaches({"only.png"});
    ASSERT_TRUE(pf::UIEvents::tapText("清理存储空间"));
    ASSERT_TRUE(answerAlert(1));
    EXPECT_EQ(alertMessages().back(), "暂时没有缓存");
    EXPECT_EQ(cacheEntries(), 1u);

    // With only.png still there, this makes five entries: only.png, images, images/a.png, b.db and
    // c.tmp. The message therefore says 4.
    makeCaches({"images/", "images/a.png", "b.db", "c.tmp"});
    ASSERT_TRUE(pf::UIEvents::tapText("清理存储空间"));
    ASSERT_TRUE(answerAlert(2, "取消"));
    EXPECT_EQ(pf::Inspector::alertLog()[1]["title"], "提示");
    EXPECT_EQ(alertMessages().back(), "缓存文件为4个.确定要清除缓存吗？");
    EXPECT_EQ(cacheEntries(), 5u) << "取消 leaves every file";

    // A link inside the caches goes; what it points to, outside, stays.
    std::string outside = pf::makeTemporaryDirectory("qv-outside");
    pf::writeFileAtomically(pf::joinPath(outside, "keep.txt"), "keep");
    // The first argument is the target, the second the link made inside the caches. A clearing
    // that followed the link would delete keep.txt, which is looked for afterwards.
    std::filesystem::create_directory_symlink(outside, pf::joinPath(pf::Home::caches(), "link"));
    ASSERT_TRUE(pf::UIEvents::tapText("清理存储空间"));
    ASSERT_TRUE(answerAlert(3));
    // Confirming the third alert starts the clearing, whose result comes as a fourth. Without the
    // wait the last message could still be the question.
    ASSERT_TRUE(qvtest::waitFor([] { return pf::Inspector::alertLog().size() == 4; }));
    EXPECT_EQ(alertMessages().back(), "清理成功");
    EXPECT_EQ(cacheEntries(), 0u);
    EXPECT_TRUE(pf::fileExists(pf::joinPath(outside, "keep.txt")));
    pf::removeItem(outside);
    EXPECT_EQ(top<qv::QVKSettingController>(), settings);
}

// The demo user's balances and unread count on the me tab, a whole record,
// a hospital card, recent searches and a voice recording on the device;
// the tab's next answers held up by the server until after the sign-out.
TEST_F(SettingsTest, LogOutLeavesNothingOfTheUserOnTheMeTabOrOnTheDevice) {
    signIn();
    openMeTab();
    settleNetwork();
    // Values other than zero come first: the zeros expected after the sign-out prove a reset only
    // if something else was shown before.
    EXPECT_EQ(textBeside("Qel币"), "12.0");
    EXPECT_EQ(textBeside("积分"), "35.0");
    EXPECT_EQ(textBeside("优惠券"), "3");
    EXPECT_EQ(textBeside("消息"), "3");

    qv::SignedInUserRecord::storeLoginAnswer(pf::Value::dict({{"id", "10001"},
                                                              {"unifiedUserId", "U10001"},
                                                              {"name", "王小明"},
                                                              {"telephone", "13800000000"},
                                                              {"genderCode", "1"},
                                                              {"birthDate", "1991-01-01"},
                                                              {"identityCardValue", "x"},
                                                              {"maritalCode", "0"}}),
                                             "13800000000", "123456", qv::SignedInUserRecord::Login::SMSCode);
    defaults().setObject(pf::Value("问题"), "ziXun");
    defaults().setObject(pf::Value::dict({{"voipAccount", "8001"}, {"voipPwd", "pw"}, {"subToken", "tk"}}),
                         "voip_subaccount");
    ASSERT_EQ(qv::CallServiceSubAccount::storedSubAccount()["voipPwd"], "pw");  // its secrets to the secure store
    const pf::Value card = pf::Value::dict({{"patientName", "张三"}, {"patientCard", "600001234"}});
    defaults().setObject(card, "patient");
    defaults().setObject(pf::Value::array({card}), "patientCardInfo");
    for (const char* key : {"band_phone", "band_id", "band_name"}) defaults().setObject(pf::Value("x"), key);
    defaults().setObject(pf::Value::array({"阿莫西林"}), "recentArr");
    const pf::Value hospital = pf::Value::dict({{"hospitalId", "H001"}, {"internet", "http://h/"}});
    defaults().setObject(hospital, "hostipal");
    defaults().setObject(hospital["internet"], "world_web_url");
    defaults().setObject(pf::Value("青禾"), "city");
    const std::string voice = pf::joinPath(pf::Home::documents(), "MySound.mp3");
    pf::writeFileAtomically(voice, "voice");
    // Three entries, the folder itself being one; after the cancelled sign-out the count must
    // still be 3.
    makeCaches({"a.png", "dir/", "dir/b.png"});

    // A screen left open on another tab, and answers for the user that come
    // only after the sign-out.
    auto homeNav = std::dynamic_pointer_cast<pf::UINavigationController>(tabs()->viewControllers()[0]);
    // Without this extra screen, the later check that the first tab is at its root would pass even
    // if signing out never touched that tab.
    homeNav->pushViewController(std::make_shared<pf::UIViewController>(), false);
    // Both stalls must be in place before the me tab appears again, since its return sends the
    // reads that are to hang.
    server.fail("GET", "/vudadedUza/rest/user/accountInfo/{id}", peers::Fault::stall());
    server.fail("GET", "/duveded/zorvApi/message/messageList/{pageSize}/{pageNo}", peers::Fault::stall());
    // Covering and uncovering the me tab makes it ask again, which gives the second accountInfo
    // request counted at the end.
    meNav()->pushViewController(std::make_shared<pf::UIViewController>(), false);
    meNav()->popViewControllerAnimated(false);
    // The settings are opened by hand here: openSettings() would sign in again and settle the
    // network while answers are being held back.
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {3, 0}));
    finishAnimations();

    // The button is wider than the screen; above it, the row takes no tap.
    ASSERT_TRUE(pf::UIEvents::tapAt({160, 64 + 5 * 45.5 + 1.5}));
    EXPECT_TRUE(pf::Inspector::alertLog().empty());
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("退出登录")));
    ASSERT_TRUE(answerAlert(1, "取消"));
    EXPECT_EQ(pf::Inspector::alertLog()[0]["title"], "退出登录");
    EXPECT_EQ(alertMessages().back(), "点击退出登录后,会清除缓存信息");
    // Cancelling must leave both the stored user and the caches as they were.
    EXPECT_EQ(defaults().objectForKey("qwz_id"), "10001");
    EXPECT_EQ(cacheEntries(), 3u);

    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("退出登录")));
    ASSERT_TRUE(answerAlert(2, "确定退出"));
    defaults().reload();  // as the next launch finds it
    for (const char* gone :
         {"qwz_password",      "qwz_id",    "qwz_user_name", "qwz_name",        "user_id",           "user_name",
          "qwz_unifiedUserId", "ziXun",     "telephone",     "marryValue",      "identityCardValue", "qwz_telephone",
          "genderCode",        "birthDate", "user_info",     "voip_subaccount", "patient",           "patientCardInfo",
          "band_phone",        "band_id",   "band_name",     "recentArr",       "hostipal",          "world_web_url"})
        EXPECT_TRUE(defaults().objectForKey(gone).isNil()) << gone;
    // The city was stored next to the hospital but does not go with it: the hospital and its web
    // address are removed, this stays.
    EXPECT_EQ(defaults().objectForKey("city"), "青禾");
    EXPECT_TRUE(qv::UserSecrets::password().isNil());
    // Puts back an account without a password. A password left in the secure store would show up
    // again through storedSubAccount(), so nil means that store was cleared as well as the
    // defaults.
    defaults().setObject(pf::Value::dict({{"voipAccount", "8001"}}), "voip_subaccount");
    EXPECT_TRUE(qv::CallServiceSubAccount::storedSubAccount()["voipPwd"].isNil()) << "the secrets went too";
    defaults().removeObjectForKey("voip_subaccount");
    EXPECT_FALSE(pf::fileExists(voice));
    EXPECT_EQ(cacheEntries(), 0u);
    // The two are the cancelled question and the confirmed one. Unlike clearing the caches,
    // signing out adds no success message.
    EXPECT_EQ(pf::Inspector::alertLog().size(), 2u) << "no message";

    finishAnimations();
    // The held answers reach the app only now, with nobody signed in. Settling afterwards gives
    // them time to do harm, so the zeros checked below also show that late answers are ignored.
    server.releaseStalls();
    settleNetwork();
    // One read from the first opening of the tab and one from the return to it; a third would mean
    // that the tab asked again after the sign-out.
    EXPECT_EQ(requestsTo("/user/accountInfo").size(), 2u);
    EXPECT_EQ(meNav()->viewControllers().size(), 1u);
    EXPECT_EQ(homeNav->viewControllers().size(), 1u) << "every tab back at its root";
    EXPECT_FALSE(tabs()->isTabBarHidden());
    EXPECT_TRUE(top<qv::QVKUserViewController>());
    // As at a first launch: nobody's header, no balances, no badge.
    EXPECT_NE(pf::Inspector::viewWithText("设置个人信息"), nullptr);
    EXPECT_NE(pf::Inspector::viewWithText("登录账号"), nullptr);
    EXPECT_EQ(textBeside("Qel币"), "0.0");
    EXPECT_EQ(textBeside("积分"), "0.0");
    EXPECT_EQ(textBeside("优惠券"), "0");
    EXPECT_EQ(textBeside("消息"), "");
    // The row that opened the settings before now leads to the login screen, as nobody is signed
    // in.
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {3, 0}));
    finishAnimations();
    EXPECT_TRUE(meNav()->topViewController()->isKindOfClass("QVKLoginCtrl"));
}

}  // namespace
