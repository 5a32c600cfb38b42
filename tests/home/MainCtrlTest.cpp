// The home screen against the product server's stand-in: its loads, the
// unread badge, where every tile, row and bar button leads, and the bar
// picture's cache.
#include <gtest/gtest.h>

#include "core/AllMethod.h"
#include "core/QVKWebViewCtrl.h"
#include "home/FZViewItem.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/ImageCarouselView.h"
#include "platform/sdk/SQLiteDatabase.h"
#include "platform/ui/PlaceholderViewController.h"
#include "tests/home/HomeTest.h"

using peers::RecordedRequest;
using pf::Value;

namespace {

// The helpers look views up by picture name among what is on the window now, so a control must be
// in view before it is tapped. The tests therefore return home with back() between taps. The
// server, the navigation stack and the sign-in state come from HomeTest.
class MainCtrlTest : public qvtest::HomeTest {
protected:
    // A tile's picture, the page it is on in view.
    static std::shared_ptr<pf::UIView> tileIcon(const std::string& title) {
        // A title that is on no tile gives null here.
        auto t = tile(title);
        if (!t) return nullptr;
        // The grid has eight tiles to a page and each page is 320 points wide. The division is on
        // integers and comes before the cast, so the tile at index 9 gives 9 / 8 = 1 and an offset
        // of 320, while index 7 stays at 0.
        grid()->setContentOffset({320.0 * static_cast<double>(t->index() / 8), 0});
        return pf::viewWithPicture(t->model()["imageName"].str());
    }
    static std::shared_ptr<pf::UIView> searchButton() { return pf::viewWithPicture("search.png"); }
    // Back home, once the screen on top has had its answers (the hospital
    // finder's overlay stays up until its list comes).
    void back() {
        settleNetwork();
        // The pop is not animated, so the stack is at its root at once and settle() has just the
        // reappearance of home left to carry out.
        nav_->popToRootViewControllerAnimated(false);
        pf::UIEvents::settle();
    }
};

TEST_F(MainCtrlTest, LoadSendsTheThreeEncryptedGetsAndTheBadgeOnEveryAppearance) {
    openHome();
    // Three loads and the badge request make four.
    settleRequests(4);
    for (const char* path :
         {"/vudadedUza/rest/doctorSearch/getIndexInfo/APP002/APP003", "/vudadedUza/rest/advertise/getAdvertise/APP004",
          "/vudadedUza/rest/advertise/getAdvertise/APP001"}) {
        // The size is asserted before r[0] is read, so a missing request fails the test instead of
        // indexing an empty list.
        auto r = requestsTo(path);
        ASSERT_EQ(r.size(), 1u) << path;
        EXPECT_TRUE(r[0].pathWasEncrypted);
        EXPECT_EQ(r[0].header("duvededkey"), "");
    }
    auto badge = requestsTo("/duveded/zorvApi/message/messageList/1/1");
    ASSERT_EQ(badge.size(), 1u);
    EXPECT_FALSE(badge[0].pathWasEncrypted);
    // The badge request is the reverse of the three loads: its path goes in the clear and it
    // carries the key header, which they leave empty.
    EXPECT_EQ(badge[0].header("duvededkey"), "1");
    // The parameters are compared as raw text, so the order of the keys, the indentation and the
    // numbers sent as strings are all part of what is checked.
    EXPECT_EQ(qvtest::queryItem(badge[0], "params"),
              "{\n  \"status\" : \"0\",\n  \"user_id\" : \"10001\",\n  \"enable\" : \"0\"\n}");

    pf::UIEvents::tap(searchButton());
    back();
    // Requests are not cleared in between, so this total includes the four of the first load. What
    // counts afterwards is the second badge request, sent because home appeared again.
    settleRequests(6);
    EXPECT_EQ(requestsTo("/duveded/zorvApi/message/messageList/1/1").size(), 2u);
}

TEST_F(MainCtrlTest, SignedOutSendsNoBadgeRequest) {
    // Signing out has to come before the screen is opened, since the badge request goes out as
    // home appears.
    signOut();
    openHome();
    settleRequests(3);
    // Waiting for three requests alone would let the check pass before a wrongly sent badge
    // request had arrived. Letting the network go quiet first closes that gap.
    settleNetwork();
    EXPECT_TRUE(requestsTo("/duveded/zorvApi").empty());
}

TEST_F(MainCtrlTest, BadgeShowsTheCountUpToNinetyNine) {
    struct Case {
        Value totals;
        bool shown;
        const char* text;
    };
    // The cases sit on both sides of the limit: 99 shows as it is, 100 and 150 both show as 99. A
    // total sent as a string counts like a number, and a zero or absent total shows no badge.
    for (const Case& c : {Case{150, true, "99"}, Case{100, true, "99"}, Case{99, true, "99"}, Case{"7", true, "7"},
                          Case{0, false, ""}, Case{Value(), false, ""}}) {
        Value data = Value::dict();
        // A nil total leaves the key out of the answer altogether, which is a different input from
        // a total of 0.
        if (!c.totals.isNil()) data.setObject(c.totals, "totals");
        server.route("GET", "/duveded/zorvApi/message/messageList/{size}/{page}", peers::RouteEffect::Reads,
                     qvtest::ok(data));
        // Requests of the previous round's screen must have ended before the log is cleared. A
        // late one would count towards the four awaited below, and the badge could then be read
        // too early.
        settleNetwork();
        server.clearRequests();
        openHome();
        settleRequests(4);
        EXPECT_EQ(!badge().empty(), c.shown) << c.totals.description();
        EXPECT_EQ(badge(), c.text) << c.totals.description();
        server.clearRequests();
    }
}

TEST_F(MainCtrlTest, RoutingOfTilesRowsAndButtons) {
    const std::vector<std::pair<const char*, const char*>> tiles = {{"快咨询", "QVKQuickAskViewController"},
                                                                    {"找医生", "QVKSearchDoctorTableViewController"},
                                                                    {"挂号", "QVKHostipalCtrl"},
                                                                    {"去买药", "QVKToBuyController"},
                                                                    {"自诊", "QWZDiagnoseCtrl"},
                                                                    {"健康资讯", "QVKEInfomationViewController"},
                                                                    {"健康评估", "QVKhealthAssessViewController"},
                                                                    {"找药店", "QVKFindDrugStoreViewController"},
                                                                    {"找医院", "QVKFindHosViewController"},
                                                                    {"查疾病", "QVKCheckDeaseViewController"}};
    for (bool signedIn : {false, true}) {
        if (!signedIn) signOut();
        else signIn();
        openHome();
        settleNetwork();
        for (const auto& [title, screen] : tiles) {
            ASSERT_TRUE(pf::UIEvents::tap(tileIcon(title))) << title;
            // The comparison with 挂号 belongs to the condition, as || binds tighter than ?:. Signed
            // out, 挂号 still opens QVKHostipalCtrl while 找医生 leads to QVKLoginCtrl; signed in, each
            // tile leads to its own screen.
            std::string want = signedIn || std::string(title) == "挂号" ? screen : "QVKLoginCtrl";
            EXPECT_EQ(topName(), want) << title;
            if (signedIn && std::string(title) == "去买药") {
                EXPECT_EQ(top()->title(), "去买药");
            }
            // The next tile can be found and tapped just when home is on top again.
            back();
        }
        for (int row = 0; row < 2; ++row) {
            pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(row, 1));
            EXPECT_EQ(topName(),
                      signedIn ? (row == 0 ? "QVKMyAskRecordCOntrollerViewController" : "QVKPatientFormsViewController")
                               : "QVKLoginCtrl");
            back();
        }
        pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(1, 2));
        EXPECT_EQ(topName(), signedIn ? "QVKDoctorInfomationController" : "QVKLoginCtrl");
        back();
        pf::UIEvents::tap(pf::viewWithPicture("icon_nav_message"));
        EXPECT_EQ(topName(), signedIn ? "QVKTotalMessageViewController" : "QVKLoginCtrl");
        back();
        pf::UIEvents::tap(searchButton());
        EXPECT_EQ(topName(), signedIn ? "QVKSearchViewController" : "QVKLoginCtrl");
        back();
    }
    // A tile whose title is no screen's opens nothing.
    home->addButtonAction(Value::dict({{"title", "华夏银行"}, {"imageName", "查疾病"}}));
    // The picture is named after 查疾病, a title that does open a screen, so staying on home shows
    // that the title decides and not the picture. The tile must have been added first, because the
    // result of the lookup is dereferenced.
    home->pushDetail(*tile("华夏银行"));
    EXPECT_EQ(top(), home);
}

TEST_F(MainCtrlTest, CarouselOpensItsTargetsWithoutSignIn) {
    signOut();
    // The target decides first: "A" means the ad's own address, while the lower-case "a" and the
    // empty target lead to the search. The last ad has the right target but a file address.
    serveAds("APP001", Value::array({Value::dict({{"target", "A"}, {"url", "https://example.org/a"}}),
                                     Value::dict({{"target", "a"}, {"url", "https://example.org/b"}}),
                                     Value::dict({{"target", ""}}),
                                     Value::dict({{"target", "A"}, {"url", "file:///etc/passwd"}})}));
    openHome();
    auto carousel = [] { return pf::visibleViewOfClass<pf::ImageCarouselView>(); };
    // None of the ads names a picture, yet each one takes a place in the carousel, so the indexes
    // below are those of the served array.
    until([&] { return carousel() && carousel()->imageURLStringsGroup().size() == 4; }, "the ads");
    carousel()->selectItemAtIndex(0);
    auto web = std::dynamic_pointer_cast<qv::QVKWebViewCtrl>(top());
    ASSERT_TRUE(web);
    back();
    for (int i : {1, 2}) {
        carousel()->selectItemAtIndex(i);
        EXPECT_EQ(topName(), "QVKSearchCtrl") << i;
        back();
    }
    // Only a web address opens in the web screen.
    carousel()->selectItemAtIndex(3);
    EXPECT_EQ(top(), home);
}

TEST_F(MainCtrlTest, BarPictureIsFetchedOnceAndThenComesFromTheCache) {
    auto picture = pf::readFile(pf::resourcePath("images/back_up.png"));
    ASSERT_TRUE(picture);
    server.route("GET", "/peers/pictures/{name}", peers::RouteEffect::Reads, [&](const RecordedRequest&) {
        peers::Answer a = peers::Answer::text(*picture);
        a.contentType = "image/png";
        // The picture is answered as plain bytes, outside the encryption used for the data
        // requests.
        a.cipher = peers::Answer::Cipher::Never;
        return a;
    });
    // The description stays the same for any picture given, and it is the name under which the
    // cache row is stored. Two calls with different pictures thus give one name with two
    // addresses.
    auto ad = [&](const std::string& picture) {
        return Value::array(
            {Value::dict({{"adver_desc", "首页导航栏"},
                          {"upload_attachment_url", server.baseURL() + "/peers/pictures/" + picture}})});
    };
    serveAds("APP004", ad("one.png"));
    openHome();
    until([&] { return nav_->navigationBar()->backgroundImageForBarMetrics(pf::UIBarMetrics::Default) != nullptr; },
          "the bar picture");
    EXPECT_EQ(requestsTo("/peers/pictures/one.png").size(), 1u);
    pf::SQLiteDatabase db(pf::joinPath(qv::AllMethod::applicationDocumentsDirectory(), "QVKMain.db"));
    ASSERT_TRUE(db.open(false));
    // The row is awaited separately, because the picture on the bar does not prove that the
    // database write has finished.
    until([&] { return db.executeQuery("select name from TBL_NAV_IMAGE").count() == 1; }, "the cached row");
    EXPECT_EQ(db.executeQuery("select name from TBL_NAV_IMAGE")[0]["name"], "首页导航栏");
    EXPECT_TRUE(alertMessages().empty());

    // Next launch: the same name with a new address.
    serveAds("APP004", ad("two.png"));
    openHome();
    until([&] { return nav_->navigationBar()->backgroundImageForBarMetrics(pf::UIBarMetrics::Default) != nullptr; },
          "the cached picture");
    // An empty list proves something just after the network is quiet. The cached row matches by
    // name, so two.png is not asked for although the address changed, and the table still holds
    // one row.
    settleNetwork();
    EXPECT_TRUE(requestsTo("/peers/pictures/two.png").empty());
    EXPECT_EQ(db.executeQuery("select name from TBL_NAV_IMAGE").count(), 1u);
}

}  // namespace
