// The medicine shop's catalogue on the product server: the type tree
// (medicineSearch/medicineType?typeId=: the children of a type, the first
// level for an empty id) and the medicine list
// (medicineSearch/medicineList/{page}/{size}: filtered by word, by first,
// second and third type and by kind, sorted by price (orderType 1, lowest
// first) or by sales (2, most first), with `totals`). Both read the shop
// demo's one data file (peers/data/shop/medicines.json); pictures are
// addresses of the shop demo's pictures on the asking server.
//
// The list also answers the home tab's medicine search, whose query names
// only the word.
#pragma once

#include <memory>

#include "peers/StateChanges.h"

namespace peers {

class ProductServer;
class ShopDemo;

class ShopCatalogueDemo {
public:
    // Takes the medicines and types the shop demo loaded.
    explicit ShopCatalogueDemo(const ShopDemo& shop);
    ~ShopCatalogueDemo();
    void install(ProductServer& server);

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

}  // namespace peers
