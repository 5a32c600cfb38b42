#include "knowledge/KnowledgeScreenKit.h"

#include "core/Look.h"

namespace qv {

std::shared_ptr<pf::UIButton> assessButton(const pf::CGRect& frame, const std::string& title, long tag,
                                           std::function<void(const pf::UIButton&)> action) {
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(frame);
    button->setTag(tag);
    button->setTitle(title, pf::UIControlStateNormal);
    button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    button->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    button->setTitleColor(pf::UIColor::grayColor(), pf::UIControlStateSelected);
    button->setBackgroundColor(RGB(64, 171, 254));
    button->addTarget(
        nullptr, "assessTap:",
        [action = std::move(action)](const auto& sender) {
            if (auto tapped = std::dynamic_pointer_cast<pf::UIButton>(sender)) action(*tapped);
        },
        pf::UIControlEventTouchUpInside);
    return button;
}

void setArrowBackItem(pf::UIViewController& screen, pf::CGSize size, const std::string& selector,
                      std::function<void()> handler) {
    auto back = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    back->setFrame(pf::CGRectMake(0, 0, size.width, size.height));
    back->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    back->setContentMode(pf::UIViewContentMode::Center);
    back->addTarget(
        nullptr, selector, [handler = std::move(handler)](const auto&) { handler(); }, pf::UIControlEventTouchUpInside);
    screen.navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(back));
}

std::optional<pf::NSIndexPath> rowHolding(pf::UITableView& table, const pf::UIView& view) {
    for (auto v = view.superview(); v; v = v->superview())
        if (auto cell = std::dynamic_pointer_cast<pf::UITableViewCell>(v)) return table.indexPathForCell(cell.get());
    return std::nullopt;
}

}  // namespace qv
