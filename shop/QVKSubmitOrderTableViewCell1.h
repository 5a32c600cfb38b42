// One line of the order form: its name, a "-" quantity "+" stepper and the
// line's amount ("小计"). The cell changes nothing itself: a stepper tap, or
// the end of typing (reported as a button titled "T"), goes to its delegate,
// which writes the quantity and amount back. A typed 100 or more becomes
// "99" and a typed quantity below 1 becomes "1" before it is reported.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKSubmitOrderTableViewCell1;

class subDelegata {
public:
    virtual ~subDelegata() = default;
    virtual void buttonClick(QVKSubmitOrderTableViewCell1& cell, const std::shared_ptr<pf::UIButton>& button,
                             std::int32_t medicineID) {}
};

class QVKSubmitOrderTableViewCell1 : public pf::UITableViewCell, public pf::UITextFieldDelegate {
    PF_CLASS(QVKSubmitOrderTableViewCell1, pf::UITableViewCell)
public:
    QVKSubmitOrderTableViewCell1();
    // A cell built from the line (a cell without subviews for nil).
    static std::shared_ptr<QVKSubmitOrderTableViewCell1> initWithDict(const pf::Value& line);

    void subTouched(const std::shared_ptr<pf::UIButton>& button);
    void textFieldDidEndEditing(pf::UITextField& field) override;
    // Places the amount's right end 10.5 points from the screen's edge, at
    // the top of "小计", and the "￥" 12 points left of it.
    void layoutAmount();

    const std::shared_ptr<pf::UITextField>& numText() const { return numText_; }
    const std::shared_ptr<pf::UILabel>& priceLable() const { return priceLable_; }
    std::int32_t num() const { return num_; }
    void setNum(std::int32_t n) { num_ = n; }
    const pf::Value& priceValue() const { return priceValue_; }
    void setDelegate(std::weak_ptr<subDelegata> d) { delegate_ = std::move(d); }

private:
    void build(const pf::Value& line);

    std::shared_ptr<pf::UITextField> numText_;
    std::shared_ptr<pf::UILabel> priceLable_, signLable_, lable2_;
    std::shared_ptr<pf::UIButton> minus_, plus_;
    std::int32_t num_ = 1, medicineId_ = 0;
    pf::Value priceValue_;
    std::weak_ptr<subDelegata> delegate_;
};

}  // namespace qv
