/*
 * Answers the shop's address and order requests from one Impl shared by the routes. Address lists
 * come in two layers: the seeds that load() reads, and a per-user copy made when a list is first
 * taken for change, which from then on hides that user's seed. saveOrder keeps nothing here but
 * its counter: it checks and prices the form against ShopDemo, then hands the finished order to
 * ConsultDemo, where the payment demo's routes find it. load() may run again and puts the address
 * lists back to the file's.
 */
#include "peers/ShopOrdersDemo.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "peers/ConsultDemo.h"
#include "peers/DemoSupport.h"
#include "peers/ShopDemo.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"

namespace peers {

using pf::Value;

struct ShopOrdersDemo::Impl {
    Impl(ConsultDemo& o, const ShopDemo& s) : orders(o), shop(s) {}
    mutable std::mutex mutex;
    ConsultDemo& orders;
    const ShopDemo& shop;
    // User id to array of addresses, as loaded; the handlers only read it.
    Value seedAddresses = Value::dict();
    // A user without an entry here still has the seeded list; reading does not create one.
    std::map<std::string, Value> addresses;  // by user id, seeded on first use
    // load() leaves both counters alone, so a reload does not hand out the same ids again.
    long nextAddress = 1, nextOrder = 1;

    // A user's addresses: kept once changed, else as seeded.
    Value addressesOf(const std::string& user) const {
        auto it = addresses.find(user);
        if (it != addresses.end()) return it->second;
        // Anything but an array under the user's id, such as a user the seeds don't know, reads as
        // an empty list.
        Value seeded = seedAddresses[user];
        return seeded.isArray() ? seeded : Value::array();
    }
    Value& addressesToChange(const std::string& user) {
        auto it = addresses.find(user);
        // The copy starts from the seed. It stays even when its last address is deleted, so the
        // seeded addresses don't come back.
        if (it == addresses.end()) it = addresses.emplace(user, addressesOf(user)).first;
        return it->second;
    }
};

namespace {

// The whole quantity of a line: a positive integer (number or text).
std::int64_t quantityOf(const Value& v) {
    // Comparing the text with the parsed number refuses whatever is not written as a plain
    // integer: "3" gives 3, while "3.5" and "03" give 0. A negative number comes back as it is, so
    // callers must check the range.
    std::int64_t n = v.integerValue();
    return v.description() == std::to_string(n) ? n : 0;
}

// Fen written as yuan with two decimals.
std::string yuanText(std::int64_t fen) {
    char buf[32];
    // The remainder is padded to two digits: 1205 gives "12.05", not "12.5". Expects an amount of
    // zero or more.
    std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(fen / 100), static_cast<long long>(fen % 100));
    return buf;
}

}  // namespace

ShopOrdersDemo::ShopOrdersDemo(ConsultDemo& orders, const ShopDemo& shop)
    : impl_(std::make_shared<Tracked<Impl>>(orders, shop)) {}
ShopOrdersDemo::~ShopOrdersDemo() = default;

bool ShopOrdersDemo::load(const std::string& jsonFile, std::string* error) {
    Impl& d = impl_->edit();
    auto text = pf::readFile(jsonFile);
    std::string why;
    // An unreadable file becomes an empty Value, so the one check below catches a missing file,
    // bad JSON and a missing "addresses" alike; the message then tells them apart.
    Value doc = text ? pf::parseJSON(*text, &why) : Value();
    if (!doc["addresses"].isDict()) {
        if (error) *error = jsonFile + ": " + (!text ? "cannot be read" : why.empty() ? "no addresses" : why);
        return false;
    }
    // Locked only after the file is read and parsed: a failed load leaves the old lists in place,
    // and a slow one holds nobody up.
    std::lock_guard lock(d.mutex);
    d.seedAddresses = doc["addresses"];
    // Without this, lists changed earlier would go on hiding the newly loaded seeds.
    d.addresses.clear();
    return true;
}

// Returns the list by value, read under the lock, and goes through read() so that it does not
// count as a change.
Value ShopOrdersDemo::addresses(const std::string& userId) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    return d.addressesOf(userId);
}

void ShopOrdersDemo::install(ProductServer& server) {
    // The routes get a weak pointer, so a server that outlives this demo does not keep its state
    // alive.
    std::weak_ptr<Tracked<Impl>> data = impl_;
    const std::string rest = "/vudadedUza/rest";
    auto on = [&](const char* method, const std::string& path, RouteEffect effect, auto h) {
        routeDemo<Impl>(server, data, method, path, effect, std::move(h));
    };

    // "(null)", the text Foundation formats a nil string to, is refused like an empty user id.
    on("GET", rest + "/consigneeAddress/getAddressList/{user}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           std::string user = r.param("user");
           if (user.empty() || user == "(null)") return demoRefused("请先登录");
           return demoOk(d.addressesOf(user));
       });

    // An empty id adds an address; any other id must already be in this user's list. "country" is
    // the one address field that may be left empty.
    on("POST", rest + "/consigneeAddress/save", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        std::string user = body["userId"].stringValue();
        if (user.empty()) return demoRefused("请先登录");
        for (const char* key : {"username", "mobilePhone", "province", "city", "address"})
            if (body[key].stringValue().empty()) return demoRefused("地址信息不完整");
        Value& list = d.addressesToChange(user);
        std::string id = body["id"].stringValue();
        // Built field by field, so other fields of the body are not stored.
        Value address = Value::dict({{"id", id},
                                     {"username", body["username"]},
                                     {"mobilePhone", body["mobilePhone"]},
                                     {"province", body["province"]},
                                     {"city", body["city"]},
                                     {"country", body["country"].stringValue()},
                                     {"address", body["address"]}});
        if (id.empty()) {
            // Replaces the empty id set above; the first address added gets "AD101".
            address.setObject(Value(pf::format("AD%@", std::to_string(100 + d.nextAddress++))), "id");
            list.addObject(address);
            return demoOk(Value(), "保存成功");
        }
        for (auto& a : list.mutableArray())
            if (a["id"].stringValue() == id) {
                // The whole record is replaced at its place in the list, so the order of the
                // addresses stays the same.
                a = address;
                return demoOk(Value(), "保存成功");
            }
        return demoRefused("地址不存在");
    });

    on("POST", rest + "/consigneeAddress/delete/{id}", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        // The address of any user, kept or still as seeded.
        std::string id = r.param("id");
        // The names are gathered first because addressesToChange() may insert into d.addresses,
        // and a user found in both maps is then searched once.
        std::set<std::string> users;
        for (const auto& [user, list] : d.addresses) users.insert(user);
        for (const auto& [user, list] : d.seedAddresses.dictValue()) users.insert(user);
        // The search looks through addressesOf(), so users without the address get no copy. The
        // first match ends it.
        for (const auto& user : users) {
            const auto& listed = d.addressesOf(user).arrayValue();
            for (std::size_t i = 0; i < listed.size(); ++i)
                if (listed[i]["id"].stringValue() == id) {
                    // The index found above also holds here: this is either the same kept list or
                    // a fresh copy of the same seed.
                    auto& items = d.addressesToChange(user).mutableArray();
                    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                    return demoOk(Value(), "删除成功");
                }
        }
        return demoRefused("地址不存在");
    });

    // Every check comes before the order number is taken and the order is added, so a refusal at
    // any line leaves no part of an order behind.
    on("POST", rest + "/medicineOrder/saveOrder", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        std::string user = body["userId"].stringValue();
        if (user.empty()) return demoRefused("请先登录");
        const Value& address = body["orderAddress"];
        if (address["address"].stringValue().empty() || address["username"].stringValue().empty() ||
            address["mobilePhone"].stringValue().empty())
            return demoRefused("请选择收货地址");
        if (!body["orderDetail"].isArray() || body["orderDetail"].count() == 0) return demoRefused("订单没有药品");

        std::int64_t goods = 0;
        Value lines = Value::array();
        for (const Value& line : body["orderDetail"].arrayValue()) {
            // description() takes the id as a number or as text: 1001 and "1001" find the same
            // medicine.
            std::string id = line["medicineId"].description();
            std::int64_t n = quantityOf(line["buyAmount"]);
            // The 0 that quantityOf() gives for a malformed quantity is refused here too.
            if (n < 1 || n > 99) return demoRefused("购买数量不正确");
            auto medicine = d.shop.medicine(id);
            if (!medicine) return demoRefused("药品不存在");
            if (medicine->stock < n) {
                // Built by hand because the form needs its own status and the id of the medicine
                // that is short; the first such line ends the check.
                Value refusal = Value::dict({{"success", "false"},
                                             {"status", "301"},
                                             {"msg", "药品库存不足"},
                                             {"data", Value::dict({{"medicineId", id}})}});
                return Answer::json(refusal);
            }
            // Whole fen keep the sum exact: 3 packs at 12.50 add 1250 × 3 = 3750.
            goods += medicine->priceCents * n;
            std::string picture = medicine->pictures.empty()
                                      ? std::string()
                                      : ShopDemo::pictureURL(r.header("Host"), medicine->pictures.front());
            // Name, pack and price come from the shop's record; a price sent in the body is
            // ignored.
            lines.addObject(Value::dict({{"medicineId", id},
                                         {"imgUrl", picture},
                                         {"goodsName", medicine->goodsName},
                                         {"standard", medicine->packing},
                                         {"price", medicine->price},
                                         {"buyAmount", n}}));
        }
        // Goods of 9999 fen come to 10799 with freight, while 10000 stay 10000.
        std::int64_t share = goods + (goods < 10000 ? 800 : 0);
        // One sequence number serves both names: the first order on 2016-06-03 is "MO101" with
        // number "M20160603101".
        long seq = d.nextOrder++;
        std::string orderId = pf::format("MO%@", std::to_string(100 + seq));
        std::string orderNo = pf::format("M%@%@", serverNowText("yyyyMMdd"), std::to_string(100 + seq));
        // The pay notice depends on these fields: it accepts an order only while "disabled" is 0,
        // compares "shareAmount" with the amount paid, and moves "status" on from "0".
        Value order = Value::dict({{"id", orderId},
                                   {"orderNo", orderNo},
                                   {"status", "0"},
                                   {"statusDesc", "待付款"},
                                   {"disabled", 0},
                                   {"createTime", serverNowText("yyyy-MM-dd HH:mm")},
                                   {"totalAmount", yuanText(goods)},
                                   {"shareAmount", yuanText(share)},
                                   {"address", address["address"]},
                                   {"username", address["username"]},
                                   {"mobilePhone", address["mobilePhone"]},
                                   {"invoiceInfo", body["invoiceInfo"]},
                                   {"invoiceType", body["invoiceType"]},
                                   {"invoiceTitle", body["invoiceTitle"]},
                                   {"orderDetail", lines}});
        d.orders.addMedicineOrder(user, order);
        return demoOk(Value::dict({{"orderNo", orderNo}, {"orderId", orderId}}), "下单成功");
    });
}

std::string shopOrdersDemoDataFile() { return pf::joinPath(demoDataDirectory(), "shop/orders.json"); }

}  // namespace peers
