// The search bar: a rounded field with an optional cancel button on its
// right. It tells its delegate when editing begins, when the keyboard's
// search key is pressed and when the cancel button is tapped; the text is
// the field's.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"

namespace pf {

class UISearchBar;

class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(UISearchBar& bar) { return true; }
    virtual void searchBarTextDidBeginEditing(UISearchBar& bar) {}
    virtual void searchBarTextDidChange(UISearchBar& bar, const std::string& text) {}
    virtual void searchBarSearchButtonClicked(UISearchBar& bar) {}
    virtual void searchBarCancelButtonClicked(UISearchBar& bar) {}
};

class UISearchBar : public UIView {
    PF_CLASS(UISearchBar, UIView)
public:
    static constexpr CGFloat kCancelWidth = 50;
    explicit UISearchBar(const CGRect& frame = CGRectZero);

    std::weak_ptr<UISearchBarDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UISearchBarDelegate> d) { delegate_ = std::move(d); }
    std::string text() const { return field_->text(); }
    void setText(const std::string& text) { field_->setText(text); }
    std::string placeholder() const { return field_->placeholder(); }
    void setPlaceholder(std::string p) { field_->setPlaceholder(std::move(p)); }
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool on, bool animated = false);

    // The parts, for typing and tapping.
    const std::shared_ptr<UITextField>& searchField() const { return field_; }
    const std::shared_ptr<UIButton>& cancelButton() const { return cancel_; }

    bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }
    void layoutSubviews() override;
    void inspect(Dict& node) const override;

private:
    class FieldDelegate;
    void ensureWired();

    std::weak_ptr<UISearchBarDelegate> delegate_;
    std::shared_ptr<UITextField> field_;
    std::shared_ptr<UIButton> cancel_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    bool showsCancel_ = false;
};

}  // namespace pf
