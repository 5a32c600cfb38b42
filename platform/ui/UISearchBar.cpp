/*
 * Builds a bar from a text field and a cancel button and passes their events to one weakly held
 * delegate. Editing and the search key arrive through the field's own delegate, text changes and
 * the cancel tap through control actions. The delegate is looked up at each event, so it can be
 * replaced or go away at any time.
 */
#include "platform/ui/UISearchBar.h"

#include "platform/ui/UILabel.h"

namespace pf {

// Hands the field's editing, typing and search key to the bar's delegate.
class UISearchBar::FieldDelegate : public UITextFieldDelegate {
public:
    explicit FieldDelegate(UISearchBar* bar) : bar_(bar) {}
    bool textFieldShouldBeginEditing(UITextField&) override {
        auto d = bar_->delegate_.lock();
        // Without a delegate, editing is allowed.
        return !d || d->searchBarShouldBeginEditing(*bar_);
    }
    void textFieldDidBeginEditing(UITextField&) override {
        if (auto d = bar_->delegate_.lock()) d->searchBarTextDidBeginEditing(*bar_);
    }
    bool textFieldShouldReturn(UITextField&) override {
        if (auto d = bar_->delegate_.lock()) d->searchBarSearchButtonClicked(*bar_);
        return true;
    }

private:
    UISearchBar* bar_;  // owns this object
};

UISearchBar::UISearchBar(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::rgb255(201, 201, 206));
    field_ = std::make_shared<UITextField>(CGRectZero);
    field_->setBackgroundColor(UIColor::whiteColor());
    field_->layer()->cornerRadius = 5;
    field_->setFont(UIFont::systemFontOfSize(14));
    field_->setReturnKeyType(UIReturnKeyType::Search);
    field_->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    fieldDelegate_ = std::make_shared<FieldDelegate>(this);
    field_->setDelegate(fieldDelegate_);
    field_->addTarget(
        nullptr, "searchTextChanged:",
        [this](const auto&) {
            if (auto d = delegate_.lock()) d->searchBarTextDidChange(*this, field_->text());
        },
        UIControlEventEditingChanged);
    addSubview(field_);
    cancel_ = UIButton::buttonWithType(UIButtonType::System);
    cancel_->setTitle("取消", UIControlStateNormal);
    cancel_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    cancel_->setTitleColor(UIColor::rgb255(0, 122, 255), UIControlStateNormal);
    cancel_->addTarget(
        nullptr, "cancelButtonClicked:",
        [this](const auto&) {
            if (auto d = delegate_.lock()) d->searchBarCancelButtonClicked(*this);
        },
        UIControlEventTouchUpInside);
    cancel_->setHidden(true);
    addSubview(cancel_);
    // Gives both parts their frames now, without waiting for a layout pass.
    layoutSubviews();
}

// The second parameter is ignored: the button appears or goes at once, and the field is resized
// with it.
void UISearchBar::setShowsCancelButton(bool on, bool) {
    showsCancel_ = on;
    cancel_->setHidden(!on);
    layoutSubviews();
}

void UISearchBar::layoutSubviews() {
    UIView::layoutSubviews();
    CGSize s = bounds().size;
    CGFloat right = showsCancel_ ? kCancelWidth : 0;
    // The margins are 8 points on each side. A 320 x 44 bar gives a field 304 wide and 28 high, or
    // 320 - 16 - 50 = 254 wide beside the cancel button. The lower limit of zero matters for a bar
    // made with the default empty frame.
    field_->setFrame(CGRectMake(8, 8, std::max<CGFloat>(0, s.width - 16 - right), std::max<CGFloat>(0, s.height - 16)));
    // The button is placed even while hidden; showsCancel_ only decides whether the field makes
    // room for it.
    cancel_->setFrame(CGRectMake(s.width - kCancelWidth, 0, kCancelWidth, s.height));
}

void UISearchBar::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("searchBar", true);
    node.set("showsCancelButton", showsCancel_);
}

}  // namespace pf
