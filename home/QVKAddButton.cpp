#include "home/QVKAddButton.h"

#include "core/Look.h"

namespace qv {

QVKAddButton::QVKAddButton(const pf::CGRect& frame, const std::string& title) {
    setFrame(frame);
    label_ = std::make_shared<pf::UILabel>(pf::CGRectMake(0, frame.size.height - 30, frame.size.width, 30));
    label_->setText(title);
    label_->setFont(pf::UIFont::boldSystemFontOfSize(12));
    label_->setTextColor(grey(140));
    label_->setTextAlignment(pf::NSTextAlignment::Center);
    addSubview(label_);
}

}  // namespace qv
