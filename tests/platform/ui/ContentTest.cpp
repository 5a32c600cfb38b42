// Grids, controls, the web view model, placeholders for screens not built
// yet, and the inspector's picture of the screen.
#include <gmock/gmock.h>

#include "platform/foundation/Format.h"
#include "platform/foundation/SharedState.h"
#include "platform/ui/UIImage+NotFound.h"
#include "platform/ui/ViewFinders.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ElementsAre;

namespace {

using ContentTest = qvtest::ScreenTest;

// A screen that is both data source and delegate of its own grid of 90-point tiles. It notes which
// cells the grid asks for and which items it reports as selected, so the test can tell what was
// built from what merely exists in the layout.
class Grid : public UIViewController, public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    std::shared_ptr<UICollectionView> grid;
    std::vector<NSIndexPath> asked;
    std::vector<NSIndexPath> selected;
    void viewDidLoad() override {
        auto layout = std::make_shared<UICollectionViewFlowLayout>();
        layout->itemSize = {90, 90};
        layout->sectionInset = {10, 10, 10, 10};
        grid = std::make_shared<UICollectionView>(CGRectMake(0, 0, 320, 300), layout);
        // The identifier must be the one the cell callback dequeues with, and be registered before
        // the grid first asks for a cell.
        grid->registerClass<UICollectionViewCell>("tile");
        grid->setDataSource(self<Grid>());
        grid->setDelegate(self<Grid>());
        view()->addSubview(grid);
    }
    // Three to a line, 30 items make ten rows, the number the expected content height is worked
    // out from.
    std::int64_t collectionViewNumberOfItemsInSection(UICollectionView&, std::int64_t) override { return 30; }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView& cv,
                                                                               const NSIndexPath& ip) override {
        // Repeated requests are noted as well, so the size counts requests and not distinct items.
        asked.push_back(ip);
        return cv.dequeueReusableCellWithReuseIdentifier("tile", ip);
    }
    void collectionViewDidSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& ip) override {
        selected.push_back(ip);
    }
};

TEST_F(ContentTest, AFlowLayoutFillsLinesAndTheGridAsksOnlyForVisibleItems) {
    auto screen = std::make_shared<Grid>();
    show(screen);
    auto grid = screen->grid;
    // Three 90-point items share 300 points: 15 points between them.
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 0}), CGRectMake(10, 10, 90, 90));
    // Left inset 10, one item of 90 and the gap of 15 give 115.
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 1}), CGRectMake(115, 10, 90, 90));
    // The fourth item opens the second line: 10 for the inset, 90 for the first row and 10 between
    // lines give 110.
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 3}), CGRectMake(10, 110, 90, 90));
    // Top inset, ten rows, the nine gaps between them and the bottom inset: 1010 points.
    EXPECT_EQ(grid->contentSize().height, 10 + 10 * 90 + 9 * 10 + 10);
    EXPECT_EQ(screen->asked.size(), 9u) << "rows at 10, 110 and 210 show in 300 points";

    // Rows start at 10 + 100 × row, so with 600 to 900 in view row 5 ends exactly at 600 and is
    // out, and rows 6, 7 and 8 at 610, 710 and 810 are in. The first item of row 6 is 6 × 3 = 18.
    // The content allows offsets up to 1010 - 300 = 710, so 600 is within reach.
    UIEvents::scroll(grid, {0, 600});
    EXPECT_EQ(grid->indexPathsForVisibleItems().front(), (NSIndexPath{0, 18})) << "the row at 610 is the first in view";
    EXPECT_EQ(grid->visibleCells().size(), 9u);
    // Item 28 is in row 9, which starts at 910, below the part in view. A selection must therefore
    // work for an item that had no visible cell.
    ASSERT_TRUE(UIEvents::selectItem(grid, {0, 28}));
    EXPECT_THAT(screen->selected, ElementsAre(NSIndexPath{0, 28}));
}

TEST_F(ContentTest, SegmentsSwitchesAndPagesReportChanges) {
    auto root = std::make_shared<UIViewController>();
    show(root);
    auto seg = std::make_shared<UISegmentedControl>(std::vector<std::string>{"药品订单", "咨询订单", "预约订单"});
    seg->setFrame(CGRectMake(10, 100, 300, 30));
    // Set before the target is added, so this first choice cannot appear among the changes.
    seg->setSelectedSegmentIndex(0);
    // The size is given as zero on purpose: the switch brings its own 51 by 31, checked at the
    // end.
    auto sw = std::make_shared<UISwitch>(CGRectMake(10, 200, 0, 0));
    sw->setAccessibilityLabel("接收消息");
    std::vector<std::string> changes;
    seg->addTarget(
        nullptr,
        "segmentAction:", [&](auto&) { changes.push_back("segment " + std::to_string(seg->selectedSegmentIndex())); },
        UIControlEventValueChanged);
    sw->addTarget(
        nullptr, "switchChange:", [&](auto&) { changes.push_back(sw->isOn() ? "on" : "off"); },
        UIControlEventValueChanged);
    root->view()->addSubview(seg);
    root->view()->addSubview(sw);

    UIEvents::chooseSegment(seg, 2);
    UIEvents::chooseSegment(seg, 2);  // the selected one again: no change
    // A new switch is off, so one tap reports "on".
    UIEvents::tap(sw);
    EXPECT_THAT(changes, ElementsAre("segment 2", "on"));
    EXPECT_EQ(sw->frame().size, (CGSize{51, 31}));
}

// The delegate of its own web view. Each callback becomes one line in heard, with its arguments
// written in, so that order and content are compared together; refuse makes it turn down the
// requests that follow.
class Page : public UIViewController, public UIWebViewDelegate {
public:
    std::shared_ptr<UIWebView> web;
    std::vector<std::string> heard;
    bool refuse = false;
    void viewDidLoad() override {
        web = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 504));
        web->setDelegate(self<Page>());
        view()->addSubview(web);
    }
    bool webViewShouldStartLoadWithRequest(UIWebView&, const std::string& url, UIWebViewNavigationType type) override {
        // The number is the navigation type: in the test a clicked link gives 0 and a load started
        // from code gives 5. The line is written before the answer, so a refused request is noted
        // too.
        heard.push_back(pf::format("should %@ %d", url, static_cast<int>(type)));
        return !refuse;
    }
    void webViewDidStartLoad(UIWebView&) override { heard.push_back("start"); }
    void webViewDidFinishLoad(UIWebView& w) override {
        // Asks for the title from inside the callback, which shows that the document can already
        // be queried when the finish is reported.
        heard.push_back("finish " + w.stringByEvaluatingJavaScriptFromString("document.title"));
    }
    void webViewDidFailLoadWithError(UIWebView&, const Value& e) override {
        // Only the code of the error is kept, as text: a dictionary with code -1009 gives "fail
        // -1009".
        heard.push_back("fail " + e["code"].description());
    }
};

TEST_F(ContentTest, AWebViewReportsItsLoadsAndAnswersTheDocumentTitle) {
    auto page = std::make_shared<Page>();
    show(page);
    // The title is made awkward on purpose: a tag in capitals, an entity, a line break and spaces
    // at both ends. It must come back with the entity decoded, the break turned into one space and
    // the ends trimmed.
    page->web->loadHTMLString("<html><head><TITLE> 用户 &amp; 隐私\n协议 </TITLE></head><body></body></html>",
                              "http://127.0.0.1/");
    EXPECT_THAT(page->heard, ElementsAre("should http://127.0.0.1/ 5")) << "start and finish come on the run loop";
    UIEvents::settle();
    EXPECT_THAT(page->heard, ElementsAre("should http://127.0.0.1/ 5", "start", "finish 用户 & 隐私 协议"));

    // An address loads until the driver (the simulator, here the test) says.
    page->heard.clear();
    page->web->loadRequest("http://127.0.0.1/rules");
    UIEvents::settle();
    // Still loading after the run loop has settled: unlike loadHTMLString, loadRequest brings no
    // content of its own, so the finish waits for finishLoad.
    EXPECT_TRUE(page->web->isLoading());
    page->web->finishLoad("<p>no title</p>");
    page->web->clickLink("http://127.0.0.1/more");
    // Lets the start of the clicked link's load arrive before the failure is reported, as the
    // expected order has it.
    UIEvents::settle();
    page->web->failLoad(Value::dict({{"code", -1009}}));
    EXPECT_THAT(page->heard, ElementsAre("should http://127.0.0.1/rules 5", "start", "finish ",
                                         "should http://127.0.0.1/more 0", "start", "fail -1009"));
    // The url still names the last request that was let through, although that load failed.
    page->refuse = true;
    page->web->loadRequest("weixin://pay");
    EXPECT_EQ(page->web->url(), "http://127.0.0.1/more") << "a refused request loads nothing";
}

// Follows a placeholder from its registration under a class name, through creation by that name
// and use by a caller, to its replacement by a real class.
TEST_F(ContentTest, APlaceholderStandsInForAScreenAndRecordsWhatCallersDo) {
    PlaceholderViewController::registerPlaceholder("QVKAdviceOrderViewController");
    auto vc = ClassRegistry::create("QVKAdviceOrderViewController");
    ASSERT_TRUE(vc);
    EXPECT_TRUE(vc->isKindOfClass("QVKAdviceOrderViewController"));
    EXPECT_TRUE(vc->isKindOfClass("UIViewController"));
    EXPECT_STREQ(vc->className(), "QVKAdviceOrderViewController");
    // The value comes first and the key second. The placeholder keeps what it is given, so
    // valueForKey can return it below.
    vc->setValueForKey("A1024", "orderId");
    // The placeholder must claim the selector, since a caller may ask before performing it; the
    // call itself is then only recorded.
    ASSERT_TRUE(vc->respondsToSelector("loadOrderPayDetail"));
    vc->performSelector("loadOrderPayDetail");
    // The cast is unchecked and holds only while the name still stands for a placeholder.
    auto placeholder = std::static_pointer_cast<PlaceholderViewController>(vc);
    EXPECT_EQ(placeholder->valueForKey("orderId").str(), "A1024");
    EXPECT_EQ(placeholder->performedSelectors()[0]["selector"].str(), "loadOrderPayDetail");

    auto nav = std::make_shared<UINavigationController>(placeholder);
    show(nav);
    EXPECT_THAT(Inspector::visibleTexts(), ::testing::Contains("QVKAdviceOrderViewController\nnot built yet"));

    // The real screen, registered later, takes the name.
    struct Real : UIViewController {};
    ClassRegistry::registerClass("QVKAdviceOrderViewController", [] { return std::make_shared<Real>(); });
    // Registering the placeholder again must not push the real class out, so it does not matter
    // which of the two registers first.
    PlaceholderViewController::registerPlaceholder("QVKAdviceOrderViewController");
    EXPECT_FALSE(ClassRegistry::isPlaceholder("QVKAdviceOrderViewController"));
}

// Sets up one control for each way of having or lacking a spoken name, then checks that exactly
// the lacking ones are listed, and that the list empties once they are named or gone.
TEST_F(ContentTest, EveryControlAScreenReaderReachesHasANameInWords) {
    auto root = std::make_shared<UIViewController>();
    show(root);
    // Makes a 40-point button with a touch handler that does nothing. The handler matters: without
    // one the button would not count as a control, as with the mark below. A null picture leaves
    // the button without an image.
    auto add = [&](CGFloat y, const char* picture) {
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->setFrame(CGRectMake(10, y, 40, 40));
        if (picture) b->setImage(UIImage::imageNamed(picture), UIControlStateNormal);
        b->addTarget(
            nullptr, "press", [](auto&) {}, UIControlEventTouchUpInside);
        root->view()->addSubview(b);
        return b;
    };
    // Pictures drawn by buttons a person cannot press are no controls: an
    // arrow that takes no touches, a mark nothing listens to.
    auto arrow = add(430, "arrowDown");
    arrow->setUserInteractionEnabled(false);
    // Built by hand because add would give it a handler, and this one must have none.
    auto mark = UIButton::buttonWithType(UIButtonType::Custom);
    mark->setFrame(CGRectMake(60, 430, 20, 20));
    root->view()->addSubview(mark);
    auto titled = add(80, nullptr);
    titled->setTitle("提交", UIControlStateNormal);
    auto captioned = add(130, "editPer");  // a picture and a word laid beside it, inside
    auto word = std::make_shared<UILabel>(CGRectMake(15, 0, 25, 40));
    word->setText("编辑");
    captioned->addSubview(word);
    auto named = add(180, "back_up");
    named->setAccessibilityLabel("返回");
    auto bare = add(230, "pic_add");
    auto pictureNamed = add(280, "back_up");
    // A label is present, but it only repeats the name of the picture shown, which tells a
    // listener nothing, so it counts as no name.
    pictureNamed->setAccessibilityLabel("back_up");
    // This button shows no picture, so its label has to be recognised as a resource name by itself
    // and not by comparison with the button's own image.
    auto assetNamed = add(330, nullptr);
    assetNamed->setAccessibilityLabel("pic_add");  // the name of a resource
    // It has a handler but no label yet, which makes it the fourth control without a name.
    auto sw = std::make_shared<UISwitch>(CGRectMake(10, 380, 0, 0));
    sw->addTarget(
        nullptr, "change", [](auto&) {}, UIControlEventValueChanged);
    root->view()->addSubview(sw);

    EXPECT_EQ(Inspector::spokenName(*titled), "提交");
    EXPECT_EQ(Inspector::spokenName(*captioned), "编辑");
    EXPECT_EQ(Inspector::spokenName(*bare), "");
    auto unnamed = Inspector::controlsWithoutName();
    // The four are bare, pictureNamed, assetNamed and the switch. The size is asserted because the
    // lines below index up to 3.
    ASSERT_EQ(unnamed.size(), 4u) << ::testing::PrintToString(unnamed);
    // The four texts are joined before the search, so the check does not depend on the order in
    // which they are listed.
    EXPECT_THAT(
        unnamed[0] + unnamed[1] + unnamed[2] + unnamed[3],
        ::testing::AllOf(::testing::HasSubstr("showing pic_add at {{10, 230}"),
                         ::testing::HasSubstr("named after its picture: back_up"),
                         ::testing::HasSubstr("named after its picture: pic_add"), ::testing::HasSubstr("UISwitch")));
    // Three controls leave the screen and the fourth gets a name: both ways off the list are
    // tried.
    for (const auto& v : {bare, pictureNamed, assetNamed}) v->removeFromSuperview();
    sw->setAccessibilityLabel("接收消息");
    EXPECT_TRUE(Inspector::controlsWithoutName().empty());
    // The display passes noted each of the four once, gone or named since:
    // the screen tests fail on what any screen they passed through showed.
    auto noted = Inspector::takeControlsWithoutName();
    EXPECT_EQ(noted.size(), 4u) << ::testing::PrintToString(noted);
    // The take above emptied the list, so the four unnamed controls made on purpose do not count
    // against this test.
    EXPECT_TRUE(Inspector::takeControlsWithoutName().empty());
}

// Builds a label, a button and a hidden box, then walks the snapshot from the window down and
// compares it with what was set, ending with the way back from an identifier to the view.
TEST_F(ContentTest, TheSnapshotDescribesWhatAPersonSees) {
    auto root = std::make_shared<UIViewController>();
    show(root);
    auto label = std::make_shared<UILabel>(CGRectMake(20, 30, 200, 20));
    label->setText("<script>alert(1)</script>");
    label->setTextColor(UIColor::rgb255(98, 188, 120));
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(20, 60, 100, 40));
    button->setTitle("登录", UIControlStateNormal);
    // The selected state gets its own title but no image. Once the button is selected, the
    // snapshot must show this title together with the normal state's image.
    button->setTitle("已登录", UIControlStateSelected);
    button->setImage(UIImage::imageNamed("login_user"), UIControlStateNormal);
    button->layer()->cornerRadius = 3;
    auto box = std::make_shared<UIView>(CGRectMake(0, 100, 320, 100));
    box->setHidden(true);
    // Gives the hidden box a child, so that the missing "children" key below means something was
    // left out.
    box->addSubview(std::make_shared<UILabel>());
    root->view()->addSubview(label);
    root->view()->addSubview(button);
    root->view()->addSubview(box);
    button->setSelected(true);

    Value snap = Inspector::snapshot();
    EXPECT_EQ(snap["screen"]["width"].intValue(), 320);
    // This and the references below point into snap, which must outlive them.
    const Value& window = snap["windows"][0];
    EXPECT_EQ(window["class"].str(), "UIWindow");
    // The window's first child is the controller's view; its children follow the order of the
    // addSubview calls: label 0, button 1, box 2.
    const Value& content = window["children"][0];
    EXPECT_EQ(content["id"].str(), root->view()->identifier());
    const Value& l = content["children"][0];
    EXPECT_EQ(l["text"].str(), "<script>alert(1)</script>") << "texts are data; the simulator escapes them";
    EXPECT_EQ(l["textColor"].str(), "rgba(98,188,120,1)");
    // The frame is a flat array of x, y, width and height.
    EXPECT_EQ(l["frame"], Value::array({20, 30, 200, 20}));
    const Value& b = content["children"][1];
    EXPECT_EQ(b["title"].str(), "已登录");
    EXPECT_EQ(b["image"].str(), "login_user") << "the normal state's image, as the phone falls back";
    EXPECT_EQ(b["cornerRadius"].intValue(), 3);
    EXPECT_TRUE(b["selected"].boolValue());
    const Value& hidden = content["children"][2];
    EXPECT_TRUE(hidden["hidden"].boolValue());
    // The key itself is absent, not present with an empty array, so a reader of the snapshot has
    // to allow for that.
    EXPECT_FALSE(hidden.containsKey("children"));
    EXPECT_EQ(snap["controllers"]["class"].str(), "UIViewController");
    EXPECT_FALSE(snap["keyboard"]["visible"].boolValue());
    // The identifier in the snapshot leads back to the very same object, which is what lets a tap
    // be aimed at an entry of the snapshot.
    EXPECT_EQ(Inspector::viewWithIdentifier(b["id"].str()), button);
    EXPECT_TRUE(UIEvents::tapIdentifier(b["id"].str()));
}

TEST_F(ContentTest, APictureIsFoundWhereAPersonSeesItAndATableByItsClass) {
    auto root = std::make_shared<UIViewController>();
    show(root);
    auto back = std::make_shared<UIButton>(CGRectMake(0, 0, 40, 40));
    back->setImage(UIImage::imageNamed("back_up"), UIControlStateNormal);
    back->imageView();  // the image view that draws it, in front of the button
    auto banner = std::make_shared<UIImageView>(UIImage::imageNamed("aboutUS"));
    banner->setFrame(CGRectMake(0, 50, 320, 80));
    // Despite its name this view is hidden, not covered by another one.
    auto covered = std::make_shared<UIImageView>(UIImage::imageNamed("arrowDown"));
    covered->setFrame(CGRectMake(0, 140, 40, 40));
    covered->setHidden(true);
    auto table = std::make_shared<UITableView>(CGRectMake(0, 200, 320, 200), UITableViewStyle::Plain);
    // The element type is spelled out because the four pointers have different types, and a bare
    // braced list could not settle on one.
    for (auto& v : std::vector<std::shared_ptr<UIView>>{back, banner, covered, table}) root->view()->addSubview(v);

    EXPECT_EQ(viewWithPicture("back_up"), back) << "the button, not the image view inside it";
    EXPECT_EQ(viewWithPicture("aboutUS"), banner);
    EXPECT_EQ(viewWithPicture("arrowDown"), nullptr) << "a hidden picture is not seen";
    // "back" is only the beginning of "back_up", which is on screen: the whole name has to match.
    EXPECT_EQ(viewWithPicture("back"), nullptr) << "a picture not on screen";
    EXPECT_EQ(visibleViewOfClass<UITableView>(), table);
    // This was the only table, so hiding it leaves nothing to find.
    table->setHidden(true);
    EXPECT_EQ(visibleViewOfClass<UITableView>(), nullptr);
}

TEST_F(ContentTest, AFieldIsFoundBesideItsCaption) {
    auto root = std::make_shared<UIViewController>();
    show(root);
    // Adds a caption and its field to one line. The field starts 2 points lower and is 4 points
    // shorter, so for a caption from 40 to 86 it spans 42 to 84, centred on the same height.
    auto line = [&](const char* caption, CGFloat y, CGFloat fieldX) {
        auto l = std::make_shared<UILabel>(CGRectMake(15, y, 90, 46));
        l->setText(caption);
        auto f = std::make_shared<UITextField>(CGRectMake(fieldX, y + 2, 150, 42));
        root->view()->addSubview(l);
        root->view()->addSubview(f);
        return f;
    };
    // The second line starts at 90, just below the first one's end at 86, so the two do not
    // overlap.
    auto date = line("参考日期", 40, 110), days = line("间隔天数", 90, 110);
    // On the second line too, but starting at 270, while the caption ends at 105 and the proper
    // field starts at 110.
    auto farther = std::make_shared<UITextField>(CGRectMake(270, 92, 40, 42));
    root->view()->addSubview(farther);
    // Ends at 10, 5 points before the caption begins at 15, and the proper field starts 5 points
    // after the caption ends. Distance alone could not choose between them; the side has to
    // decide.
    auto before = std::make_shared<UITextField>(CGRectMake(0, 40, 10, 46));
    root->view()->addSubview(before);

    EXPECT_EQ(textFieldBeside("参考日期"), date) << "not the field left of the caption";
    EXPECT_EQ(textFieldBeside("间隔天数"), days) << "the nearest on the line";
    // No label on screen carries this caption, so the answer is null and not some other field.
    EXPECT_EQ(textFieldBeside("执行次数"), nullptr);
}

}  // namespace

namespace {

TEST(ImageTest, JPEGKeepsTheSizeAndRoughlyTheColoursAtTheQualityAsked) {
    std::vector<std::uint8_t> px;
    // Fills 24 by 16 pixels of four bytes each. Only red changes, from 220 in the left half to 20
    // from column 12 on; green, blue and the opaque alpha stay the same.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) px.insert(px.end(), {std::uint8_t(x < 12 ? 220 : 20), 40, 120, 255});
    auto image = UIImage::imageWithPixels(24, 16, px);
    Bytes best = UIImageJPEGRepresentation(image, 1.0), small = UIImageJPEGRepresentation(image, 0.1);
    // Guards the next line, which reads the first three bytes.
    ASSERT_GT(best.size(), 3u);
    // A JPEG opens with the marker FF D8, and the next marker begins with FF again.
    EXPECT_EQ(std::vector<std::uint8_t>(best.begin(), best.begin() + 3), (std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}));
    EXPECT_LT(small.size(), best.size()) << "a lower quality is smaller";
    auto back = UIImage::imageWithData(UIImageJPEGRepresentation(image, 0.8));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 24);
    EXPECT_EQ(back->pixelHeight(), 16);
    // One column in each half, well away from the edge at 12, where lossy coding blurs the colours
    // into each other.
    for (int x : {2, 21}) {
        // Row 8 of rows 24 pixels wide, four bytes a pixel: column 2 starts at byte (192 + 2) × 4
        // = 776.
        const auto* p = &back->rgba()[static_cast<std::size_t>(8 * 24 + x) * 4];
        EXPECT_NEAR(p[0], x < 12 ? 220 : 20, 12);
        EXPECT_NEAR(p[2], 120, 12);
        // Compared exactly: JPEG stores no alpha, so the decoded picture has to come back fully
        // opaque.
        EXPECT_EQ(p[3], 255);
    }
    EXPECT_TRUE(UIImageJPEGRepresentation(nullptr, 0.8).empty());
    EXPECT_FALSE(UIImage::imageWithData(Bytes{0xFF, 0xD8, 0xFF, 0x00})) << "a damaged JPEG gives none";
}

TEST(ImageTest, PicturesRoundTripThroughPNGAndNamesSurviveWithoutAPicture) {
    // Opaque red, half-transparent green, opaque blue and a fully transparent pixel that still has
    // colour. That last one would come back as zeros if colours were multiplied by alpha on the
    // way.
    std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 9, 9, 9, 0};
    auto image = UIImage::imageWithPixels(2, 2, px, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize{1, 1})) << "two pixels a point";
    // Both encoders, on this picture and on one of an odd width.
    auto odd = UIImage::imageWithPixels(3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    for (auto encode : {UIImagePNGRepresentation, UIImageQuickPNGRepresentation})
        for (const auto& picture : {image, odd}) {
            auto back = UIImage::imageWithData(encode(picture));
            ASSERT_TRUE(back);
            // PNG loses nothing, so the bytes must be equal, with no tolerance as for JPEG.
            EXPECT_EQ(back->rgba(), picture->rgba());
        }
    // A named image without a picture has no pixels to encode, and the answer is empty data.
    EXPECT_TRUE(UIImageQuickPNGRepresentation(UIImage::imageNamed("no_such_picture")).empty());
    auto again = UIImage::imageWithData(UIImagePNGRepresentation(image));
    ASSERT_TRUE(again);
    // A decoded image can be looked up by its identifier, and the lookup gives the same object,
    // not a copy.
    EXPECT_EQ(UIImage::imageWithIdentifier(again->identifier()), again);
    EXPECT_FALSE(UIImage::imageWithData(Bytes{'n', 'o', 't'}));
    // Two by two pixels need 16 bytes.
    EXPECT_FALSE(UIImage::imageWithPixels(2, 2, {1, 2, 3})) << "too few bytes for the size";

    // A name with no picture behind it still gives an object, which keeps the name and says that
    // it has no picture, so callers cannot take a non-null result as proof of one.
    auto missing = UIImage::imageNamed("no_such_picture");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->name(), "no_such_picture");
    EXPECT_FALSE(missing->hasPicture());
    EXPECT_EQ(UIImage::imageNamed("no_such_picture"), missing) << "named images are cached";
    EXPECT_FALSE(UIImage::imageNamed(""));
    // Each name asked for and not there is recorded, from the cache too.
    EXPECT_EQ(UIImageNamesNotFound(), std::set<std::string>{"no_such_picture"});
    // Clears the record but not the cache: the next line still gets the same object, and asking
    // for it writes the name down again.
    UIImageForgetNamesNotFound();
    EXPECT_EQ(UIImage::imageNamed("no_such_picture"), missing);
    EXPECT_EQ(UIImageNamesNotFound(), std::set<std::string>{"no_such_picture"});
    // The record is part of the shared state, so a reset keeps names from one test out of the
    // next.
    SharedState::resetAll();
    EXPECT_EQ(UIImageNamesNotFound(), std::set<std::string>{});
    // Caps only say how an image stretches; the pixels stay those of the original.
    auto capped = image->stretchableImageWithLeftCapWidth(0, 0);
    EXPECT_EQ(capped->rgba(), px);
}

}  // namespace
