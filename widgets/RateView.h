// A rating as a row of five drawn stars (tags 10001 to 10005), each filled
// by its share of the rating; with canRate, touches set the rating. The
// view is always starSize × 5 + 10 wide (four gaps of 2.5 points).
#pragma once

#include <memory>
#include <optional>

#include "platform/ui/UIKit.h"
#include "widgets/Star.h"

namespace qv {

class RateView;

class RateViewDelegate {
public:
    virtual ~RateViewDelegate() = default;
    virtual void rateViewDidUpdateRating(RateView& view, float rating) {}
};

class RateView : public pf::UIView {
    PF_CLASS(RateView, pf::UIView)
public:
    // initWithFrame: nothing set yet; the screens configure it.
    explicit RateView(const pf::CGRect& frame = pf::CGRectZero);
    // initWithRating: 150 × 30 at the origin, stars of 30 points, greys.
    static std::shared_ptr<RateView> rateViewWithRating(float rating);

    float rating() const { return rating_; }
    void setRating(float rating);
    bool canRate() const { return canRate_; }
    void setCanRate(bool on);
    const std::optional<pf::UIColor>& starNormalColor() const { return normalColor_; }
    void setStarNormalColor(pf::UIColor c);
    const std::optional<pf::UIColor>& starFillColor() const { return fillColor_; }
    void setStarFillColor(pf::UIColor c);
    const std::optional<pf::UIColor>& starBorderColor() const { return borderColor_; }
    void setStarBorderColor(pf::UIColor c);
    std::int64_t starFillMode() const { return fillMode_; }
    void setStarFillMode(std::int64_t mode);
    double starSize() const { return starSize_; }
    void setStarSize(double size);
    std::weak_ptr<RateViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<RateViewDelegate> d) { delegate_ = std::move(d); }

    // Keeps the origin and height; the width follows the star size.
    void setFrame(const pf::CGRect& frame) override;
    std::shared_ptr<Star> star(int i) const;  // 0 to 4

    void touchesBegan(const pf::UITouch& touch) override { rateFromTouch(touch); }
    void touchesMoved(const pf::UITouch& touch) override { rateFromTouch(touch); }
    void touchesEnded(const pf::UITouch& touch) override { rateFromTouch(touch); }
    void touchesCancelled(const pf::UITouch& touch) override { rateFromTouch(touch); }

private:
    void initWithRating(float rating);
    void updateRateView();
    void rateFromTouch(const pf::UITouch& touch);
    template <class F>
    void eachStar(F&& f);

    float rating_ = 0;
    bool canRate_ = false;
    std::optional<pf::UIColor> normalColor_, fillColor_, borderColor_;
    std::int64_t fillMode_ = 0;
    double starSize_ = 0;
    std::weak_ptr<RateViewDelegate> delegate_;
};

}  // namespace qv
