/*
 * Lets a person move, zoom and turn a picture, then cuts out what the view shows. The three
 * gesture handlers add their changes to the image view's transform and leave the picture alone.
 * setImage has to come before finishCropping, because it records the untransformed size from which
 * the crop gets its ratio. finishCropping reads scale and angle back from the layer and leaves its
 * result in croppedImage_.
 */
#include "widgets/ImageCropperView.h"

#include <cmath>

#include "core/UIImage+Rotation.h"

using namespace pf;

namespace qv {

namespace {
// Where the last gesture left off; one set for all croppers.
CGPoint previousTranslation;
CGFloat previousScale = 1;
CGFloat previousRotation = 0;
}  // namespace

ImageCropperView::ImageCropperView(const CGRect& frame) : UIView(frame) {
    setFrame(frame);
    setup();
}

void ImageCropperView::setup() {
    setClipsToBounds(true);
    setBackgroundColor(UIColor::clearColor());
    imageView_ = std::make_shared<UIImageView>(CGRectMake(0, 0, frame().size.width, frame().size.height));
    // Image views ignore touches by default, and the recognisers sit on this one.
    imageView_->setUserInteractionEnabled(true);
    addSubview(imageView_);

    // The recognisers belong to the image view, which this view owns.
    auto rotation = std::make_shared<UIRotationGestureRecognizer>(pf::action(
        *this, "rotateImage:", [this](const auto& r) { rotateImage(static_cast<UIRotationGestureRecognizer&>(*r)); }));
    auto pinch = std::make_shared<UIPinchGestureRecognizer>(pf::action(
        *this, "scaleImage:", [this](const auto& r) { scaleImage(static_cast<UIPinchGestureRecognizer&>(*r)); }));
    auto pan = std::make_shared<UIPanGestureRecognizer>(pf::action(
        *this, "moveImage:", [this](const auto& r) { moveImage(static_cast<UIPanGestureRecognizer&>(*r)); }));
    pan->minimumNumberOfTouches = 1;
    // One finger only, which leaves two-finger movements to the pinch and the rotation.
    pan->maximumNumberOfTouches = 1;
    imageView_->addGestureRecognizer(rotation);
    imageView_->addGestureRecognizer(pinch);
    imageView_->addGestureRecognizer(pan);
}

void ImageCropperView::setImage(std::shared_ptr<UIImage> image) {
    image_ = std::move(image);
    // A width of 0 would make the division below fail.
    if (!image_ || image_->size().width <= 0) {
        imageView_->setImage(image_);
        return;
    }
    CGSize own = frame().size, pic = image_->size();
    // One factor for both sides keeps the proportions: a 640 x 960 picture in a view 320 wide gets
    // 0.5 and is shown at 320 x 480.
    float k = static_cast<float>(own.width / pic.width);
    imageView_->setFrame(CGRectMake(0, 0, k * pic.width, k * pic.height));
    originalImageViewSize_ = imageView_->frame().size;
    imageView_->setImage(image_);
    imageView_->setCenter({own.width / 2, own.height / 2});
}

// The recogniser reports the whole distance since the gesture began, so only the difference is
// added: reports of 10 and then 25 add 10 and 15.
void ImageCropperView::moveImage(UIPanGestureRecognizer& pan) {
    CGPoint t = pan.translationInView(this);
    if (pan.state() == UIGestureRecognizerState::Began) previousTranslation = CGPointZero;
    imageView_->setTransform(
        CGAffineTransformTranslate(imageView_->transform(), t.x - previousTranslation.x, t.y - previousTranslation.y));
    previousTranslation = t;
}

void ImageCropperView::scaleImage(UIPinchGestureRecognizer& pinch) {
    if (pinch.state() == UIGestureRecognizerState::Began) {
        previousScale = 1;
        return;
    }
    // The scale also counts from the start of the gesture: 1.2 followed by 1.5 multiplies by 1.25.
    CGFloat factor = pinch.scale / previousScale;
    imageView_->setTransform(CGAffineTransformScale(imageView_->transform(), factor, factor));
    previousScale = pinch.scale;
}

void ImageCropperView::rotateImage(UIRotationGestureRecognizer& rotation) {
    if (rotation.state() == UIGestureRecognizerState::Ended) {
        previousRotation = 0;
        return;
    }
    imageView_->setTransform(CGAffineTransformRotate(imageView_->transform(), rotation.rotation - previousRotation));
    previousRotation = rotation.rotation;
}

// Example: a 640 x 960 picture at scale 1 in a 320 x 320 view, zoomed to 2 around the centre and
// not turned. The ratio is 640 / 320 = 2, f and g are 160, and the frame's origin (-160, -320)
// gives the offset (80, 160). The cut is 320 x 320 at (160, 320).
void ImageCropperView::finishCropping() {
    // Leaving here keeps any earlier croppedImage_.
    if (!image_ || !image_->hasPicture() || originalImageViewSize_.width <= 0) return;
    float a = static_cast<float>(imageView_->layer()->valueForKeyPath("transform.scale.x"));
    float theta = static_cast<float>(imageView_->layer()->valueForKeyPath("transform.rotation.z"));
    float ratio = static_cast<float>(image_->size().width / originalImageViewSize_.width);
    CGSize own = frame().size;
    double f = own.width / a, g = own.height / a;
    // An odd whole part is rounded up: 161.5 becomes 162, while 160.5 stays.
    if (static_cast<long long>(f) % 2 != 0) f = std::ceil(f);
    if (static_cast<long long>(g) % 2 != 0) g = std::ceil(g);
    // For a turned view the frame is the upright box around it, so the offset counts from that
    // box's corner.
    CGRect shown = imageView_->frame();
    double ox = -shown.origin.x / a, oy = -shown.origin.y / a;

    auto turned = UIImage_Rotation::imageRotatedByRadians(*image_, theta);
    auto whole = [](double v) { return static_cast<CGFloat>(static_cast<long long>(v)); };
    auto cut = CGImageCreateWithImageInRect(
        turned, CGRectMake(whole(ratio * ox), whole(ratio * oy), whole(ratio * f), whole(ratio * g)));
    croppedImage_ =
        cut ? UIImage::imageWithPixels(cut->pixelWidth(), cut->pixelHeight(), cut->rgba(), image_->scale()) : nullptr;
}

// Puts back position, zoom and angle; the picture and the last crop stay.
void ImageCropperView::reset() { imageView_->setTransform(CGAffineTransformIdentity); }

}  // namespace qv
