/*
 * Shows a rating by handing each of five Star views its share of the value. The setters store
 * their value, call updateRateView, which creates the stars on first use, and then pass a changed
 * look on to the stars. Touches end in setRating like calls from code, so the delegate hears of
 * both.
 */
#include "widgets/RateView.h"

#include <algorithm>

using namespace pf;

namespace qv {

namespace {
constexpr std::int64_t kFirstStarTag = 10001;
}

// The base constructor cannot reach this class's setFrame, so it is called again here. The star
// size is still 0, which makes the width 10 whatever the caller passed.
RateView::RateView(const CGRect& frame) : UIView(frame) { setFrame(frame); }

std::shared_ptr<RateView> RateView::rateViewWithRating(float rating) {
    auto view = std::make_shared<RateView>(CGRectMake(0, 0, 150, 30));
    view->initWithRating(rating);
    return view;
}

void RateView::initWithRating(float rating) {
    setBackgroundColor(UIColor::clearColor());
    rating = std::clamp(rating, 0.0f, 5.0f);
    // The colours must be in place before setStarSize, which creates the stars from them. Border
    // colour and fill mode are only stored here; they match the defaults a Star starts with.
    canRate_ = false;
    normalColor_ = UIColor::darkGrayColor();
    fillColor_ = UIColor::lightGrayColor();
    borderColor_ = UIColor::whiteColor();
    fillMode_ = 1;
    setStarSize(30);
    setRating(rating);
}

void RateView::setFrame(const CGRect& frame) {
    UIView::setFrame(CGRectMake(frame.origin.x, frame.origin.y, starSize_ * 5 + 10, frame.size.height));
}

std::shared_ptr<Star> RateView::star(int i) const {
    for (const auto& v : subviews())
        if (v->tag() == kFirstStarTag + i) return std::dynamic_pointer_cast<Star>(v);
    return nullptr;
}

template <class F>
void RateView::eachStar(F&& f) {
    for (int i = 0; i < 5; ++i)
        if (auto s = star(i)) f(*s, i);
}

void RateView::updateRateView() {
    CGPoint origin = frame().origin;
    setFrame(CGRectMake(origin.x, origin.y, 5 * starSize_, starSize_));
    // Stars are created once; later calls only adjust the frame. With 30-point stars the view is
    // 160 wide, the gap is 2.5 and the stars start at 0, 32.5, 65, 97.5 and 130.
    if (!subviews().empty()) return;
    float gap = std::max(0.0f, static_cast<float>((frame().size.width - 5 * starSize_) / 4));
    for (int i = 0; i < 5; ++i) {
        auto s = Star::starWithColor(normalColor_, fillColor_, {i * (gap + starSize_), 0}, starSize_);
        s->setTag(kFirstStarTag + i);
        addSubview(s);
    }
}

void RateView::setRating(float rating) {
    auto keep = self<RateView>();
    rating_ = rating;
    updateRateView();
    // A rating of 3.5 gives the stars 1, 1, 1, 0.5 and 0.
    eachStar([&](Star& s, int i) { s.setCurrentValue(rating >= i + 1 ? 1.0 : std::max(0.0, double(rating) - i)); });
    if (auto d = delegate_.lock()) d->rateViewDidUpdateRating(*this, rating);
}

void RateView::setCanRate(bool on) {
    canRate_ = on;
    updateRateView();
}

void RateView::setStarNormalColor(UIColor c) {
    normalColor_ = c;
    updateRateView();
    eachStar([&](Star& s, int) { s.setColor(c); });
}

void RateView::setStarFillColor(UIColor c) {
    fillColor_ = c;
    updateRateView();
    eachStar([&](Star& s, int) { s.setFillColor(c); });
}

void RateView::setStarBorderColor(UIColor c) {
    borderColor_ = c;
    updateRateView();
    eachStar([&](Star& s, int) { s.setBorderColor(c); });
}

void RateView::setStarFillMode(std::int64_t mode) {
    fillMode_ = mode;
    updateRateView();
    eachStar([&](Star& s, int) { s.setFillMode(mode); });
}

void RateView::setStarSize(double size) {
    starSize_ = size;
    updateRateView();
    double gap = std::max(0.0, (frame().size.width - 5 * size) / 4);
    eachStar([&](Star& s, int i) {
        s.setSize(size);
        s.setFrame(CGRectMake(i * (gap + size), 0, size, size));
    });
}

void RateView::rateFromTouch(const UITouch& touch) {
    // The size check also guards the division below: with 30-point stars, a touch 75 points in
    // gives 2.5.
    if (!canRate_ || starSize_ <= 0) return;
    CGFloat x = std::clamp(touch.locationInView(this).x, 0.0, frame().size.width);
    setRating(static_cast<float>(x / starSize_));
}

}  // namespace qv
