/*
 * Keeps the demo shop's medicines, type list and user carts in memory and serves medicine details,
 * cart changes and pictures from them. load fills this state from a folder's JSON files; the
 * accessors hand medicines and types to other code, and install registers routes that work on the
 * same state through a weak pointer. Cart lines store just ids and amounts, and each answer joins
 * them with the medicine's current name and price. Cart changes live in memory alone, so the next
 * successful load replaces them with the carts of the file.
 */
#include "peers/ShopDemo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "peers/DemoSupport.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"

namespace peers {

using pf::Value;

namespace {

// cart/save caps a growing line at this number, while cart/updateBuyAmount refuses a larger one.
constexpr std::int64_t kMostPieces = 99;  // of one medicine in a cart line

// The whole JSON object is kept in record beside the typed members, because the catalogue reads
// fields from it that have no member here, such as kind, salesCount and keywords.
ShopMedicine medicineOf(const Value& m) {
    ShopMedicine out;
    out.id = m["id"].stringValue();
    out.goodsName = m["goodsName"].stringValue();
    out.packing = m["specifications"].stringValue();
    out.price = m["price"].stringValue();
    // Rounding is needed because a decimal price is rarely exact in binary: 19.99 * 100 comes out
    // just under 1999, and cutting it off would give 1998.
    out.priceCents = std::llround(m["price"].doubleValue() * 100);
    out.stock = m["stock"].integerValue();
    for (const auto& p : m["pictures"].arrayValue()) out.pictures.push_back(p.stringValue());
    out.record = m;
    return out;
}

// The addresses are built on the host the client asked, so they work under whatever name and port
// it reached the server by.
Value picturesOf(const Value& m, const std::string& host) {
    Value images = Value::array();
    for (const auto& p : m["pictures"].arrayValue())
        images.addObject(Value::dict(
            {{"imgUrl", ShopDemo::pictureURL(host, p.stringValue())}, {"medicineId", m["id"].stringValue()}}));
    return images;
}

// A name the medicine lacks is left out of the answer instead of being sent as null.
Value fieldsOf(const Value& m, std::initializer_list<const char*> names) {
    Value out = Value::dict();
    for (const char* n : names)
        if (m.containsKey(n)) out.setObject(m[n], n);
    return out;
}

}  // namespace

// Line ids are drawn from one counter for all carts, and nextLine must stay above every id in use,
// because cart/updateBuyAmount finds a line without knowing its user.
struct ShopDemo::Impl {
    mutable std::mutex mutex;
    Value medicines = Value::array();
    Value types = Value::array();
    std::map<std::string, Value> carts;  // user id → lines {id, medicineId, buyAmount}
    std::int64_t nextLine = 1;
    std::string folder;

    // Takes no lock itself. The pointer goes into medicines and holds until load replaces them, so
    // use it at once and do not store it. With duplicate ids the first medicine wins.
    const Value* find(const std::string& id) const {
        for (const auto& m : medicines.arrayValue())
            if (m["id"].stringValue() == id) return &m;
        return nullptr;
    }

    // A cart line as the cart's list answers it: the stored line with the
    // medicine's name, pack, price and first picture.
    Value shown(const Value& line, const std::string& host) const {
        // Works on a copy, so the joined fields never enter the stored cart. A line whose medicine
        // is no longer known is still shown, with its stored fields alone.
        Value out = line;
        if (const Value* m = find(line["medicineId"].stringValue())) {
            out.setObject((*m)["goodsName"], "goodsName");
            out.setObject((*m)["specifications"], "specifications");
            out.setObject((*m)["price"], "price");
            Value pictures = picturesOf(*m, host);
            out.setObject(pictures.count() ? pictures[0]["imgUrl"] : Value(""), "imgUrl");
        }
        return out;
    }

    // A user without a cart gets an empty list, and the lookup with find adds no entry for them.
    Value cartAnswer(const std::string& user, const std::string& host) const {
        Value out = Value::array();
        auto cart = carts.find(user);
        if (cart == carts.end()) return out;
        for (const auto& line : cart->second.arrayValue()) out.addObject(shown(line, host));
        return out;
    }
};

ShopDemo::ShopDemo() : impl_(std::make_shared<Tracked<Impl>>()) {}
ShopDemo::~ShopDemo() = default;

// Both files are parsed and checked before any member is assigned, so a load that answers false
// leaves the earlier medicines, types and carts in place. Keep new checks above the lock.
bool ShopDemo::load(const std::string& folder, std::string* error) {
    Impl& d = impl_->edit();
    std::string file = pf::joinPath(folder, "medicines.json");
    auto text = pf::readFile(file);
    std::string why;
    Value doc = text ? pf::parseJSON(*text, &why) : Value();
    if (!doc["medicines"].isArray()) {
        // The reason is picked in order: the file could not be read, then the parser's message,
        // then valid JSON without a medicines list.
        if (error) *error = file + ": " + (!text ? "cannot be read" : why.empty() ? "no medicines" : why);
        return false;
    }
    for (const auto& m : doc["medicines"].arrayValue())
        if (m["id"].stringValue().empty() || m["goodsName"].stringValue().empty()) {
            if (error) *error = file + ": a medicine without id or goodsName";
            return false;
        }
    Value carts;
    std::string cartFile = pf::joinPath(folder, "carts.json");
    // The cart file is optional: when it cannot be read, all carts start empty. One that can be
    // read must hold a "carts" object, or the whole load fails.
    if (auto cartText = pf::readFile(cartFile)) {
        carts = pf::parseJSON(*cartText, &why)["carts"];
        if (!carts.isDict()) {
            if (error) *error = cartFile + ": " + (why.empty() ? "no carts" : why);
            return false;
        }
    }
    std::lock_guard lock(d.mutex);
    d.medicines = doc["medicines"];
    d.types = doc["types"].isArray() ? doc["types"] : Value::array();
    d.folder = folder;
    d.carts.clear();
    d.nextLine = 1;
    for (const auto& [user, lines] : carts.dictValue()) {
        d.carts[user] = lines.isArray() ? lines : Value::array();
        for (const auto& line : lines.arrayValue()) d.nextLine = std::max(d.nextLine, line["id"].integerValue() + 1);
    }
    return true;
}

std::optional<ShopMedicine> ShopDemo::medicine(const std::string& id) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    const Value* m = d.find(id);
    if (!m) return std::nullopt;
    // The medicine is built while the lock is held and returned by value, so the caller can keep
    // it after a later load.
    return medicineOf(*m);
}

std::vector<ShopMedicine> ShopDemo::medicines() const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    std::vector<ShopMedicine> out;
    for (const auto& m : d.medicines.arrayValue()) out.push_back(medicineOf(m));
    return out;
}

Value ShopDemo::types() const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    return d.types;
}

// The path must match the picture route at the end of install; change both together. The name goes
// in unescaped.
std::string ShopDemo::pictureURL(const std::string& host, const std::string& name) {
    return "http://" + host + "/peers/shop/" + name;
}

void ShopDemo::install(ProductServer& server) {
    std::weak_ptr<Tracked<Impl>> weak = impl_;
    auto on = [&server, weak](const std::string& method, const std::string& path, RouteEffect effect, auto handler) {
        routeDemo(server, weak, method, path, effect, std::move(handler));
    };
    const std::string rest = "/vudadedUza/rest";

    // The detail, its parameters and its instruction.
    on("GET", rest + "/medicineSearch/medicineDetail/{id}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           const Value* m = d.find(r.param("id"));
           if (!m) return demoRefused("药品不存在");
           Value out = fieldsOf(*m, {"id", "goodsName", "specifications", "price", "kind", "salesCount", "stock"});
           // The record holds bare picture names, so they are turned into addresses here and not
           // passed through fieldsOf.
           out.setObject(picturesOf(*m, r.header("Host")), "images");
           return demoOk(out);
       });
    on("GET", rest + "/medicineSearch/getMedicineParam/{id}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           const Value* m = d.find(r.param("id"));
           if (!m) return demoRefused("药品不存在");
           return demoOk(
               fieldsOf(*m, {"goodsName", "brand", "specifications", "netWeight", "manufacturer", "approvalDocument"}));
       });
    on("GET", rest + "/medicineSearch/getMedicineInstruction/{id}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           const Value* m = d.find(r.param("id"));
           if (!m) return demoRefused("药品不存在");
           return demoOk(fieldsOf(*m, {"goodsName", "commonName", "englishOrPinyin", "ingredients", "tcac",
                                       "indication", "adverseDrugReactions", "taboo", "notes"}));
       });

    // The cart of each user.
    on("GET", rest + "/cart/cartList/{user}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        std::string user = r.param("user");
        // A route's {name} may match an empty segment, so a request without a user id does reach
        // this handler and needs its own refusal.
        if (user.empty()) return demoRefused("请先登录");
        Value lines = d.cartAnswer(user, r.header("Host"));
        // The reduced row leaves out imgUrl, which shown adds.
        if (leanRows())
            lines = onlyFields(lines, {"id", "medicineId", "goodsName", "specifications", "price", "buyAmount"});
        return demoOk(lines);
    });
    // One more piece of a medicine joins the user's line of it, or a new line.
    on("POST", rest + "/cart/save", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        // decryptedBody is set only when the body came as ciphertext; a plain body is parsed as it
        // was sent.
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        std::string user = body["userId"].stringValue();
        std::string id = body["medicineId"].stringValue();
        std::int64_t pieces = body["buyAmount"].integerValue();
        if (user.empty()) return demoRefused("请先登录");
        if (!d.find(id)) return demoRefused("药品不存在");
        if (pieces < 1) return demoRefused("数量有误");
        // The cart is created only here, after all the checks, so a refused request leaves no
        // empty cart behind.
        Value& lines = d.carts[user];
        for (auto& line : lines.mutableArray())
            if (line["medicineId"].stringValue() == id) {
                // The amount is added to what the line holds, up to the cap: 98 and 5 more give
                // 99, and the answer is still a success.
                line.setObject(Value(std::min(kMostPieces, line["buyAmount"].integerValue() + pieces)), "buyAmount");
                return demoOk(Value(), "加入购物车成功");
            }
        // The id is stored as text, as the handlers that look for a line compare it as text.
        lines.addObject(Value::dict(
            {{"id", std::to_string(d.nextLine++)}, {"medicineId", id}, {"buyAmount", std::min(kMostPieces, pieces)}}));
        return demoOk(Value(), "加入购物车成功");
    });
    // The body is a list of one line: [{"id": line id, "buyAmount": n}].
    on("POST", rest + "/cart/updateBuyAmount/{medicineId}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           Value change = pf::parseJSON(r.decryptedBody.value_or(r.body))[0];
           std::string lineId = change["id"].stringValue();
           std::int64_t pieces = change["buyAmount"].integerValue();
           // The amount replaces the old one instead of adding to it, and a value out of range is
           // refused, not capped: 99 is taken, 0 and 100 are not.
           if (!change["buyAmount"].isNumber() || pieces < 1 || pieces > kMostPieces) return demoRefused("数量有误");
           // The request names no user, so the line is sought in every cart; its line id and its
           // medicine id must both match.
           for (auto& [user, lines] : d.carts)
               for (auto& line : lines.mutableArray())
                   if (line["id"].stringValue() == lineId &&
                       line["medicineId"].stringValue() == r.param("medicineId")) {
                       line.setObject(Value(pieces), "buyAmount");
                       return demoOk(Value(), "修改成功");
                   }
           return demoRefused("购物车中没有这件药品");
       });
    // Answers the lines that remain.
    on("GET", rest + "/cart/delete/{user}", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        std::string user = r.param("user");
        std::string lineId = queryItem(r.decryptedQuery, "id");
        if (user.empty()) return demoRefused("请先登录");
        // The remaining lines are gathered in a new list that replaces the cart only when the line
        // was found, so a refusal removes nothing.
        Value kept = Value::array();
        bool found = false;
        for (const auto& line : d.carts[user].arrayValue())
            if (line["id"].stringValue() == lineId) found = true;
            else kept.addObject(line);
        if (!found) return demoRefused("购物车中没有这件药品");
        d.carts[user] = kept;
        // Must come after the cart is replaced, since cartAnswer reads the stored lines.
        return demoOk(d.cartAnswer(user, r.header("Host")), "删除成功");
    });

    // Serves the addresses pictureURL makes, from the folder of the last successful load.
    on("GET", "/peers/shop/{name}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) { return demoPicture(d.folder, r.param("name")); });
}

std::string shopDemoDataFolder() { return pf::joinPath(demoDataDirectory(), "shop"); }

}  // namespace peers
