// The me tab's balances row: "Qel币" (virtual currency), "积分" (points) and
// "优惠券" (coupons), each a title button and its value from the account
// data; a tap on a title hands its index ("1", "2", "3") to the block.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKPersonalCenterYHJTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKPersonalCenterYHJTableViewCell, pf::UITableViewCell)
public:
    using AccountScoreBlock = std::function<void(const std::string& index)>;

    // dict: the account-info data ({lb: {balance}, jf: {balance}, yhj}); nil
    // or a missing key shows "0.0", "0.0" and "0".
    explicit QVKPersonalCenterYHJTableViewCell(const pf::Value& dict);

    void setAccontScoreBlock(AccountScoreBlock block) { block_ = std::move(block); }
    void buttionAction(const std::shared_ptr<pf::NSObject>& sender);

    static pf::CGSize sizeWithString(const std::string& text, std::int64_t fontSize, double maxSizeX, double maxSizeY);


private:
    AccountScoreBlock block_;
    std::vector<std::shared_ptr<pf::UILabel>> values_;
};

}  // namespace qv
