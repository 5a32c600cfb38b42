// One coupon as a table row of 77.5 points: the coupon picture with the
// amount, "优惠券" and the validity line; a coupon whose end date lies
// before today shows the expired picture in grey.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKYouHuiQuanTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKYouHuiQuanTableViewCell, pf::UITableViewCell)
public:
    QVKYouHuiQuanTableViewCell();
    // A coupon record: "balance" (the amount) and "end_date".
    explicit QVKYouHuiQuanTableViewCell(const pf::Value& dict);
    void initWithDict(const pf::Value& dict);

    // 1 when the first "yyyy-MM-dd" date is earlier, 0 when equal (or when
    // either does not read), -1 when later.
    static int compareDate(const std::string& first, const std::string& second);
    // The end date as shown: "yy/MM/dd" becomes "20yy-MM-dd"; any other text
    // stays as it is.
    static std::string displayEndDate(const pf::Value& endDate);

    const std::shared_ptr<pf::UIImageView>& cardView() const { return card_; }

    bool respondsToSelector(std::string_view selector) const override;
    pf::Value performSelector(std::string_view selector, const std::vector<pf::Value>& args = {}) override;

private:
    std::shared_ptr<pf::UILabel> monLable_, kindLabel_, validity_;
    std::shared_ptr<pf::UIImageView> card_;
};

}  // namespace qv
