// The image carousel with page dots: a paging strip of pictures loaded from
// addresses (the placeholder until each arrives, and alone while there are
// no addresses), dots drawn with two images under it, and the index of a
// tapped picture told to the delegate. Addresses may be set at any time.
// Only http and https addresses are loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"

namespace pf {

class ImageCarouselView;

class ImageCarouselDelegate {
public:
    virtual ~ImageCarouselDelegate() = default;
    virtual void cycleScrollViewDidSelectItemAtIndex(ImageCarouselView& carousel, std::int64_t index) = 0;
};

class ImageCarouselView : public UIView {
    PF_CLASS(ImageCarouselView, UIView)
public:
    static constexpr CGFloat kDotSide = 8, kDotGap = 6;
    ImageCarouselView(const CGRect& frame, std::shared_ptr<UIImage> placeholder);

    std::weak_ptr<ImageCarouselDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ImageCarouselDelegate> d) { delegate_ = std::move(d); }
    void setCurrentPageDotImage(std::shared_ptr<UIImage> image);
    void setPageDotImage(std::shared_ptr<UIImage> image);
    void setImageURLStringsGroup(std::vector<std::string> urls);
    const std::vector<std::string>& imageURLStringsGroup() const { return urls_; }

    std::int64_t currentIndex() const;
    void scrollToIndex(std::int64_t index);
    // A person's tap on the picture at the index (the one shown, or any).
    bool selectItemAtIndex(std::int64_t index);

    const std::shared_ptr<UIScrollView>& strip() const { return strip_; }
    const std::vector<std::shared_ptr<UIImageView>>& pictures() const { return pictures_; }
    void layoutSubviews() override;
    void inspect(Dict& node) const override;

private:
    class StripWatcher;
    void rebuild();
    void drawDots();

    std::weak_ptr<ImageCarouselDelegate> delegate_;
    std::shared_ptr<UIImage> placeholder_, dot_, currentDot_;
    std::vector<std::string> urls_;
    std::shared_ptr<UIScrollView> strip_;
    std::shared_ptr<UIView> dots_;
    std::vector<std::shared_ptr<UIImageView>> pictures_;
    std::shared_ptr<StripWatcher> watcher_;
    std::int64_t shownDot_ = -1;
};

}  // namespace pf
