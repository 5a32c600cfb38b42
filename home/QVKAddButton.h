// The add tile at the end of the home grid: its picture and, just under
// the square, its title.
#pragma once

#include <memory>
#include <string>

#include "home/FZViewItem.h"

namespace qv {

class QVKAddButton : public pf::UIButton, public GridEditing {
    PF_CLASS(QVKAddButton, pf::UIButton)
public:
    QVKAddButton(const pf::CGRect& frame, const std::string& title);
    // Edit mode leaves the add tile as it is.
    void enterEditingState() override {}
    void endEditingState() override {}

private:
    std::shared_ptr<pf::UILabel> label_;
};

}  // namespace qv
