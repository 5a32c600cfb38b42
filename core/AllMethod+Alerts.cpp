// The standard alert and the empty-list views.
#include "core/AllMethod.h"
#include "core/Look.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace qv {

// Puts up a one-button alert and builds the views a list shows when it has no rows. showAltMsg
// settles its text first, falling back to the network wording when the message is not a string or
// is empty, so that the check for an alert already visible compares the text really shown. The
// view builders keep no state: each returns a new view, which the caller has to place.
void AllMethod::showAltMsg(const pf::Value& message) {
    std::string text = message.isString() && !message.str().empty() ? message.str() : "网络异常";
    // The same text already on screen is not stacked again (several loads
    // failing together say it once).
    for (const auto& shown : pf::AlertQueue::visible())
        if (std::dynamic_pointer_cast<pf::UIAlertView>(shown) && shown->title() == "提示" && shown->message() == text)
            return;
    // The title must stay the same as the one compared in the loop above, or repeats would no
    // longer be recognised. With the empty delegate, no object is told of the tap.
    auto alert = std::make_shared<pf::UIAlertView>("提示", text, std::weak_ptr<pf::UIAlertViewDelegate>(), "确定");
    alert->show();
}

std::shared_ptr<pf::UILabel> AllMethod::getEmptyShowView(const std::string& text) {
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, screenWidth(), 60));
    label->setFont(pf::UIFont::systemFontOfSize(18));
    label->setTextAlignment(pf::NSTextAlignment::Center);
    label->setTextColor(grey(200));
    // Zero lifts the line limit, so a long text wraps instead of ending after one line.
    label->setNumberOfLines(0);
    label->setText(text);
    return label;
}

std::shared_ptr<pf::UIView> AllMethod::getTableViewEmptyViewWithString(const std::string& text) {
    const pf::CGRect screen = screenBounds();
    auto view = std::make_shared<pf::UIView>(screen);
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, screen.size.width, 100));
    label->setTextAlignment(pf::NSTextAlignment::Center);
    label->setTextColor(grey(180));
    label->setFont(getFontWithSize(20, false));
    label->setText(text);
    view->addSubview(label);
    return view;
}

std::shared_ptr<pf::UIView> AllMethod::getTableViewEmptyViewWithImage(const std::shared_ptr<pf::UIImage>& image,
                                                                      const std::string& action,
                                                                      const std::shared_ptr<pf::NSObject>& target,
                                                                      pf::UIAction handler) {
    const pf::CGRect screen = screenBounds();
    auto view = std::make_shared<pf::UIView>(screen);
    // The button covers the top half of the view: on a 320 by 568 screen it is 320 by 284.
    auto button = std::make_shared<pf::UIButton>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height / 2));
    button->setImage(image, pf::UIControlStateNormal);
    button->addTarget(target, action, std::move(handler), pf::UIControlEventTouchUpInside);
    view->addSubview(button);
    return view;
}

}  // namespace qv
