#include "shop/ShopClasses.h"

#include "platform/foundation/NSObject.h"
#include "shop/QVKFindDrugListViewController.h"
#include "shop/QVKFindDrugStoreViewController.h"

namespace qv {

void registerShopClasses() {
    pf::ClassRegistry::add<QVKFindDrugStoreViewController>();
    pf::ClassRegistry::add<QVKFindDrugListViewController>();
}

}  // namespace qv
