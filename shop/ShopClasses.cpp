#include "shop/ShopClasses.h"

#include "platform/foundation/NSObject.h"
#include "shop/QVKAddAddressViewController.h"
#include "shop/QVKAddressListViewController.h"
#include "shop/QVKEditAddressViewController.h"
#include "shop/QVKFindDrugListViewController.h"
#include "shop/QVKFindDrugStoreViewController.h"
#include "shop/QVKGuigeViewController.h"
#include "shop/QVKMedicineInfoViewController.h"
#include "shop/QVKPaySucceedViewController.h"
#include "shop/QVKShopCarViewController.h"
#include "shop/QVKSubmitOrderViewController.h"

namespace qv {

void registerShopClasses() {
    pf::ClassRegistry::add<QVKFindDrugStoreViewController>();
    pf::ClassRegistry::add<QVKFindDrugListViewController>();
    pf::ClassRegistry::add<QVKMedicineInfoViewController>();
    pf::ClassRegistry::add<QVKGuigeViewController>();
    pf::ClassRegistry::add<QVKShopCarViewController>();
    pf::ClassRegistry::add<QVKSubmitOrderViewController>();
    pf::ClassRegistry::add<QVKAddressListViewController>();
    pf::ClassRegistry::add<QVKAddAddressViewController>();
    pf::ClassRegistry::add<QVKEditAddressViewController>();
    pf::ClassRegistry::add<QVKPaySucceedViewController>();
}

}  // namespace qv
