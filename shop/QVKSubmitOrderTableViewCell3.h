// The invoice switch row of the order form: "发票信息" and a switch whose
// changes go to the delegate.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKSubmitOrderTableViewCell3;

class cell3Delegate {
public:
    virtual ~cell3Delegate() = default;
    virtual void swichChange(QVKSubmitOrderTableViewCell3& cell, const std::shared_ptr<pf::UISwitch>& swich) {}
};

class QVKSubmitOrderTableViewCell3 : public pf::UITableViewCell {
    PF_CLASS(QVKSubmitOrderTableViewCell3, pf::UITableViewCell)
public:
    QVKSubmitOrderTableViewCell3();
    static std::shared_ptr<QVKSubmitOrderTableViewCell3> init();

    bool isOpen() const { return isOpen_; }
    void setIsOpen(bool open);
    void switchIsChanged();
    void setDelegate(std::weak_ptr<cell3Delegate> d) { delegate_ = std::move(d); }

private:
    bool isOpen_ = false;
    std::shared_ptr<pf::UISwitch> sw_;
    std::weak_ptr<cell3Delegate> delegate_;
};

}  // namespace qv
