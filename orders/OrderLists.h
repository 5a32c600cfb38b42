// The orders tab's lists: the addresses of the three list requests, the
// shape of their rows, and the sorting of a kind's loaded orders into its three status lists (to pay,
// paid, completed).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/ConsultOrderRows.h"
#include "core/ListAnswer.h"
#include "core/MoneyText.h"
#include "platform/foundation/Value.h"

namespace qv {

// Positions of the status lists: the tab's `flag`.
enum OrderStatusList : std::size_t { kToPay = 0, kPaid = 1, kCompleted = 2 };
using StatusLists = std::array<pf::Value, 3>;

// Consultation orders: status "0" with status_desc "未缴费" to pay; "6" and
// "7" completed; "4" completed for a quick question (type "6"), else paid;
// every other order paid.
StatusLists sortAdviceOrders(const pf::Value& orders);
// Medicine orders with an orderDetail array: "0" to pay, "1" and "2" paid,
// "3" completed; any other order is in no list.
StatusLists sortMedicineOrders(const pf::Value& orders);

// The rows of the medicine orders as the tab reads them (core/ListAnswer.h;
// the consultation orders' and requests' in core/ConsultOrderRows.h).
extern const RowShape kMedicineRowShape;

// A medicine order's goods total: its totalAmount, or without one the sum
// of its lines (price times quantity), as its detail reads it; and the
// freight its detail shows on that total.
Fen medicineGoodsFen(const pf::Value& order);
inline Fen medicineFreightFen(const pf::Value& order) { return orderFreightFen(medicineGoodsFen(order)); }

// The list addresses, percent-decoded, with the user id of the user
// defaults (the empty text when nobody is signed in).
std::string adviceListURL(std::int64_t page, const std::string& typeCodes);
std::string medicineListURL(std::int64_t page);
std::string appointListURL(std::int64_t page);
// The user-defaults value of a key as text ("" when absent).
std::string userDefaultText(const char* key);

}  // namespace qv
