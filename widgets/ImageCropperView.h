// A picture a person moves with one finger, zooms by pinching and turns
// with two fingers; finishCropping cuts out, as a new picture, the part of
// the (turned) picture that lies inside the view.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class ImageCropperView;

// Kept for the owner; the cropper itself tells it nothing.
class ImageCropperDelegate {
public:
    virtual ~ImageCropperDelegate() = default;
};

class ImageCropperView : public pf::UIView {
    PF_CLASS(ImageCropperView, pf::UIView)
public:
    explicit ImageCropperView(const pf::CGRect& frame = pf::CGRectZero);

    const std::shared_ptr<pf::UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<pf::UIImage>& image() const { return image_; }
    // Shown as wide as the view, centred.
    void setImage(std::shared_ptr<pf::UIImage> image);
    const std::shared_ptr<pf::UIImage>& croppedImage() const { return croppedImage_; }
    pf::CGSize originalImageViewSize() const { return originalImageViewSize_; }
    std::weak_ptr<ImageCropperDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ImageCropperDelegate> d) { delegate_ = std::move(d); }

    // The gesture handlers; each changes only the image view's transform.
    void moveImage(pf::UIPanGestureRecognizer& pan);
    void scaleImage(pf::UIPinchGestureRecognizer& pinch);
    void rotateImage(pf::UIRotationGestureRecognizer& rotation);

    void finishCropping();
    void reset();

private:
    void setup();

    std::shared_ptr<pf::UIImageView> imageView_;
    std::shared_ptr<pf::UIImage> image_, croppedImage_;
    pf::CGSize originalImageViewSize_;
    std::weak_ptr<ImageCropperDelegate> delegate_;
};

}  // namespace qv
