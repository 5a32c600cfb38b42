// The medicine order that an order whose answer was lost would have made,
// looked for in the person's order list (medicineOrder/orderList, the
// newest 200, any status). A row of that list names no medicine id and no
// address: the order is known by its lines (goodsName and buyAmount), its
// amount (shareAmount: the goods and the freight) and its createTime. The
// one unpaid, not cancelled row with the sent lines and amount, made from a
// minute before the order went, is the order. None with those lines since
// ten minutes before it went: it was not made. Anything else (two such
// rows, or one that differs only in amount or is a few minutes older, which
// a server's clock or its prices could explain) cannot be told apart.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/MoneyText.h"
#include "core/UnsureChange.h"
#include "platform/foundation/Value.h"

namespace qv {

struct SentOrder {
    // Each line's medicine name ("" when the form did not know it) and
    // quantity, in the order sent.
    std::vector<std::pair<std::string, std::int64_t>> lines;
    Fen amount = 0;     // the payable total the form showed
    double sentAt = 0;  // when it went, on the wall clock (the server dates its orders)

    // The list that the look reads, under the REST base.
    static std::string listURL(const std::string& restBase, const std::string& userId);
    // What the list's answer says of the order; `found` gets {orderNo,
    // orderId} of the row when it is made.
    UnsureChange::Found lookIn(const pf::Value& answer, pf::Value* found) const;
};

}  // namespace qv
