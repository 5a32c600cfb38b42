// Rows of the consultation forms, each built once from the record handed
// to its initialiser (a form that wants other content makes a new row):
// the doctor row of the phone form, the price option row of the price
// sheets, and the phone form's total row.
#pragma once

#include "platform/ui/UIKit.h"

namespace qv {

// Photo placeholder, stars by star_num, name, "(title)", hospital and
// department of the record's `doctor`.
class QVKDoctorInfoCell : public pf::UITableViewCell {
    PF_CLASS(QVKDoctorInfoCell, pf::UITableViewCell)
public:
    explicit QVKDoctorInfoCell(const pf::Value& record = pf::Value());
    void initView(const pf::Value& record);
    // The size the text takes in the system font of that size, unlimited.
    pf::CGSize setLabelFrame(const std::shared_ptr<pf::UILabel>& label, double font, const std::string& text) const;
};

// "%@分钟/%@元" and the description of one service option.
class QVKPriceCell2 : public pf::UITableViewCell {
    PF_CLASS(QVKPriceCell2, pf::UITableViewCell)
public:
    explicit QVKPriceCell2(const pf::Value& option = pf::Value());
    void initView(const pf::Value& option);
};

// "咨询总费用" with the record's `price`, and the fixed "¥ 10" under it.
class QVKTotalPriceAndSaleCell : public pf::UITableViewCell {
    PF_CLASS(QVKTotalPriceAndSaleCell, pf::UITableViewCell)
public:
    explicit QVKTotalPriceAndSaleCell(const pf::Value& saleDict = pf::Value());
    void initView(const pf::Value& saleDict);
};

}  // namespace qv
