/*
 * Builds an alert on top of AlertPopup: the constructor adds the buttons, setAlertViewStyle makes
 * the text fields, buildContent puts them in the view and arrange stacks everything from top to
 * bottom. The presentation hooks at the end pass each event on to the delegate, which is held
 * weakly and skipped once it is gone. The style has to be set before buildContent runs, since only
 * the fields existing then are added.
 */
#include "platform/ui/UIAlertView.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"

namespace pf {

UIAlertView::UIAlertView(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate> delegate,
                         std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : AlertPopup(std::move(title), std::move(message)), delegate_(std::move(delegate)) {
    // Added first so that it gets the lowest index. With no cancel title the cancel index is left
    // untouched and the other buttons start the numbering.
    if (!cancelButtonTitle.empty()) setCancelButtonIndex(addButtonWithTitle(std::move(cancelButtonTitle)));
    for (auto& t : otherButtonTitles) addButtonWithTitle(std::move(t));
}

void UIAlertView::setAlertViewStyle(UIAlertViewStyle s) {
    style_ = s;
    // Old fields are dropped even when the style stays the same, along with any text typed in
    // them.
    fields_.clear();
    int n = s == UIAlertViewStyle::Default ? 0 : (s == UIAlertViewStyle::LoginAndPasswordInput ? 2 : 1);
    for (int i = 0; i < n; ++i) {
        auto f = std::make_shared<UITextField>();
        f->setBorderStyle(UITextBorderStyle::Line);
        f->setFont(UIFont::systemFontOfSize(13));
        bool secure =
            s == UIAlertViewStyle::SecureTextInput || (s == UIAlertViewStyle::LoginAndPasswordInput && i == 1);
        f->setSecureTextEntry(secure);
        fields_.push_back(f);
    }
}

std::shared_ptr<UITextField> UIAlertView::textFieldAtIndex(std::size_t index) const {
    return index < fields_.size() ? fields_[index] : nullptr;
}

void UIAlertView::show() { present(nullptr); }

void UIAlertView::buildContent() {
    for (auto& f : fields_) addSubview(f);
}

// y is the running bottom edge and ends as the alert's height. With no labels, no fields and two
// buttons it goes 20, 36, 80; on a 320 by 480 screen the frame is then at (25, 200), sized 270 by
// 80.
void UIAlertView::arrange(CGRect screen) {
    const CGFloat W = 270, pad = 16;
    CGFloat y = 20;
    for (auto* l : {titleLabel_.get(), messageLabel_.get()}) {
        if (!l) continue;
        CGSize s = l->sizeThatFits({W - 2 * pad, 0});
        l->setFrame(CGRectMake(pad, y, W - 2 * pad, s.height));
        y += s.height + 4;
    }
    for (auto& f : fields_) {
        // Each field takes 36 points: a gap of 6, then 30 for the field.
        f->setFrame(CGRectMake(pad, y + 6, W - 2 * pad, 30));
        y += 36;
    }
    y += 16;
    // Exactly two buttons share one row, 135 points each; any other number is stacked at full
    // width.
    if (buttonViews_.size() == 2) {
        for (std::size_t i = 0; i < 2; ++i) buttonViews_[i]->setFrame(CGRectMake(W / 2 * i, y, W / 2, 44));
        y += 44;
    } else {
        for (auto& b : buttonViews_) {
            b->setFrame(CGRectMake(0, y, W, 44));
            y += 44;
        }
    }
    setFrame(CGRectMake((screen.size.width - W) / 2, (screen.size.height - y) / 2, W, y));
}

void UIAlertView::willPresent() {
    if (auto d = delegate_.lock()) d->willPresentAlertView(*this);
}
void UIAlertView::didPresent() {
    if (auto d = delegate_.lock()) d->didPresentAlertView(*this);
}
void UIAlertView::clicked(std::int64_t index) {
    if (auto d = delegate_.lock()) d->alertViewClickedButtonAtIndex(*this, index);
}
void UIAlertView::willDismiss(std::int64_t index) {
    if (auto d = delegate_.lock()) d->alertViewWillDismissWithButtonIndex(*this, index);
}
void UIAlertView::didDismiss(std::int64_t index) {
    if (auto d = delegate_.lock()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

}  // namespace pf
