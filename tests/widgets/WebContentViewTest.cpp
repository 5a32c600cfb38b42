// The HTML content view: the page it builds around a fragment or a whole
// document, the column of header, page and footer, links that leave or stay,
// the shared styles and the cache of views loaded ahead.
#include <gmock/gmock.h>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ScreenTest.h"
#include "widgets/WebContentView.h"

using namespace pf;
using namespace qv;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Answers link questions with a preset verdict, and records the addresses asked about and the
// number of finished loads.
struct Reader : WebContentViewDelegate {
    bool allow = true;
    std::vector<std::string> asked;
    int loads = 0;
    void webContentViewDidFinishLoad(WebContentView&) override { ++loads; }
    bool webContentViewShouldOpenURL(WebContentView&, const std::string& url) override {
        asked.push_back(url);
        return allow;
    }
};

// Puts one content view, 320 by 504, on screen with a recording delegate. Shared styles and the
// cache are static and outlive a single test, so set-up resets both.
class WebContentViewTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    // Created in SetUp and not here, because a member initialiser would run before the
    // notification centre is replaced.
    std::shared_ptr<WebContentView> content;
    std::shared_ptr<Reader> reader = std::make_shared<Reader>();

    void SetUp() override {
        ScreenTest::SetUp();  // a fresh notification centre, so views come after it
        WebContentView::setSharedStyles(std::nullopt);
        content = std::make_shared<WebContentView>(CGRectMake(0, 64, 320, 504));
        WebContentView::clearCache();
        show(root);
        root->view()->addSubview(content);
        content->setDelegate(reader);
    }
    void TearDown() override {
        // The cache would otherwise carry views from this test into the next one.
        WebContentView::clearCache();
        ScreenTest::TearDown();
    }
    // Reads the styles at the time of the call, so the expectation follows any change of the
    // shared styles.
    std::string styleElement() const { return "<style type='text/css'>" + content->allStyles() + "</style>"; }
};

// Content with a head of its own keeps its markup and gets the style element just before the
// closing head tag; anything else is wrapped in a new page.
TEST_F(WebContentViewTest, AFragmentIsWrappedAndADocumentGetsTheStylesBeforeItsHeadCloses) {
    const std::string defaults =
        "* { -webkit-text-size-adjust: none; -webkit-touch-callout: none; }"
        "body { font: 17px Helvetica; margin: 0; padding: 5px; }h1 { font-size: 19px; }h2 { font-size: 18px; }"
        "p, h1 { padding: 0; margin: 0 0 10px 0; }";
    EXPECT_EQ(WebContentView::defaultStyles(), defaults);
    EXPECT_EQ(content->allStyles(), defaults + " ") << "no shared styles: one empty line";

    content->setContent("<p>多喝水</p>");
    EXPECT_EQ(content->webView()->html(), "<!DOCTYPE html><html>                    <head>" + styleElement() +
                                              "</head><body><p>多喝水</p></body></html>");
    EXPECT_EQ(content->webView()->url(), "about:blank") << "a neutral base address";

    content->setContent("<html><head><title>t</title></head><body>x</body></html>");
    EXPECT_EQ(content->webView()->html(),
              "<html><head><title>t</title>" + styleElement() + "</head><body>x</body></html>");
    // The closing tag is found whatever its case, but written back in lower case, so the result
    // mixes HEAD and /head.
    content->setContent("<HTML><HEAD></HEAD><BODY>x</BODY></HTML>");
    EXPECT_EQ(content->webView()->html(), "<HTML><HEAD>" + styleElement() + "</head><BODY>x</BODY></HTML>");

    // Shared styles reach every page, double quotes as apostrophes.
    auto other = std::make_shared<WebContentView>(CGRectMake(0, 0, 320, 100));
    // A second view with content, never added to the window, shows that the update reaches views
    // that are not on screen.
    other->setContent("<p>b</p>");
    int posts = 0;
    NSNotificationCenter::defaultCenter().addObserver(&posts, WebContentViewDefaultStylesUpdatedNotification,
                                                      [&](const NSNotification&) { ++posts; });
    // The line break in the styles becomes a space and the double quotes become apostrophes, as
    // the expectation below spells out. Setting the same value twice must count as one change.
    WebContentView::setSharedStyles("p { font-family: \"PingFang\"; }\nimg { width: 100%; }");
    WebContentView::setSharedStyles("p { font-family: \"PingFang\"; }\nimg { width: 100%; }");
    EXPECT_EQ(posts, 1) << "the same value again posts nothing";
    // No run loop turn comes between the change and this check, so the loaded pages must be
    // rebuilt at once.
    EXPECT_THAT(content->webView()->html(),
                HasSubstr(defaults + " p { font-family: 'PingFang'; } img { width: 100%; }"));
    EXPECT_THAT(other->webView()->html(), HasSubstr("'PingFang'"));
    // The observer block refers to the local counter, so it has to be removed before the counter
    // goes out of scope.
    NSNotificationCenter::defaultCenter().removeObserver(&posts);
}

TEST_F(WebContentViewTest, HeaderPageAndFooterScrollAsOneColumn) {
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, 100, 80));
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, 100, 40));
    content->setHeaderView(header);
    content->setFooterView(footer);
    content->setContent("<p>正文</p>");
    RunLoop::main().drain();  // the page finishes loading
    // The first script defines the function and the last one calls it; the width limit for images
    // is the view's own width of 320.
    EXPECT_THAT(content->webView()->evaluatedScripts().back(), "ResizeImages();");
    EXPECT_THAT(content->webView()->evaluatedScripts().front(), HasSubstr("function ResizeImages()"));
    EXPECT_THAT(content->webView()->evaluatedScripts().front(), HasSubstr("var maxwidth = 320;"));

    // The height is set by hand, and the column is laid out again only when sizeContentToFit is
    // called.
    content->webView()->setDocumentHeight(500);  // as the page engine lays it out
    content->sizeContentToFit();
    // Header and footer are stretched from 100 to the full 320 points and keep their heights. The
    // page starts 5 points below the header, at 85, and the footer follows directly at 85 + 500 =
    // 585. The content height is the plain sum 80 + 500 + 40 = 620.
    EXPECT_EQ(header->frame(), CGRectMake(0, 0, 320, 80));
    EXPECT_EQ(content->webView()->frame(), CGRectMake(0, 85, 320, 500));
    EXPECT_EQ(footer->frame(), CGRectMake(0, 585, 320, 40));
    EXPECT_EQ(content->scrollView()->contentSize(), CGSizeMake(320, 620)) << "the 5-point gap is not counted";
    EXPECT_FALSE(content->webView()->scrollView()->isScrollEnabled()) << "only the outer view scrolls";

    // Draining the loop finished the page but not the delayed report, so the delegate has heard
    // nothing yet.
    EXPECT_EQ(reader->loads, 0);
    RunLoop::main().advance(0.21);
    EXPECT_EQ(reader->loads, 1) << "told 0.2 s after the load";

    content->flashScrollIndicators();
    RunLoop::main().advance(0.11);
    EXPECT_EQ(content->scrollView()->indicatorFlashCount_forTesting(), 1) << "620 points of content in 504";

    // An empty frame is raised to one point each way, for the view and its page alike.
    auto tiny = std::make_shared<WebContentView>(CGRectZero);
    EXPECT_EQ(tiny->bounds().size, CGSizeMake(1, 1));
    EXPECT_EQ(tiny->webView()->frame(), CGRectMake(0, 0, 1, 1));
}

// Two conditions must hold before an address is opened: the delegate agrees, and the scheme is
// http, https or tel. The delegate comes first, so it also hears of addresses that are then
// dropped.
TEST_F(WebContentViewTest, ALinkLeavesOnlyWithConsentAndOnlyForTheWebOrThePhone) {
    content->setContent("<a href='http://a.example/x'>x</a>");
    RunLoop::main().drain();
    std::string page = content->webView()->html();
    // Fetches the list anew at each call, so later checks see the addresses opened since.
    auto opened = [] { return UIApplication::sharedApplication()->openedURLs(); };

    reader->allow = false;
    EXPECT_FALSE(content->webView()->clickLink("http://a.example/x"));
    EXPECT_TRUE(opened().empty()) << "refused: nothing happens";

    reader->allow = true;
    content->webView()->clickLink("http://a.example/x");
    content->webView()->submitForm("https://b.example/form");
    content->webView()->clickLink("tel:4008001234");
    content->webView()->clickLink("file:///etc/passwd");
    content->webView()->clickLink("javascript:alert(1)");
    content->webView()->clickLink("weixin://dl/chat");
    EXPECT_THAT(opened(), ElementsAre("http://a.example/x", "https://b.example/form", "tel:4008001234"));
    // One refused click plus the six requests after it, a submitted form included.
    EXPECT_EQ(reader->asked.size(), 7u) << "the delegate is asked about every link";
    EXPECT_EQ(content->webView()->html(), page) << "the page itself never follows";
    EXPECT_FALSE(content->isLoading());
}

// The cache holds ten views. Preloading 0 to 10 drops 0, and preloading 5 again finds it present
// and adds nothing; a second entry for it would have pushed out 1 as well.
TEST_F(WebContentViewTest, ViewsLoadedAheadAreReusedAndDroppedOldestFirst) {
    for (int i = 0; i < 11; ++i) WebContentView::preloadContent("<p>" + std::to_string(i) + "</p>");
    WebContentView::preloadContent("<p>5</p>");
    ASSERT_EQ(WebContentView::cachedViews().size(), 10u);
    EXPECT_EQ(WebContentView::cachedViews().front()->content(), "<p>1</p>") << "the eleventh dropped the first";
    EXPECT_FALSE(WebContentView::cachedViewForContent("<p>0</p>"));

    // Lets the preloaded pages finish loading before one of them is taken over.
    RunLoop::main().drain();
    auto cached = WebContentView::cachedViewForContent("<p>3</p>");
    ASSERT_TRUE(cached);
    auto page = cached->webView();
    // Gives up the test's hold on the cached view; the separate pointer keeps its page alive for
    // the comparison.
    cached.reset();
    content->setContent("<p>3</p>");
    EXPECT_EQ(content->webView(), page) << "the page already loaded there";
    // The web view itself moves into the visible view's scroll view, so the HTML need not be
    // loaded again.
    EXPECT_EQ(page->superview(), content->scrollView());

    // Memory warnings empty the cache once the application has launched.
    WebContentView::load();
    UIApplication::sharedApplication()->receiveMemoryWarning();
    // The first warning comes before the launch notification and must leave all ten entries; the
    // count also shows that taking over page 3 did not shrink the cache.
    EXPECT_EQ(WebContentView::cachedViews().size(), 10u);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidFinishLaunchingNotification);
    UIApplication::sharedApplication()->receiveMemoryWarning();
    EXPECT_TRUE(WebContentView::cachedViews().empty());
}

}  // namespace
