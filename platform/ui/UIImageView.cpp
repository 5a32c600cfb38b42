/*
 * Chooses the picture an image view shows and describes it to the inspector. Measuring and
 * inspecting both ask currentImage, so they agree on the picture.
 */
#include "platform/ui/UIImageView.h"

#include "platform/ui/ViewImage.h"

namespace pf {

UIImageView::UIImageView(const CGRect& frame) : UIView(frame) { setUserInteractionEnabled(false); }

// The base is initialised before image_, so the size is read before the pointer is moved away.
UIImageView::UIImageView(std::shared_ptr<UIImage> image)
    : UIView(image ? CGRect{{0, 0}, image->size()} : CGRectZero), image_(std::move(image)) {
    setUserInteractionEnabled(false);
}

std::shared_ptr<UIImage> UIImageView::currentImage() const {
    // Animation wins over highlighting and shows the first image throughout. The list is tested
    // too because setAnimationImages can empty it while animating_ stays true.
    if (animating_ && !animationImages_.empty()) return animationImages_.front();
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

CGSize UIImageView::sizeThatFits(CGSize) const {
    auto img = currentImage();
    return img ? img->size() : CGSizeZero;
}

// No image gives an empty Value.
Value imageReference(const std::shared_ptr<UIImage>& image) {
    if (!image) return {};
    if (!image->name().empty()) return Value(image->name());
    return Value(image->identifier());
}

void UIImageView::inspect(Dict& node) const {
    UIView::inspect(node);
    if (auto img = currentImage()) {
        node.set("image", imageReference(img));
        // Text drawn into the picture, stretched with it over the bounds.
        if (auto texts = imageTexts(*img); !texts.empty() && img->size().width > 0 && img->size().height > 0)
            node.set("imageDrawing", imageTextsValue(texts, bounds().size.width / img->size().width,
                                                     bounds().size.height / img->size().height));
    }
    if (contentMode() != UIViewContentMode::ScaleToFill) node.set("contentMode", static_cast<int>(contentMode()));
    if (animating_) {
        Value names = Value::array();
        // Lists the whole sequence, since the "image" entry names only the first.
        for (const auto& i : animationImages_) names.addObject(imageReference(i));
        node.set("animationImages", names);
    }
}

}  // namespace pf
