/*
 * Builds the views of an editable list and finds the entry behind a tapped row button.
 * entryRowButton attaches the row's index path to the button, and entryOfRowButton later reads it
 * back to pick the entry.
 */
#include "core/EditableList.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/UIButton+IndexPath.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace qv {

std::shared_ptr<pf::UIView> addEntryHead(const std::string& title, pf::TargetAction action) {
    pf::CGRect frame = pf::CGRectMake(0, 0, screenWidth(), 58.5);
    auto head = std::make_shared<pf::UIView>(frame);
    // The head sits at the origin, so the same frame also fills it in its own coordinates.
    auto add = std::make_shared<pf::UIButton>(frame);
    add->setTitle(title, pf::UIControlStateNormal);
    add->titleLabel()->setFont(AllMethod::getFontWithSize(14, false));
    add->setTitleColor(RGB(61, 136, 183), pf::UIControlStateNormal);
    add->addTarget(std::move(action), pf::UIControlEventTouchUpInside);
    head->addSubview(add);
    return head;
}

std::shared_ptr<pf::UITableView> entryTableBelowBar() {
    pf::CGRect screen = screenBounds();
    return std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height - 64));
}

std::shared_ptr<pf::UIButton> entryRowButton(const std::string& word, const std::string& image, pf::CGFloat x,
                                             pf::CGFloat y, const pf::NSIndexPath& indexPath) {
    auto button = std::make_shared<pf::UIButton>(pf::CGRectMake(x, y, 44, 30));
    auto picture = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 7, 15, 15));
    picture->setImage(pf::UIImage::imageNamed(image));
    button->addSubview(picture);
    // Starts where the 15-point icon ends; 15 + 29 fills the button's 44 points.
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(15, 0, 29, 30));
    label->setText(word);
    label->setFont(AllMethod::getFontWithSize(12, false));
    button->addSubview(label);
    // Without this, entryOfRowButton would find no index path and answer nil.
    UIButton_IndexPath::setIndexPath(*button, indexPath);
    return button;
}

pf::Value entryOfRowButton(const pf::Value& entries, const std::shared_ptr<pf::UIButton>& button) {
    if (!button) return {};
    auto ip = UIButton_IndexPath::indexPath(*button);
    // The section is the index, not the row: a button in section 2 gives entries[2]. The entries
    // must still be in the order the buttons were made for.
    return ip ? entries[static_cast<std::size_t>(ip->section)] : pf::Value();
}

}  // namespace qv
