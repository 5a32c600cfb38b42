// Buttons: title, title colour, attributed title, image and background
// image per control state, with the phone's fall-back to the normal state's
// value; content, title and image insets; content alignment. The title
// label and the image views are made on first need and laid out from the
// current state.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/NSAttributedString.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"

namespace pf {

// Only pointers to these two are held here, so their full headers are needed just where the button
// is implemented.
class UILabel;
class UIImageView;

// Custom changes the default title colour to white and System adds height around a title; the
// button's own code treats the remaining types alike.
enum class UIButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

// Values live in the maps and the views are only a picture of them, rebuilt by refreshContent().
// Code that changes a map has to call it, or the button keeps showing the old content.
class UIButton : public UIControl {
    PF_CLASS(UIButton, UIControl)
public:
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
    explicit UIButton(const CGRect& frame = CGRectZero, UIButtonType type = UIButtonType::Custom);

    UIButtonType buttonType() const { return type_; }

    // std::nullopt removes the state's own title, and reading that state then gives the normal
    // one.
    void setTitle(std::optional<std::string> title, UIControlState state);
    std::optional<std::string> titleForState(UIControlState state) const;
    std::string currentTitle() const;
    void setTitleColor(std::optional<UIColor> color, UIControlState state);
    // Gives only a colour that was set; currentTitleColor() adds the defaults by type.
    std::optional<UIColor> titleColorForState(UIControlState state) const;
    UIColor currentTitleColor() const;
    void setAttributedTitle(std::optional<NSAttributedString> title, UIControlState state);
    std::optional<NSAttributedString> attributedTitleForState(UIControlState state) const;
    // Null removes the state's picture; the same goes for background images.
    void setImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> imageForState(UIControlState state) const;
    std::shared_ptr<UIImage> currentImage() const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> backgroundImageForState(UIControlState state) const;
    std::shared_ptr<UIImage> currentBackgroundImage() const;

    // Both make their view on the first call and add it to the button, hence not const.
    std::shared_ptr<UILabel> titleLabel();
    std::shared_ptr<UIImageView> imageView();

    UIEdgeInsets contentEdgeInsets() const { return contentInsets_; }
    // Insets change where content goes, not which content is shown, so a layout is enough.
    void setContentEdgeInsets(UIEdgeInsets i) { contentInsets_ = i, setNeedsLayout(); }
    UIEdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(UIEdgeInsets i) { titleInsets_ = i, setNeedsLayout(); }
    UIEdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(UIEdgeInsets i) { imageInsets_ = i, setNeedsLayout(); }
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on) { adjustsImageWhenHighlighted_ = on; }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool on) { adjustsImageWhenDisabled_ = on; }
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool on) { showsTouch_ = on; }

    // Each passes the flag to the base class and then picks the content again for the new state.
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    // Where the content, the title and the image go; subclasses that
    // place them themselves override these.
    virtual CGRect contentRectForBounds(const CGRect& bounds) const;
    // Both receive the result of contentRectForBounds(), so overriding that one moves title and
    // picture together.
    virtual CGRect titleRectForContentRect(const CGRect& contentRect) const;
    virtual CGRect imageRectForContentRect(const CGRect& contentRect) const;

    void layoutSubviews() override;
    // The given size has no effect on the answer.
    CGSize sizeThatFits(CGSize size) const override;

protected:
    void inspect(Dict& node) const override;

private:
    // V is a std::optional holding a T; without a value the entry is erased. Both templates are
    // defined in the source file, which is enough as they are private.
    template <class T, class V>
    static void store(std::map<UIControlState, T>& m, UIControlState s, V value);
    template <class T>
    static std::optional<T> lookup(const std::map<UIControlState, T>& m, UIControlState s);
    void refreshContent();
    // Works out picture and title together and returns the one that image chooses.
    CGRect placeContent(const CGRect& content, bool image) const;
    // The title's size; a title of several lines wraps within maxWidth.
    CGSize titleSize(CGFloat maxWidth) const;

    UIButtonType type_;
    // A missing key means "use the normal state's value". The picture maps never hold a null
    // pointer.
    std::map<UIControlState, std::string> titles_;
    std::map<UIControlState, UIColor> titleColors_;
    std::map<UIControlState, NSAttributedString> attributedTitles_;
    std::map<UIControlState, std::shared_ptr<UIImage>> images_, backgrounds_;
    // Null until first needed, as are the two picture views; test before use in const methods.
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_, backgroundView_;
    UIEdgeInsets contentInsets_, titleInsets_, imageInsets_;
    bool adjustsImageWhenHighlighted_ = true, adjustsImageWhenDisabled_ = true, showsTouch_ = false;
};

}  // namespace pf
