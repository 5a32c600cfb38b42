// What a discount chooser hands back to an order screen when the user
// saves: none (row -2), points (row -1, type "score") or a coupon (its row,
// type "coupon", its id). The worth travels in whole fen.
#pragma once

#include <string>

#include "orders/OrderMoney.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NSIndexPath.h"

namespace qv {

class PassValueDelegate {
public:
    virtual ~PassValueDelegate() = default;
    virtual void passValue(const pf::Value& object, Fen money, const std::string& type, const pf::Value& couponid,
                           const pf::NSIndexPath& indexPath) = 0;
};

}  // namespace qv
