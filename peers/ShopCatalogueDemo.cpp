/*
 * Answers two read-only catalogue routes: the children of one medicine type, and a filtered,
 * sorted and paged list of medicines. The constructor takes the medicines and types from the
 * ShopDemo, so that one must be loaded first, and a later load of it does not reach this object.
 * install hands the route helper a weak pointer to this state, and the handlers compute each
 * answer from it without changing it.
 */
#include "peers/ShopCatalogueDemo.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "peers/DemoSupport.h"
#include "peers/ProductServer.h"
#include "peers/ShopDemo.h"

namespace peers {

using pf::Value;

// The medicines stay in the order of the data file, which is also the order of an unsorted list.
struct ShopCatalogueDemo::Impl {
    mutable std::mutex mutex;
    std::vector<ShopMedicine> medicines;
    Value types;
};

namespace {

// Empty or non-numeric text and a number too large for the type make stoll throw and give the
// fallback, as do "0" and "-3". Leading digits are enough: "2x" gives 2.
std::int64_t positiveOr(const std::string& text, std::int64_t fallback) {
    try {
        std::int64_t n = std::stoll(text);
        return n > 0 ? n : fallback;
    } catch (...) {
        return fallback;
    }
}

// The medicine as the lists give it: the fields the screens read and its pictures.
Value row(const ShopMedicine& m, const std::string& host) {
    Value images = Value::array();
    for (const auto& p : m.pictures)
        images.addObject(Value::dict({{"imgUrl", ShopDemo::pictureURL(host, p)}, {"medicineId", m.id}}));
    // The price is computed back from the cents, so 1250 goes out as the number 12.5.
    return Value::dict({{"id", m.id},
                        {"goodsName", m.goodsName},
                        {"spee", m.record["spee"]},
                        {"price", static_cast<double>(m.priceCents) / 100},
                        {"kind", m.record["kind"]},
                        {"salesCount", m.record["salesCount"]},
                        {"images", images}});
}

// Every filter that is given must pass, and an empty one lets the medicine through. The word may
// stand anywhere in the name or in the record's keywords, compared byte by byte, so case matters.
bool medicineMatches(const ShopMedicine& m, const std::string& query) {
    std::string word = queryItem(query, "keyWord");
    if (!word.empty() && m.goodsName.find(word) == std::string::npos &&
        m.record["keywords"].stringValue().find(word) == std::string::npos)
        return false;
    for (const char* key : {"firstTypeId", "secondTypeId", "thirdTypeId"}) {
        std::string wanted = queryItem(query, key);
        if (!wanted.empty() && m.record[key].stringValue() != wanted) return false;
    }
    std::string kind = queryItem(query, "medicineType");
    return kind.empty() || m.record["kind"].stringValue() == kind;
}

}  // namespace

ShopCatalogueDemo::ShopCatalogueDemo(const ShopDemo& shop) : impl_(std::make_shared<Tracked<Impl>>()) {
    Impl& d = impl_->edit();
    d.medicines = shop.medicines();
    d.types = shop.types();
}

ShopCatalogueDemo::~ShopCatalogueDemo() = default;

void ShopCatalogueDemo::install(ProductServer& server) {
    std::weak_ptr<Tracked<Impl>> weak = impl_;
    auto on = [&server, weak](const std::string& method, const std::string& path, RouteEffect effect, auto handler) {
        routeDemo(server, weak, method, path, effect, std::move(handler));
    };
    const std::string rest = "/vudadedUza/rest";

    on("GET", rest + "/medicineSearch/medicineType", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        std::string parent = queryItem(r.decryptedQuery, "typeId");
        std::string host = r.header("Host");
        Value out = Value::array();
        for (const auto& t : d.types.arrayValue()) {
            if (t["parentId"].stringValue() != parent) continue;
            std::string picture = t["imgUrl"].stringValue();
            // A type without a picture keeps an empty imgUrl, since pictureURL would otherwise
            // make an address that names no file.
            out.addObject(Value::dict({{"typeId", t["typeId"]},
                                       {"typeName", t["typeName"]},
                                       {"imgUrl", picture.empty() ? "" : ShopDemo::pictureURL(host, picture)}}));
        }
        return demoOk(out);
    });
    on("GET", rest + "/medicineSearch/medicineList/{page}/{size}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           // Pointers into d.medicines, so sorting moves no records and leaves the stored order
           // alone.
           std::vector<const ShopMedicine*> found;
           for (const auto& m : d.medicines)
               if (medicineMatches(m, r.decryptedQuery)) found.push_back(&m);
           std::string order = queryItem(r.decryptedQuery, "orderType");
           // A stable sort keeps medicines of equal price or sales in file order, so pages do not
           // shuffle between requests. Any other orderType leaves the file order.
           if (order == "1")
               std::stable_sort(found.begin(), found.end(),
                                [](const auto* a, const auto* b) { return a->priceCents < b->priceCents; });
           else if (order == "2")
               std::stable_sort(found.begin(), found.end(), [](const auto* a, const auto* b) {
                   return a->record["salesCount"].integerValue() > b->record["salesCount"].integerValue();
               });
           std::int64_t page = positiveOr(r.param("page"), 1), size = positiveOr(r.param("size"), 10);
           Value rows = Value::array();
           std::string host = r.header("Host");
           // Page 2 of size 10 covers indexes 10 to 19. With 25 found, page 3 gives indexes 20 to
           // 24 and page 4 gives no rows.
           for (std::size_t i = static_cast<std::size_t>((page - 1) * size);
                i < found.size() && i < static_cast<std::size_t>(page * size); ++i)
               rows.addObject(row(*found[i], host));
           // The total counts all matches, not just this page's rows, so the client can tell
           // whether more pages follow.
           return demoOk(Value::dict({{"totals", static_cast<std::int64_t>(found.size())}, {"pageData", rows}}));
       });
}

}  // namespace peers
