/*
 * Makes labels and buttons in one call each, leaving it to the caller to add them to a view.
 * Labels take their font from AllMethod; buttons pass themselves to the caller's handler, which
 * can tell them apart by tag.
 */
#include "widgets/OrderViews.h"

#include "core/AllMethod.h"

namespace qv {

std::shared_ptr<pf::UILabel> orderLabel(const pf::CGRect& frame, const std::string& text, double size,
                                        const pf::UIColor& color, pf::NSTextAlignment alignment, bool bold) {
    auto label = std::make_shared<pf::UILabel>(frame);
    label->setText(text);
    label->setFont(AllMethod::getFontWithSize(size, bold));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<pf::UIButton> orderButton(const pf::CGRect& frame, const std::string& title, std::int64_t tag,
                                          const std::function<void(const std::shared_ptr<pf::UIButton>&)>& action) {
    auto button = std::make_shared<pf::UIButton>(frame);
    button->setTitle(title, pf::UIControlStateNormal);
    button->setTag(tag);
    // The button keeps its handler, so a strong reference captured there would stop the button
    // from ever being freed.
    std::weak_ptr<pf::UIButton> weak = button;
    button->addTarget(
        nullptr, "orderAction:",
        [weak, action](const auto&) {
            if (auto b = weak.lock()) action(b);
        },
        pf::UIControlEventTouchUpInside);
    return button;
}

}  // namespace qv
