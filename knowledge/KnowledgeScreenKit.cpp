/*
 * Gives screens a button that hands its taps to a function, and a way from a view back to its
 * table row. Used together, they let a screen put buttons in its rows and learn which record a tap
 * was meant for.
 */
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
    // The handler keeps its own copy of the action, so an action should hold its screen weakly if
    // that screen owns the button.
    button->addTarget(
        nullptr, "assessTap:",
        [action = std::move(action)](const auto& sender) {
            if (auto tapped = std::dynamic_pointer_cast<pf::UIButton>(sender)) action(*tapped);
        },
        pf::UIControlEventTouchUpInside);
    return button;
}

std::optional<pf::NSIndexPath> rowHolding(pf::UITableView& table, const pf::UIView& view) {
    // The climb starts at the parent, so a cell passed in itself is not matched.
    for (auto v = view.superview(); v; v = v->superview())
        if (auto cell = std::dynamic_pointer_cast<pf::UITableViewCell>(v)) return table.indexPathForCell(cell.get());
    return std::nullopt;
}

}  // namespace qv
