// The field name and marker a screen attaches to a text view (see
// SubmitKeyTags.h).
#pragma once

#include "core/SubmitKeyTags.h"
#include "platform/ui/UITextView.h"

namespace qv {

using UITextView_SubmitKey = SubmitKeyTags<pf::UITextView>;

}  // namespace qv
