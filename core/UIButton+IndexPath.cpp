#include "core/UIButton+IndexPath.h"

namespace qv {

std::optional<std::string> taggedText(const pf::NSObject& object, const char* key) {
    pf::Value v = object.valueForKey(key);
    if (!v.isString()) return std::nullopt;
    return v.str();
}

void setTaggedText(pf::NSObject& object, const char* key, std::optional<std::string> text) {
    object.setValueForKey(text ? pf::Value(std::move(*text)) : pf::Value(), key);
}

std::optional<pf::NSIndexPath> UIButton_IndexPath::indexPath(const pf::UIButton& button) {
    pf::Value v = button.valueForKey("index_path");
    if (!v.isDict()) return std::nullopt;
    return pf::NSIndexPath::indexPathForRow(v["row"].integerValue(), v["section"].integerValue());
}

void UIButton_IndexPath::setIndexPath(pf::UIButton& button, std::optional<pf::NSIndexPath> indexPath) {
    pf::Value v;
    if (indexPath) v = pf::Value::dict({{"section", pf::Value(indexPath->section)}, {"row", pf::Value(indexPath->row)}});
    button.setValueForKey(v, "index_path");
}

std::optional<std::string> UIButton_IndexPath::submitKey(const pf::UIButton& button) {
    return taggedText(button, "submit_key");
}

void UIButton_IndexPath::setSubmitKey(pf::UIButton& button, std::optional<std::string> key) {
    setTaggedText(button, "submit_key", std::move(key));
}

std::optional<std::string> UIButton_IndexPath::extFlag(const pf::UIButton& button) { return taggedText(button, "ext_key"); }

void UIButton_IndexPath::setExtFlag(pf::UIButton& button, std::optional<std::string> flag) {
    setTaggedText(button, "ext_key", std::move(flag));
}

std::shared_ptr<pf::UITextView> UIButton_IndexPath::txtView(const pf::UIButton& button) {
    return button.valueForKey("txt_key").objectAs<pf::UITextView>();
}

void UIButton_IndexPath::setTxtView(pf::UIButton& button, std::shared_ptr<pf::UITextView> textView) {
    button.setValueForKey(textView ? pf::Value(std::move(textView)) : pf::Value(), "txt_key");
}

}  // namespace qv
