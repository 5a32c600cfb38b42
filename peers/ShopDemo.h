// The medicine shop's demo on the product server: the medicines
// (peers/data/shop/medicines.json: the shop's own and the home search's,
// under the same ids, with their parameters, instructions, kinds, type ids,
// sales counts and stock), the type tree, and every user's cart
// (peers/data/shop/carts.json seeds them). Serves the medicine detail,
// parameters and instruction, the cart's list, additions, quantity changes
// and deletions, and the medicines' pictures under "/peers/shop/".
//
// Other demos look medicines up through medicine(): the order routes price
// their lines and check the stock with it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "peers/StateChanges.h"
#include "platform/foundation/Value.h"

namespace peers {

class ProductServer;

// One medicine of the shop as the data file gives it.
struct ShopMedicine {
    std::string id;
    std::string goodsName;
    std::string packing;                // the pack, as "0.25g×24粒"
    std::string price;                  // unit price in yuan, as written ("12.5")
    std::int64_t priceCents = 0;        // the same price exactly, in fen
    std::int64_t stock = 0;             // 0: out of stock
    std::vector<std::string> pictures;  // file names under "/peers/shop/"
    pf::Value record;                   // the whole record, every field of the file
};

class ShopDemo {
public:
    ShopDemo();
    ~ShopDemo();
    // The folder holding medicines.json (required) and carts.json (optional).
    bool load(const std::string& folder, std::string* error = nullptr);
    void install(ProductServer& server);

    // A medicine by its id ("1001", "3004"); nothing for an unknown id.
    std::optional<ShopMedicine> medicine(const std::string& id) const;
    // Every medicine, in file order.
    std::vector<ShopMedicine> medicines() const;
    // The type records (typeId, parentId, typeName, imgUrl), in file order.
    pf::Value types() const;
    // The address of a picture of this demo on the server that `host`
    // (the request's Host header) names.
    static std::string pictureURL(const std::string& host, const std::string& name);

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

std::string shopDemoDataFolder();

}  // namespace peers
