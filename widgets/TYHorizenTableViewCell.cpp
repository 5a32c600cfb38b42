/*
 * Builds cells for the horizontal table through a given function and adds their index and
 * selection to the view's inspection data.
 */
#include "widgets/TYHorizenTableViewCell.h"

namespace qv {

TYHorizenTableViewCell::TYHorizenTableViewCell(const std::string& identifier) : identifier_(identifier) {}

std::shared_ptr<TYHorizenTableViewCell> TYHorizenTableViewCell::cellWithNib(const Nib& nib,
                                                                            const std::string& identifier) {
    // An empty nib, or one that returns null, gives a null cell.
    auto cell = nib ? nib() : nullptr;
    if (cell) cell->setIdentifier(identifier);
    return cell;
}

void TYHorizenTableViewCell::inspect(pf::Dict& node) const {
    UIView::inspect(node);
    node.set("index", index_);
    if (selected_) node.set("selected", true);
}

}  // namespace qv
