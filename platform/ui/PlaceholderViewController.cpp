/*
 * Fills a view with a centred grey notice in place of a screen, under the name the screen is
 * registered by.
 */
#include "platform/ui/PlaceholderViewController.h"

#include "platform/ui/UILabel.h"

namespace pf {

void PlaceholderViewController::registerPlaceholder(const std::string& className) {
    // The factory holds its own copy of the name, since it may run long after the caller's string
    // is gone.
    ClassRegistry::registerPlaceholder(className,
                                       [className] { return std::make_shared<PlaceholderViewController>(className); });
}

void PlaceholderViewController::setValueForKey(const Value& value, const std::string& key) {
    PlaceholderOf::setValueForKey(value, key);
    if (key == "title") setTitle(value.stringValue());
}

void PlaceholderViewController::viewDidLoad() {
    view()->setBackgroundColor(UIColor::whiteColor());
    auto label = std::make_shared<UILabel>(view()->bounds());
    label->setText(standsFor() + "\nnot built yet");
    // Zero means no line limit: the text has a line break in it, and a long name may wrap.
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setTextColor(UIColor::grayColor());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view()->addSubview(label);
}

void PlaceholderViewController::inspect(Dict& node) const {
    UIViewController::inspect(node);
    inspectRecord(node);
}

}  // namespace pf
