/*
 * Describes the rows of medicine orders, totals them, sorts loaded orders into status lists and
 * builds the list addresses. Both sorters go through the orders once and keep their sequence
 * within each list. They treat an unknown status differently: a consultation order goes to the
 * paid list, a medicine order is left out. The addresses take the user id when they are built, so
 * they must be built again after a change of user.
 */
#include "orders/OrderLists.h"

#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"

namespace qv {

using pf::Value;

namespace {

using Kind = RowField::Kind;

constexpr RowField kMedicineLine[] = {{"goodsName", Kind::Text},
                                      {"standard", Kind::Text},
                                      {"imgUrl", Kind::Text},
                                      {"price", Kind::Amount},
                                      {"buyAmount", Kind::TextOrNumber}};
// The functions below read status, totalAmount, orderDetail, price and buyAmount by these same
// names, so a renamed key has to change in both places.
constexpr RowField kMedicineRow[] = {
    {"id", Kind::Key},
    {"orderNo", Kind::TextOrNumber, true},
    {"status", Kind::TextOrNumber, true},
    {"statusDesc", Kind::Text},
    {"createTime", Kind::Text},
    {"shareAmount", Kind::Amount, true},
    {"totalAmount", Kind::Amount},
    {"disabled", Kind::TextOrNumber},
    {"orderDetail", Kind::Rows, false, kMedicineLine},
};

}  // namespace

// The table itself is local to this source; this constant, declared extern in the header, is how
// other sources reach it.
const RowShape kMedicineRowShape = kMedicineRow;

Fen medicineGoodsFen(const Value& order) {
    // A readable total wins and the lines are not looked at. Without one, lines of 12.50 times 2
    // and 3.00 times 1 give 2500 + 300 = 2800 fen.
    if (auto total = fenFromYuan(order["totalAmount"])) return *total;
    Fen goods = 0;
    for (const Value& line : order["orderDetail"].arrayValue())
        goods += fenOrZero(line["price"]) * line["buyAmount"].integerValue();
    return goods;
}

std::string userDefaultText(const char* key) {
    return orderText(pf::NSUserDefaults::standardUserDefaults().objectForKey(key));
}

StatusLists sortAdviceOrders(const Value& orders) {
    StatusLists lists{Value::array(), Value::array(), Value::array()};
    for (const Value& o : orders.arrayValue()) {
        std::string status = orderText(o["status"]);
        // Paid is the starting value, and the tests below only move an order away from it. A
        // status "0" with another description than "未缴费" therefore stays paid.
        OrderStatusList list = kPaid;
        if (status == "0" && orderText(o["status_desc"]) == "未缴费") list = kToPay;
        else if (status == "6" || status == "7") list = kCompleted;
        else if (status == "4") list = orderText(o["type_code"]) == "6" ? kCompleted : kPaid;
        lists[list].addObject(o);
    }
    return lists;
}

StatusLists sortMedicineOrders(const Value& orders) {
    StatusLists lists{Value::array(), Value::array(), Value::array()};
    for (const Value& o : orders.arrayValue()) {
        // The test comes before the status, so an order without its lines is in no list even when
        // its status is known.
        if (!o["orderDetail"].isArray()) continue;
        std::string status = orderText(o["status"]);
        if (status == "0") lists[kToPay].addObject(o);
        else if (status == "1" || status == "2") lists[kPaid].addObject(o);
        else if (status == "3") lists[kCompleted].addObject(o);
    }
    return lists;
}

// The decoding runs over the finished address, so escapes inside typeCodes are decoded too:
// "1%2C6" is sent as "1,6".
std::string adviceListURL(std::int64_t page, const std::string& typeCodes) {
    return pf::replacingPercentEscapes(pf::format("%@/order/orderList/%@?pageNo=%@&pageSize=300&typeCode=%@",
                                                  restBase(), SignedInUserRecord::userIdText(), pf::format("%ld", page),
                                                  typeCodes));
}

// The page stands before the fixed "200" in this path.
std::string medicineListURL(std::int64_t page) {
    return pf::replacingPercentEscapes(pf::format("%@/medicineOrder/orderList/%@/%@/%@?status=%@", restBase(),
                                                  SignedInUserRecord::userIdText(), pf::format("%ld", page), "200",
                                                  ""));
}

// Here the page comes last, after the fixed "5", the reverse of the medicine address; swapping the
// two would ask for another page.
std::string appointListURL(std::int64_t page) {
    return pf::replacingPercentEscapes(pf::format("%@/app/myApp/%@/%@/%@", restBase(), SignedInUserRecord::userIdText(),
                                                  "5", pf::format("%ld", page)));
}

}  // namespace qv
