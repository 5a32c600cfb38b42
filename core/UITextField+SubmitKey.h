// The field name and marker a screen attaches to a text field (see
// SubmitKeyTags.h).
#pragma once

#include "core/SubmitKeyTags.h"
#include "platform/ui/UITextField.h"

namespace qv {

using UITextField_SubmitKey = SubmitKeyTags<pf::UITextField>;

}  // namespace qv
