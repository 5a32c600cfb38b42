// One row of the catalogue's category tree: the third-level types of one
// second-level type as grey text buttons, laid out left to right and
// wrapped before the tree's right edge. A tap goes to the delegate.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKchooseCell;

class chooseDelegate {
public:
    virtual ~chooseDelegate() = default;
    virtual void labelClick(QVKchooseCell& cell, const std::shared_ptr<pf::UIButton>& button) {}
};

class QVKchooseCell : public pf::UITableViewCell {
    PF_CLASS(QVKchooseCell, pf::UITableViewCell)
public:
    QVKchooseCell() = default;
    // Keeps the list and places its labels; an empty one places nothing.
    void setDataList(const pf::Value& list);
    const pf::Value& dataList() const { return dataList_; }
    // The height the labels need (0 without labels).
    double h() const { return h_; }

    std::weak_ptr<chooseDelegate> delegate;

private:
    pf::Value dataList_;
    double h_ = 0;
    pf::CGRect lastFrame_ = pf::CGRectZero;
};

}  // namespace qv
