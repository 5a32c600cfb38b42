// "添加成员": adds a family member of the signed-in user. The birth date is
// required; a refusal by the server shows its own message.
#pragma once

#include "account/centre/QVKContactPerFormViewController.h"

namespace qv {

class QVKAddContactPerViewController : public QVKContactPerFormViewController {
    PF_CLASS(QVKAddContactPerViewController, QVKContactPerFormViewController)
protected:
    bool isEditForm() const override { return false; }
    std::string formTitle() const override { return "添加成员"; }
    pf::UIColor bottomButtonColor() const override { return pf::UIColor::colorWithRed(0.231, 0.667, 1.0, 1); }
};

}  // namespace qv
