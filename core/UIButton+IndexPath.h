// Values a screen attaches to a control: the row of a button in a cell
// (indexPath), a field name (submitKey), a marker (extFlag) and a related
// text view (txtView). Each is kept on the object under its fixed key
// ("index_path", "submit_key", "ext_key", "txt_key") for the object's life;
// setting none removes it. The keys are shared between the classes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextView.h"

namespace qv {

class UIButton_IndexPath {
public:
    UIButton_IndexPath() = delete;

    static std::optional<pf::NSIndexPath> indexPath(const pf::UIButton& button);
    static void setIndexPath(pf::UIButton& button, std::optional<pf::NSIndexPath> indexPath);
    static std::optional<std::string> submitKey(const pf::UIButton& button);
    static void setSubmitKey(pf::UIButton& button, std::optional<std::string> key);
    static std::optional<std::string> extFlag(const pf::UIButton& button);
    static void setExtFlag(pf::UIButton& button, std::optional<std::string> flag);
    static std::shared_ptr<pf::UITextView> txtView(const pf::UIButton& button);
    static void setTxtView(pf::UIButton& button, std::shared_ptr<pf::UITextView> textView);
};

// The text kept under a key of an object (submit_key, ext_key); shared by
// the tagging helpers of buttons, text fields and text views.
std::optional<std::string> taggedText(const pf::NSObject& object, const char* key);
void setTaggedText(pf::NSObject& object, const char* key, std::optional<std::string> text);

}  // namespace qv
