/*
 * Keeps a button's row and text view as values under keys on the button itself. An index path is
 * stored as a dictionary of two numbers and rebuilt on reading.
 */
#include "core/UIButton+IndexPath.h"

namespace qv {

std::optional<pf::NSIndexPath> UIButton_IndexPath::indexPath(const pf::UIButton& button) {
    pf::Value v = button.valueForKey("index_path");
    if (!v.isDict()) return std::nullopt;
    // Row comes first in this call, section second.
    return pf::NSIndexPath::indexPathForRow(v["row"].integerValue(), v["section"].integerValue());
}

void UIButton_IndexPath::setIndexPath(pf::UIButton& button, std::optional<pf::NSIndexPath> indexPath) {
    // v stays nil without an index path, and storing nil removes the entry.
    pf::Value v;
    if (indexPath)
        v = pf::Value::dict({{"section", pf::Value(indexPath->section)}, {"row", pf::Value(indexPath->row)}});
    button.setValueForKey(v, "index_path");
}

std::shared_ptr<pf::UITextView> UIButton_IndexPath::txtView(const pf::UIButton& button) {
    return button.valueForKey("txt_key").objectAs<pf::UITextView>();
}

void UIButton_IndexPath::setTxtView(pf::UIButton& button, std::shared_ptr<pf::UITextView> textView) {
    button.setValueForKey(textView ? pf::Value(std::move(textView)) : pf::Value(), "txt_key");
}

}  // namespace qv
