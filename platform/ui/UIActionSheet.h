// The action sheet: buttons by index (the destructive one first, then the
// others in order, then the cancel button), shown at the bottom of the
// screen over the view it is shown in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertPopup.h"

namespace pf {

// Declared ahead because the delegate's methods take the sheet by reference, while the sheet in
// turn holds the delegate.
class UIActionSheet;

// Callbacks have empty bodies, so a delegate overrides just the ones it needs.
class UIActionSheetDelegate {
public:
    virtual ~UIActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(UIActionSheet& sheet, std::int64_t buttonIndex) {}
    virtual void actionSheetCancel(UIActionSheet& sheet) {}
    virtual void willPresentActionSheet(UIActionSheet& sheet) {}
    virtual void didPresentActionSheet(UIActionSheet& sheet) {}
    virtual void actionSheetWillDismissWithButtonIndex(UIActionSheet& sheet, std::int64_t buttonIndex) {}
    virtual void actionSheetDidDismissWithButtonIndex(UIActionSheet& sheet, std::int64_t buttonIndex) {}
};

// Supplies the layout and event hooks that AlertPopup declares, while the buttons and their views
// stay in the base class.
class UIActionSheet : public AlertPopup {
    PF_CLASS(UIActionSheet, AlertPopup)
public:
    UIActionSheet(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate, std::string cancelButtonTitle,
                  std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles);

    std::weak_ptr<UIActionSheetDelegate> delegate() const { return delegate_; }
    // Replaces the receiver of later events; the caller must keep the delegate owned elsewhere, as
    // the sheet does not.
    void setDelegate(std::weak_ptr<UIActionSheetDelegate> d) { delegate_ = std::move(d); }

    // Hands on a raw pointer, which is null for an empty view and carries no ownership.
    void showInView(const std::shared_ptr<UIView>& view) { present(view.get()); }
    void showFromTabBar(const std::shared_ptr<UIView>& tabBar) { present(tabBar.get()); }

protected:
    const char* kind() const override { return "actionSheet"; }
    bool rises() const override { return true; }
    // Reads just the size of the given rectangle, not its origin, and sets the sheet's own frame
    // last.
    void arrange(CGRect screen) override;
    void willPresent() override;
    void didPresent() override;
    void clicked(std::int64_t index) override;
    void willDismiss(std::int64_t index) override;
    void didDismiss(std::int64_t index) override;

private:
    // Weak, so a delegate that owns the sheet forms no reference cycle with it.
    std::weak_ptr<UIActionSheetDelegate> delegate_;
};

}  // namespace pf
