// An image view: an image (or a highlighted one), and a sequence of images
// that it "animates" while started. It takes no touches unless user
// interaction is switched on.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"

namespace pf {

class UIImageView : public UIView {
    PF_CLASS(UIImageView, UIView)
public:
    explicit UIImageView(const CGRect& frame = CGRectZero);
    // As large as the image.
    explicit UIImageView(std::shared_ptr<UIImage> image);

    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    const std::shared_ptr<UIImage>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<UIImage> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }

    const std::vector<std::shared_ptr<UIImage>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<UIImage>> images) { animationImages_ = std::move(images); }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d) { animationDuration_ = d; }
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int n) { animationRepeatCount_ = n; }
    void startAnimating() { animating_ = !animationImages_.empty(); }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    // The image shown now.
    std::shared_ptr<UIImage> currentImage() const;
    CGSize sizeThatFits(CGSize size) const override;

protected:
    void inspect(Dict& node) const override;

private:
    std::shared_ptr<UIImage> image_, highlightedImage_;
    bool highlighted_ = false;
    std::vector<std::shared_ptr<UIImage>> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
};

// How the inspector names an image: its resource name, else its identifier.
Value imageReference(const std::shared_ptr<UIImage>& image);

}  // namespace pf
