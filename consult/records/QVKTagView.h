// The rating's impression labels: buttons 15 points a character wide, laid
// out on 25-point lines within the field's width; a tap toggles a label.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKTagView : public pf::UIView {
    PF_CLASS(QVKTagView, pf::UIView)
public:
    // initWithFrame:
    explicit QVKTagView(const pf::CGRect& frame) : pf::UIView(frame) {}

    const std::vector<std::string>& dataList() const { return dataList_; }
    // Removes every label and lays the new ones out.
    void setDataList(std::vector<std::string> list);
    // The labels' buttons, in order (tags 2000 + index).
    const std::vector<std::shared_ptr<pf::UIButton>>& buttons() const { return buttons_; }
    void buttonAction(std::size_t index);

private:
    void createUI();
    std::vector<std::string> dataList_;
    std::vector<std::shared_ptr<pf::UIButton>> buttons_;
    long location_ = 0;
};

}  // namespace qv
