/*
 * Turns a tap on a drawn figure into a list of terms: the tapped point picks a pixel in a coloured
 * twin of the shown image, the colour picks part ids, and the ids are looked up and pushed as a
 * new screen. The sex code and the text of the state label together name both images, so the
 * picture and the map read for it stay in step. viewDidLoad must have run before the handlers,
 * which use its views unchecked. The all-parts button skips the hit test and hands a fixed id list
 * to the same lookup. The pan that bends the curtain shares no state with the lookup.
 */
#include "knowledge/QWZDiagnoseCtrl.h"

#include <cmath>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "knowledge/KnowledgeScreenKit.h"
#include "knowledge/QVKDiagTabelView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/kit/CustomTabBarController.h"

namespace qv {

using pf::Value;

namespace {
// These texts are state as well as captions: showsFront compares the label with kFront, so any
// other text on the label counts as the back.
constexpr const char* kFront = "正面";
constexpr const char* kBack = "反面";
}  // namespace

// The first matching band wins, so the tests must stay in falling order of red. Green matters only
// in the white test and blue only there and at the top band. For example {255, 0, 0} gives the
// seven ids of the first band, while {255, 0, 230} on the front gives 2, 10 and 6.
std::vector<std::string> QWZDiagnoseCtrl::partsForColor(const std::array<std::int32_t, 3>& rgb, bool front) {
    const auto [r, g, b] = rgb;
    // White has to go first: {255, 255, 255} would otherwise pass the test for red from 251 with
    // blue 221 or more and open a list for the background. A red of exactly 250 with less green
    // falls through to 11 and 12.
    if (r >= 250 && g >= 250 && b >= 250) return {};
    if (r >= 251 && b < 221) return {"0", "1", "3", "4", "5", "22", "19"};
    if (r >= 251) return front ? std::vector<std::string>{"2", "10", "6"} : std::vector<std::string>{"2", "10"};
    if (r >= 231) return {"11", "12"};
    if (r >= 191) return {"14", "15", "16"};
    if (r >= 151) return {"17", "18"};
    // This gap needs its own line, since red 100 to 150 would otherwise fall into the next band
    // and give 13 or 9.
    if (r >= 100) return {};
    if (r >= 10) return {front ? "13" : "9"};
    return {front ? "7" : "8"};
}

// The loop gives 0 to 18 and the tail adds the other three, so 19 appears once although it stands
// last. The lookup keeps this order.
std::vector<std::string> QWZDiagnoseCtrl::allPartIds() {
    std::vector<std::string> ids;
    for (int i = 0; i <= 18; ++i) ids.push_back(std::to_string(i));
    for (const char* id : {"20", "22", "19"}) ids.emplace_back(id);
    return ids;
}

void QWZDiagnoseCtrl::viewDidLoad() {
    setTitle("我要自诊");
    const pf::CGFloat W = screenWidth(), H = screenHeight();
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // The handlers below take a weak reference because the screen owns the controls that hold
    // them; a strong one would form a cycle and keep the screen alive.
    auto weak = weakSelf<QWZDiagnoseCtrl>();

    sexSwitch_ = std::make_shared<pf::UISegmentedControl>(std::vector<std::string>{"男", "女"});
    sexSwitch_->setSelectedSegmentIndex(0);
    sexSwitch_->setTintColor(appBlue());
    sexSwitch_->addTarget(
        nullptr, "change:",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->change(*s->sexSwitch_);
        },
        pf::UIControlEventValueChanged);
    view()->addSubview(sexSwitch_);
    setBackUpItem(*this);

    color_ = {250, 250, 250};
    // The code 2 belongs to segment 0, selected above, and to the man's images; change() keeps the
    // same pairing.
    curSex_ = 2;

    // The curtain, behind the figure, bent by a pan from the right edge.
    transformView_ = std::make_shared<pf::MeshTransformView>(view()->bounds());
    transformView_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    transformView_->contentView()->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth |
                                                       pf::UIViewAutoresizingFlexibleHeight);
    transformView_->contentView()->setBackgroundColor(grey(242));
    auto curtainPan =
        std::make_shared<pf::UIPanGestureRecognizer>(shared_from_this(), "pan:", [weak](const auto& sender) {
            auto s = weak.lock();
            auto recognizer = std::dynamic_pointer_cast<pf::UIPanGestureRecognizer>(sender);
            if (s && recognizer) s->pan(*recognizer);
        });
    // Makes gestureRecognizerShouldBegin decide whether this pan may start.
    curtainPan->setDelegate(self<QWZDiagnoseCtrl>());
    transformView_->addGestureRecognizer(curtainPan);
    // Index 0 puts the curtain beneath the sex switch, which is already in the view; appended
    // normally it would cover it.
    view()->insertSubviewAtIndex(transformView_, 0);

    // The figure and the transparent tap view over it.
    imgBody_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, kFigureWidth, kFigureHeight));
    view()->addSubview(imgBody_);
    // It has the figure's size and later gets the same centre, so the area that takes taps is
    // exactly the area the colour map describes.
    clickViewq_ = std::make_shared<CEClickEffectView>(pf::CGRectMake(0, 0, kFigureWidth, kFigureHeight));
    clickViewq_->setBackgroundColor(pf::UIColor::clearColor());
    view()->addSubview(clickViewq_);

    labState_ = std::make_shared<pf::UILabel>(pf::CGRectMake(12, 60, 60, 20));
    // This must be set before showFigure runs at the end, because the image name is derived from
    // this text.
    labState_->setText(kFront);
    labState_->setFont(pf::UIFont::systemFontOfSize(15));
    labState_->setTextColor(grey(140));
    view()->addSubview(labState_);

    turnBtn_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    turnBtn_->setFrame(pf::CGRectMake(W - 62, 60, 50, 50));
    turnBtn_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    turnBtn_->addTarget(
        nullptr, "turnBtnClicked:",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->turnBtnClicked();
        },
        pf::UIControlEventTouchUpInside);
    view()->addSubview(turnBtn_);

    wordBtn_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    wordBtn_->setFrame(pf::CGRectMake(W - 92, 120, 80, 30));
    wordBtn_->setTitle("全部部位", pf::UIControlStateNormal);
    wordBtn_->setTitleColor(appBlue(), pf::UIControlStateNormal);
    wordBtn_->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    wordBtn_->layer()->borderWidth = 1;
    wordBtn_->layer()->borderColor = appBlue();
    wordBtn_->layer()->cornerRadius = 4;
    wordBtn_->addTarget(
        nullptr, "wordBtnClick:",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->wordBtnClick();
        },
        pf::UIControlEventTouchUpInside);
    view()->addSubview(wordBtn_);

    // The result panel, kept out of sight.
    resView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, H - 64));
    resView_->setBackgroundColor(pf::UIColor::whiteColor().colorWithAlphaComponent(0.9));
    pf::CGRect panel = resView_->frame();
    // The panel is moved one screen width to the left. With W 320 and H 568 its frame is (-320, 0,
    // 320, 504), and the table inside is 484 high.
    panel.origin.x -= W;
    resView_->setFrame(panel);
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 20, W, panel.size.height - 20));
    myTable_->setBackgroundColor(RGB(229, 235, 254));
    resView_->addSubview(myTable_);
    view()->addSubview(resView_);
    clickViewq_->setDelegate(self<QWZDiagnoseCtrl>());
    // Needs both the click view and the panel to exist already; it leaves the panel's layer at
    // opacity 0.
    hidePopupToPoint(curPot_);

    // Layout by the screen's width.
    pf::CGPoint figureCentre{W / 2, H / 2 - 30};
    if (W <= 320) {
        sexSwitch_->setFrame(pf::CGRectMake(0, 0, 210, 30));
        sexSwitch_->setCenter({W / 2, 30});
    } else {
        sexSwitch_->setFrame(pf::CGRectMake(0, 0, 240, 35));
        sexSwitch_->setCenter({W / 2, W < 400 ? 30.0 : 50.0});
        // Wider screens move the figure left, clear of the buttons on the right. At W 375 the
        // centre is 162.5, so the figure ends at 262.5 and the all-parts button starts at 283; at
        // W 414 the figure ends at 262 and the button starts at 322.
        figureCentre.x -= W < 400 ? 25 : 45;
    }
    imgBody_->setCenter(figureCentre);
    clickViewq_->setCenter(figureCentre);

    // Colour and caption must match the front state of the label; turnBtnClicked sets the same
    // pair when it returns to the front.
    turnBtn_->setBackgroundColor(RGB(155, 174, 239));
    turnBtn_->layer()->cornerRadius = 25;
    turnBtn_->setTitle("正", pf::UIControlStateNormal);
    showFigure();
}

void QWZDiagnoseCtrl::viewWillAppear(bool) {
    setRootTabBarHidden(*this, true);
    // The tag is given to the button only on its first press, so before that nothing is found and
    // nothing is done. The tag must stay on a control, as the result of the cast is used
    // unchecked.
    if (auto button = view()->viewWithTag(kAllPartsTag))
        std::dynamic_pointer_cast<pf::UIControl>(button)->setEnabled(true);
}

bool QWZDiagnoseCtrl::showsFront() const { return labState_->text() == kFront; }

// Sex, side and kind are joined in this order: code 1, back and colour map give
// "body_woman_back_color.png". A new figure needs both its plain and its colour image under such
// names.
std::string QWZDiagnoseCtrl::figureName(bool colourMap) const {
    std::string name = std::string("body_") + (curSex_ == 1 ? "woman" : "man") + (showsFront() ? "_front" : "_back");
    return name + (colourMap ? "_color.png" : ".png");
}

void QWZDiagnoseCtrl::showFigure() { imgBody_->setImage(pf::UIImage::imageNamed(figureName(false))); }

void QWZDiagnoseCtrl::change(pf::UISegmentedControl& sexSwitch) {
    // The same code goes to the term lookup and to the pushed list, so it must not be replaced by
    // the segment index.
    curSex_ = sexSwitch.selectedSegmentIndex() == 0 ? 2 : 1;
    showFigure();
}

void QWZDiagnoseCtrl::turnBtnClicked() {
    // The side is read before the label changes, and the figure is redrawn after it, since
    // showFigure takes the side from the label.
    const bool toBack = showsFront();
    labState_->setText(toBack ? kBack : kFront);
    showFigure();
    turnBtn_->setBackgroundColor(toBack ? RGB(253, 218, 47) : RGB(155, 174, 239));
    turnBtn_->setTitle(toBack ? "反" : "正", pf::UIControlStateNormal);
}

void QWZDiagnoseCtrl::clickViewDidClickWithTouch(CEClickEffectView&, const std::vector<pf::UITouch>& touches) {
    if (touches.empty()) return;
    // Only the first touch counts. It is measured in the image view, whose points match the map's
    // pixels, and kept as the point hidePopupToPoint moves the panel to.
    curPot_ = touches.front().locationInView(imgBody_.get());
    getAllSIDWithPart(partsAtPoint(curPot_));
}

std::vector<std::string> QWZDiagnoseCtrl::partsAtPoint(pf::CGPoint point) {
    const bool front = showsFront();
    // A point outside the map's pixels reads nothing: it is taken as white.
    std::array<std::int32_t, 3> read{255, 255, 255};
    auto map = pf::UIImage::imageNamed(figureName(true));
    // The bounds are tested on rounded values: with a map 200 pixels wide, x 199.6 becomes column
    // 200 and counts as outside, while 199.4 is still column 199.
    const double column = std::round(point.x), row = std::round(point.y);
    // A map that can't be loaded is treated like a tap outside it: read stays white and no parts
    // come back. color_ then keeps the last colour read.
    if (map && column >= 0 && row >= 0 && column < map->pixelWidth() && row < map->pixelHeight()) {
        read = color_;
        AllMethod::getPixelColorAtLocation(point, map, read);
        color_ = read;
    }
    return partsForColor(read, front);
}

void QWZDiagnoseCtrl::getAllSIDWithPart(const std::vector<std::string>& ids) {
    // Leaving here means that a tap on white pushes no empty list and keeps the earlier arrList_.
    if (ids.empty()) return;
    arrList_ = Value::array();
    // One entry is added per id, in the order of the ids, so the band's order carries over to the
    // array the list screen gets.
    for (const auto& id : ids) arrList_.addObject(AllMethod::getAllTermsWithBid(id, curSex_));
    auto list = std::make_shared<QVKDiagTabelView>();
    list->setSexType(curSex_);
    list->setMutableArr(arrList_);
    if (auto nav = navigationController()) nav->pushViewController(list, true);
}

void QWZDiagnoseCtrl::wordBtnClick() {
    auto& loop = pf::RunLoop::main();
    // A request still waiting is dropped before a new one is made, so quick presses lead to one
    // push. The name given here must match the one given to performAfter.
    loop.cancelPreviousPerformRequests(this, "getAllSIDWithPart:");
    auto weak = weakSelf<QWZDiagnoseCtrl>();
    loop.performAfter(shared_from_this(), "getAllSIDWithPart:", 0.2, [weak] {
        if (auto s = weak.lock()) s->getAllSIDWithPart(allPartIds());
    });
    // The tag lets viewWillAppear and hideResClicked find the button and enable it again; until
    // one of them runs it takes no more presses.
    wordBtn_->setTag(kAllPartsTag);
    wordBtn_->setEnabled(false);
}

void QWZDiagnoseCtrl::hideResClicked() {
    if (auto button = view()->viewWithTag(kAllPartsTag))
        std::dynamic_pointer_cast<pf::UIControl>(button)->setEnabled(true);
    hidePopupToPoint(curPot_);
}

// Fades, moves and shrinks the panel towards the point. The animations stay on the layer after
// they end, so the panel keeps its final look, while its real position and scale are unchanged. At
// W 320 and H 568 the first call moves it from (-160, 252) to (0, 0).
void QWZDiagnoseCtrl::hidePopupToPoint(pf::CGPoint point) {
    clickViewq_->removeWaveLayer();
    auto fade = std::make_shared<pf::CABasicAnimation>("opacity");
    fade->fromValue = Value(1.0);
    fade->toValue = Value(0.0);
    auto move = std::make_shared<pf::CABasicAnimation>("position");
    move->fromValue = pf::NSValue::valueWithCGPoint(resView_->center());
    move->toValue = pf::NSValue::valueWithCGPoint(point);
    auto shrink = std::make_shared<pf::CABasicAnimation>("transform.scale");
    shrink->fromValue = Value(1.0);
    shrink->toValue = Value(0.1);
    for (auto& [animation, key] :
         {std::pair{fade, "opacity"}, std::pair{move, "position"}, std::pair{shrink, "scale"}}) {
        animation->fillMode = "forwards";
        animation->removedOnCompletion = false;
        resView_->layer()->addAnimation(animation, key);
    }
    // Sets the layer's own opacity to the fade's end value, so the panel stays invisible even if
    // the animation is taken off.
    resView_->layer()->setOpacity(0);
}

bool QWZDiagnoseCtrl::gestureRecognizerShouldBegin(pf::UIGestureRecognizer& recognizer) {
    // The comparison is strict: on a view 375 wide a pan at x 345 doesn't begin, one at 346 does.
    return recognizer.locationInView(transformView_.get()).x > view()->bounds().size.width - 30;
}

void QWZDiagnoseCtrl::pan(pf::UIPanGestureRecognizer& recognizer) {
    const pf::CGPoint touch = recognizer.locationInView(transformView_.get());
    const auto state = recognizer.state();
    // The distance from the finger to the right edge is kept so that the curtain starts flat
    // instead of jumping. On a width of 375 a pan begun at 360 gives 15, so the bend starts at 375
    // and a finger at 300 bends it at 315.
    if (state == pf::UIGestureRecognizerState::Began) surplus_ = view()->bounds().size.width - touch.x;
    if (state == pf::UIGestureRecognizerState::Began || state == pf::UIGestureRecognizerState::Changed) {
        transformView_->setMeshTransform(pf::MeshTransformView::curtainMeshTransformAtPoint(
            {touch.x + surplus_, touch.y}, transformView_->bounds().size));
    } else if (state == pf::UIGestureRecognizerState::Ended || state == pf::UIGestureRecognizerState::Cancelled) {
        // The further left the finger lets go, the longer the return: 0.1 s at the right edge,
        // 0.35 s in the middle, 0.6 s at the left edge.
        const double duration = (1 - touch.x / transformView_->bounds().size.width) * 0.5 + 0.1;
        auto weak = weakSelf<QWZDiagnoseCtrl>();
        pf::UIView::animateWithDuration(duration, [weak] {
            if (auto s = weak.lock()) s->setIdleTransform();
        });
    }
}

void QWZDiagnoseCtrl::setIdleTransform() {
    // The rest shape is the same curtain function with its point on the right edge at half height,
    // the x at which a pan also begins.
    const pf::CGSize size = view()->bounds().size;
    transformView_->setMeshTransform(pf::MeshTransformView::curtainMeshTransformAtPoint({size.width, size.height / 2},
                                                                                        transformView_->bounds().size));
}

void QWZDiagnoseCtrl::dismissView() {
    resView_->removeFromSuperview();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
