// A small application for the browser test of the simulator's page: the
// test screen of tests/platform/sim, where the button shows an alert, the
// alert's "确定" and a row change the heading, and the field refuses "x";
// here also a button "更多" that shows an action sheet, whose choice goes
// to the heading, and a label "30个" exactly as wide as the text metric.
// With QV_FIXTURE_SCREEN=widgets it shows the shared widgets that draw
// themselves instead: progress rings, a star rating, a dotted line and the
// refresh header's clock; with QV_FIXTURE_SCREEN=web a web view whose page
// styles itself and runs a script that tries to reach the page around it;
// with QV_FIXTURE_SCREEN=text a text view and a field whose texts, set by
// the application, hold line breaks as a server sends them (CR LF, LF);
// with QV_FIXTURE_SCREEN=secure a password field and a label that says what
// it holds (for the test to read what its bullets hide).
#include <cstdlib>
#include <cstring>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/sim/SimApplication.h"
#include "tests/platform/sim/SimFixture.h"
#include "widgets/DotLineView.h"
#include "widgets/DrawCircle.h"
#include "widgets/FFCircularProgressView.h"
#include "widgets/RateView.h"
#include "widgets/RefreshView.h"

namespace {

class WidgetsScreen : public pf::UIViewController {
public:
    void viewDidLoad() override {
        using namespace pf;
        view()->setBackgroundColor(UIColor::whiteColor());
        auto ring = std::make_shared<qv::FFCircularProgressView>(CGRectMake(20, 40, 60, 60));
        ring->setAccessibilityIdentifier("progress-ring");
        ring->setLineWidth(2);
        ring->setProgress(0.6);
        auto circle = std::make_shared<qv::DrawCircle>(CGRectMake(110, 40, 60, 60));
        circle->setAccessibilityIdentifier("draw-circle");
        circle->setCircleBorderWidth(4);
        circle->setCircleColor(UIColor::rgb255(98, 188, 120));
        circle->setCurProgress(0.75);
        auto stars = std::make_shared<qv::RateView>(CGRectMake(20, 130, 200, 30));
        stars->setAccessibilityIdentifier("stars");
        stars->setCanRate(false);
        stars->setStarBorderColor(UIColor::whiteColor());
        stars->setStarFillColor(UIColor::orangeColor());
        stars->setStarNormalColor(UIColor::lightGrayColor());
        stars->setStarSize(30);
        stars->setStarFillMode(1);
        stars->setRating(3.5);
        auto dots = std::make_shared<qv::DotLineView>(CGRectMake(0, 190, 320, 2));
        dots->setAccessibilityIdentifier("dot-line");
        auto header = std::make_shared<qv::RefreshView>(CGRectMake(0, 220, 320, 68));
        header->setAccessibilityIdentifier("refresh-header");
        for (auto& v : std::vector<std::shared_ptr<UIView>>{ring, circle, stars, dots, header}) view()->addSubview(v);
    }
};

class TextScreen : public pf::UIViewController {
public:
    void viewDidLoad() override {
        using namespace pf;
        view()->setBackgroundColor(UIColor::whiteColor());
        auto note = std::make_shared<UITextView>(CGRectMake(20, 40, 280, 120));
        note->setFont(UIFont::systemFontOfSize(16));
        note->setText("第一行\r\n第二行");
        auto line = std::make_shared<UITextField>(CGRectMake(20, 180, 280, 40));
        line->setBorderStyle(UITextBorderStyle::RoundedRect);
        line->setText("甲\n乙");
        view()->addSubview(note);
        view()->addSubview(line);
    }
};

class SecureScreen : public pf::UIViewController {
public:
    void viewDidLoad() override {
        using namespace pf;
        view()->setBackgroundColor(UIColor::whiteColor());
        field_ = std::make_shared<UITextField>(CGRectMake(20, 40, 280, 40));
        field_->setBorderStyle(UITextBorderStyle::RoundedRect);
        field_->setSecureTextEntry(true);
        held_ = std::make_shared<UILabel>(CGRectMake(20, 100, 280, 30));
        held_->setText("held:");
        view()->addSubview(field_);
        view()->addSubview(held_);
        observers_.add(UITextFieldTextDidChangeNotification,
                       [this](const NSNotification&) { held_->setText("held:" + field_->text()); });
    }

private:
    std::shared_ptr<pf::UITextField> field_;
    std::shared_ptr<pf::UILabel> held_;
    pf::NotificationObservers observers_;
};

// What the page's script finds is written into the page, for the test to read.
constexpr const char* kProbePage = R"(<!DOCTYPE html><html><head><style>p { color: rgb(0, 128, 0); }</style></head>
<body><p id="styled">styled</p><p id="ran">no script</p><p id="parent">?</p><p id="screen">?</p>
<script>
document.getElementById('ran').textContent = 'script ran';
try { document.getElementById('parent').textContent = 'parent: ' + parent.document.title; }
catch (e) { document.getElementById('parent').textContent = 'parent: blocked'; }
fetch('/screen?since=0').then((r) => r.text()).then((t) => 'screen: read ' + t.length, () => 'screen: blocked')
  .then((t) => { document.getElementById('screen').textContent = t; });
</script></body></html>)";

class WebScreen : public pf::UIViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(pf::UIColor::whiteColor());
        auto web = std::make_shared<pf::UIWebView>(pf::CGRectMake(0, 20, 320, 400));
        view()->addSubview(web);
        web->loadHTMLString(kProbePage, "");
    }
};

class SimFixtureDelegate : public pf::NSObject,
                           public pf::UIApplicationDelegate,
                           public pf::UIAlertViewDelegate,
                           public pf::UIActionSheetDelegate {
    PF_CLASS(SimFixtureDelegate, pf::NSObject)
public:
    std::shared_ptr<pf::UIWindow> window;
    std::shared_ptr<qvtest::SimScreen> screen = std::make_shared<qvtest::SimScreen>();

    bool applicationDidFinishLaunchingWithOptions(pf::UIApplication&, const pf::Value&) override {
        window = std::make_shared<pf::UIWindow>(pf::UIScreen::mainScreen()->bounds());
        const char* which = std::getenv("QV_FIXTURE_SCREEN");
        if (which && std::strcmp(which, "widgets") == 0) {
            window->setRootViewController(std::make_shared<WidgetsScreen>());
            window->makeKeyAndVisible();
            return true;
        }
        if (which && std::strcmp(which, "text") == 0) {
            window->setRootViewController(std::make_shared<TextScreen>());
            window->makeKeyAndVisible();
            return true;
        }
        if (which && std::strcmp(which, "secure") == 0) {
            window->setRootViewController(std::make_shared<SecureScreen>());
            window->makeKeyAndVisible();
            return true;
        }
        if (which && std::strcmp(which, "web") == 0) {
            window->setRootViewController(std::make_shared<WebScreen>());
            window->makeKeyAndVisible();
            return true;
        }
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        screen->button->addTarget(
            nullptr, "alert",
            [this](auto&) {
                auto alert = std::make_shared<pf::UIAlertView>("提示", "<b>已点击</b>", self<SimFixtureDelegate>(),
                                                               "取消", std::vector<std::string>{"确定"});
                alert->show();
            },
            pf::UIControlEventTouchUpInside);
        auto more = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        more->setFrame(pf::CGRectMake(250, 20, 60, 30));
        more->setTitle("更多", pf::UIControlStateNormal);
        more->setTitleColor(pf::UIColor::blackColor(), pf::UIControlStateNormal);
        more->addTarget(
            nullptr, "more",
            [this](auto&) {
                auto sheet = std::make_shared<pf::UIActionSheet>("", self<SimFixtureDelegate>(), "取消", "",
                                                                 std::vector<std::string>{"拍照", "从相册选择"});
                sheet->showInView(screen->view());
            },
            pf::UIControlEventTouchUpInside);
        auto count = std::make_shared<pf::UILabel>(pf::CGRectMake(270, 50, 0, 20));
        count->setFont(pf::UIFont::systemFontOfSize(14));
        count->setText("30个");
        count->sizeToFit();
        screen->view()->addSubview(more);
        screen->view()->addSubview(count);
        return true;
    }
    void alertViewClickedButtonAtIndex(pf::UIAlertView& a, std::int64_t i) override {
        screen->title->setText(a.buttonTitleAtIndex(i) == "确定" ? "已确定" : "已取消");
    }
    void actionSheetClickedButtonAtIndex(pf::UIActionSheet& sheet, std::int64_t i) override {
        screen->title->setText("已选择 " + sheet.buttonTitleAtIndex(i));
    }
};

}  // namespace

int main(int argc, char** argv) {
    pf::ClassRegistry::add<SimFixtureDelegate>();
    return pf::SimApplication::main(argc, argv, "SimFixtureDelegate");
}
