// The twin of FIXUIButton (a button that carries its row's dictionary and
// index path), kept under its own name.
#pragma once

#include <memory>

#include "widgets/FIXUIButton.h"

namespace qv {

class FIUIButton : public FIXUIButton {
    PF_CLASS(FIUIButton, FIXUIButton)
public:
    using FIXUIButton::FIXUIButton;
    static std::shared_ptr<FIUIButton> buttonWithType(pf::UIButtonType type);
};

}  // namespace qv
