/*
 * Keeps a button's values per control state in maps and shows those of the current state through a
 * label, a picture view and a background view. A change of title, colour, picture or state ends in
 * refreshContent(), which makes the views that are needed, fills or hides them and asks for
 * layout. layoutSubviews() then sets the frames; placeContent() works out picture and title
 * together, so that both follow from the same sizes. Titles are measured on the label itself, so
 * it has to be filled before a size or a layout is right.
 */
#include "platform/ui/UIButton.h"

#include <algorithm>

#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace pf {

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    return std::make_shared<UIButton>(CGRectZero, type);
}

// No subviews are made here; the first value that needs one brings it into being.
UIButton::UIButton(const CGRect& frame, UIButtonType type) : UIControl(frame), type_(type) {}

// An absent value removes the entry instead of storing an empty one, so that lookup() falls back
// to the normal state again. With "Play" for normal and "Stop" for selected, storing std::nullopt
// for selected makes a selected button show "Play".
template <class T, class V>
void UIButton::store(std::map<UIControlState, T>& m, UIControlState s, V value) {
    if (value) m[s] = std::move(*value);
    else m.erase(s);
}

// The key has to equal the whole state value; when it doesn't, the only other entry tried is the
// normal state's.
template <class T>
std::optional<T> UIButton::lookup(const std::map<UIControlState, T>& m, UIControlState s) {
    if (auto it = m.find(s); it != m.end()) return it->second;
    if (auto it = m.find(UIControlStateNormal); it != m.end()) return it->second;
    return std::nullopt;
}

// An empty string is a value like any other: it hides a plain title in that state, where
// std::nullopt would bring back the normal one.
void UIButton::setTitle(std::optional<std::string> title, UIControlState state) {
    store(titles_, state, std::move(title));
    refreshContent();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const { return lookup(titles_, state); }

// An attributed title wins over a plain one, even when it comes from the fall-back: with an
// attributed "A" for normal and a plain "B" for selected, a selected button says "A".
std::string UIButton::currentTitle() const {
    if (auto a = attributedTitleForState(state())) return a->string();
    return titleForState(state()).value_or("");
}

void UIButton::setTitleColor(std::optional<UIColor> color, UIControlState state) {
    store(titleColors_, state, std::move(color));
    refreshContent();
}

std::optional<UIColor> UIButton::titleColorForState(UIControlState state) const { return lookup(titleColors_, state); }

// With no colour set for this state or for normal, a custom button is white, enabled or not; the
// other types take the tint, or grey when disabled.
UIColor UIButton::currentTitleColor() const {
    if (auto c = titleColorForState(state())) return *c;
    if (type_ == UIButtonType::Custom) return UIColor::whiteColor();
    return isEnabled() ? tintColor() : UIColor::grayColor();
}

void UIButton::setAttributedTitle(std::optional<NSAttributedString> title, UIControlState state) {
    store(attributedTitles_, state, std::move(title));
    refreshContent();
}

std::optional<NSAttributedString> UIButton::attributedTitleForState(UIControlState state) const {
    return lookup(attributedTitles_, state);
}

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
    // A null picture becomes an absent value. Stored as a null entry it would be found by lookup()
    // and hide the normal state's picture.
    store(images_, state, image ? std::optional(std::move(image)) : std::nullopt);
    refreshContent();
}

std::shared_ptr<UIImage> UIButton::imageForState(UIControlState state) const {
    return lookup(images_, state).value_or(nullptr);
}
std::shared_ptr<UIImage> UIButton::currentImage() const { return imageForState(state()); }

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
    store(backgrounds_, state, image ? std::optional(std::move(image)) : std::nullopt);
    refreshContent();
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(UIControlState state) const {
    return lookup(backgrounds_, state).value_or(nullptr);
}
std::shared_ptr<UIImage> UIButton::currentBackgroundImage() const { return backgroundImageForState(state()); }

void UIButton::setEnabled(bool enabled) {
    // The base class goes first, because refreshContent() picks every value by state(). The same
    // order holds in setSelected() and setHighlighted().
    UIControl::setEnabled(enabled);
    refreshContent();
}

void UIButton::setSelected(bool selected) {
    UIControl::setSelected(selected);
    refreshContent();
}

void UIButton::setHighlighted(bool highlighted) {
    UIControl::setHighlighted(highlighted);
    refreshContent();
}

// Callers may set the font here and keep it, since refreshContent() afterwards touches only text,
// colour and visibility.
std::shared_ptr<UILabel> UIButton::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<UILabel>();
        titleLabel_->setFont(UIFont::systemFontOfSize(15));
        titleLabel_->setTextAlignment(NSTextAlignment::Center);
        // Hidden until refreshContent() finds text for it, so asking for the label early shows
        // nothing and titleSize() counts it as zero.
        titleLabel_->setHidden(true);
        addSubview(titleLabel_);
    }
    return titleLabel_;
}

std::shared_ptr<UIImageView> UIButton::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>();
        // The frame is the picture's size, or smaller when it had to shrink.
        imageView_->setContentMode(UIViewContentMode::ScaleToFill);
        imageView_->setHidden(true);
        // Keeps the title above the picture whichever view is made first; a label made later is
        // added on top anyway.
        if (titleLabel_) insertSubviewBelowSubview(imageView_, titleLabel_);
        else addSubview(imageView_);
    }
    return imageView_;
}

// Views are made only for content that exists, and once made they are hidden rather than removed.
// That is why each test also asks whether the view is there: it must lose its old content when the
// new state has none.
void UIButton::refreshContent() {
    auto title = attributedTitleForState(state());
    std::string plain = title ? title->string() : titleForState(state()).value_or("");
    if (!plain.empty() || titleLabel_) {
        auto label = titleLabel();
        if (title) label->setAttributedText(*title);
        else label->setText(plain);
        label->setTextColor(currentTitleColor());
        label->setHidden(plain.empty());
    }
    auto image = currentImage();
    if (image || imageView_) {
        auto iv = imageView();
        iv->setImage(image);
        iv->setHidden(!image);
    }
    auto bg = currentBackgroundImage();
    if (bg || backgroundView_) {
        if (!backgroundView_) {
            backgroundView_ = std::make_shared<UIImageView>();
            // At index 0 the background lies beneath the label and the picture, even when it is
            // the last of them to be made.
            insertSubviewAtIndex(backgroundView_, 0);
        }
        backgroundView_->setImage(bg);
        backgroundView_->setHidden(!bg);
    }
    // New content can have another size, so the frames have to be worked out again.
    setNeedsLayout();
}

// A width of zero or less means no limit, and a hidden or missing title takes no room.
CGSize UIButton::titleSize(CGFloat maxWidth) const {
    if (!titleLabel_ || titleLabel_->isHidden()) return CGSizeZero;
    return titleLabel_->sizeThatFits(CGSizeMake(maxWidth > 0 ? maxWidth : TextMetrics::kUnlimited, 0));
}

CGRect UIButton::contentRectForBounds(const CGRect& bounds) const {
    return UIEdgeInsetsInsetRect(bounds, contentInsets_);
}

// Image and title side by side, placed by the content alignments and moved
// by their insets.
CGRect UIButton::placeContent(const CGRect& content, bool image) const {
    auto img = currentImage();
    CGSize is = img ? img->size() : CGSizeZero;
    // A picture larger than the content shrinks to fit it, keeping its
    // proportions (a downloaded photo on a small button).
    if (is.width > content.size.width || is.height > content.size.height) {
        // The smaller ratio wins: a 400 by 200 picture in a 100 by 80 content gives min(0.25,
        // 0.4), so it becomes 100 by 50. The tests for zero avoid a division by zero.
        CGFloat k = std::min(is.width > 0 ? content.size.width / is.width : 1,
                             is.height > 0 ? content.size.height / is.height : 1);
        // Insets larger than the button can make the content's size negative, and the scale with
        // it.
        k = std::max<CGFloat>(0, k);
        is = CGSizeMake(is.width * k, is.height * k);
    }
    // The title wraps within the room the picture leaves it, as its label
    // then draws it.
    const CGFloat room = std::max<CGFloat>(0, content.size.width - is.width);
    CGSize ts = titleSize(room);
    // With no room left, titleSize(0) measures without a limit, so the width has to be cut back to
    // the room here.
    ts.width = std::min(ts.width, room);
    CGFloat total = is.width + ts.width;
    CGFloat x0;
    bool centred = contentHorizontalAlignment() == UIControlContentHorizontalAlignment::Center;
    // Fill is placed like Left; nothing is stretched. Centred in a content 100 wide at x 0, a
    // picture of 20 and a title of 40 start at 20 and 40.
    switch (contentHorizontalAlignment()) {
        case UIControlContentHorizontalAlignment::Left:
        case UIControlContentHorizontalAlignment::Fill:
            x0 = content.origin.x;
            break;
        case UIControlContentHorizontalAlignment::Right:
            x0 = CGRectGetMaxX(content) - total;
            break;
        default:
            x0 = content.origin.x + (content.size.width - total) / 2;
    }
    // The title starts exactly where the picture ends; a gap between them comes from the insets
    // alone.
    CGFloat x = image ? x0 : x0 + is.width;
    CGSize sz = image ? is : ts;
    const UIEdgeInsets& in = image ? imageInsets_ : titleInsets_;
    CGFloat y;
    switch (contentVerticalAlignment()) {
        case UIControlContentVerticalAlignment::Top:
            y = content.origin.y;
            break;
        case UIControlContentVerticalAlignment::Bottom:
            y = CGRectGetMaxY(content) - sz.height;
            break;
        default:
            y = content.origin.y + (content.size.height - sz.height) / 2;
    }
    // Insets move a piece without resizing it. A left inset of 10 moves it by 10 when aligned to a
    // side, but by 5 when centred, where both sides share the change. Vertically it is half the
    // difference under every alignment.
    CGFloat dx = centred ? (in.left - in.right) / 2 : in.left - in.right;
    return CGRectMake(x + dx, y + (in.top - in.bottom) / 2, sz.width, sz.height);
}

CGRect UIButton::titleRectForContentRect(const CGRect& content) const { return placeContent(content, false); }
CGRect UIButton::imageRectForContentRect(const CGRect& content) const { return placeContent(content, true); }

// The background covers the whole bounds, without the content insets. The other frames come
// through the virtual rect methods, so a subclass's override takes effect here.
void UIButton::layoutSubviews() {
    if (backgroundView_) backgroundView_->setFrame(bounds());
    CGRect content = contentRectForBounds(bounds());
    if (imageView_) imageView_->setFrame(imageRectForContentRect(content));
    if (titleLabel_) titleLabel_->setFrame(titleRectForContentRect(content));
}

// The offered size is ignored: the title is measured without a width limit. Title and image insets
// don't count, as they only shift their pieces.
CGSize UIButton::sizeThatFits(CGSize) const {
    auto image = currentImage();
    CGSize is = image ? image->size() : CGSizeZero;
    CGSize ts = titleSize(TextMetrics::kUnlimited);
    CGSize s{is.width + ts.width + contentInsets_.left + contentInsets_.right,
             std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom};
    // A system button with a title of 40 by 18 and no insets comes out as 40 by 30. A background
    // picture can then only enlarge the result.
    if (type_ == UIButtonType::System && ts.height > 0) s.height += 12;
    if (auto bg = currentBackgroundImage()) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return s;
}

void UIButton::inspect(Dict& node) const {
    UIControl::inspect(node);
    std::string title = currentTitle();
    if (!title.empty()) {
        node.set("title", title);
        node.set("titleColor", currentTitleColor().description());
        // Tests the field, since titleLabel() would make the label and can't be called from a
        // const method.
        if (titleLabel_) node.set("font", titleLabel_->font().toValue());
    }
    if (auto img = currentImage()) node.set("image", imageReference(img));
    if (auto bg = currentBackgroundImage()) node.set("backgroundImage", imageReference(bg));
}

}  // namespace pf
