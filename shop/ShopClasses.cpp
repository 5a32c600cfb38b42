#include "shop/ShopClasses.h"

#include "platform/foundation/NSObject.h"
#include "shop/QVKFindDrugListViewController.h"
#include "shop/QVKFindDrugStoreViewController.h"
#include "shop/QVKLogisticsViewController.h"
#include "shop/QVKOrderClearController.h"
#include "shop/QVKwebViewController.h"

namespace qv {

void registerShopClasses() {
    // The medicine order's detail and payment, its logistics and the
    // partner's page, over the orders tab's placeholders.
    pf::ClassRegistry::add<QVKOrderClearController>();
    pf::ClassRegistry::add<QVKLogisticsViewController>();
    pf::ClassRegistry::add<QVKwebViewController>();
    // The drugstore finder and its list.
    pf::ClassRegistry::add<QVKFindDrugStoreViewController>();
    pf::ClassRegistry::add<QVKFindDrugListViewController>();
}

}  // namespace qv
