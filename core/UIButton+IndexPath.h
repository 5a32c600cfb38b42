// Values a screen attaches to a button: the row of the cell it sits in
// (indexPath, key "index_path"), a related text view (txtView, "txt_key"),
// and the field name and marker shared with text fields and text views
// (see SubmitKeyTags.h). Each lives as long as the button; setting none
// removes it.
#pragma once

#include <memory>
#include <optional>

#include "core/SubmitKeyTags.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextView.h"

namespace qv {

class UIButton_IndexPath : public SubmitKeyTags<pf::UIButton> {
public:
    static std::optional<pf::NSIndexPath> indexPath(const pf::UIButton& button);
    static void setIndexPath(pf::UIButton& button, std::optional<pf::NSIndexPath> indexPath);
    static std::shared_ptr<pf::UITextView> txtView(const pf::UIButton& button);
    static void setTxtView(pf::UIButton& button, std::shared_ptr<pf::UITextView> textView);
};

}  // namespace qv
