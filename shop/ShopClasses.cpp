/*
 * Enters the medicine shop's view controllers in the shared class registry, so that the real
 * screens stand where other tabs had put placeholders. It keeps no state of its own; the effect
 * lies wholly in the registry and in when the function is called.
 */
#include "shop/ShopClasses.h"

#include "platform/foundation/NSObject.h"
#include "shop/QVKAddAddressViewController.h"
#include "shop/QVKAddressListViewController.h"
#include "shop/QVKBuyMedicineTableViewCell.h"
#include "shop/QVKBuyMedicineTableViewCell2.h"
#include "shop/QVKChinaAndForeignController.h"
#include "shop/QVKEditAddressViewController.h"
#include "shop/QVKFindDrugListViewController.h"
#include "shop/QVKFindDrugStoreViewController.h"
#include "shop/QVKGuigeViewController.h"
#include "shop/QVKMedicineInfoViewController.h"
#include "shop/QVKPaySucceedViewController.h"
#include "shop/QVKShopCarViewController.h"
#include "shop/QVKSubmitOrderViewController.h"
#include "shop/QVKToBuyController.h"
#include "shop/QVKToBuySearchViewController.h"
#include "shop/QVKcatagoryCell.h"
#include "shop/QVKchooseCell.h"

namespace qv {

// The place of the call matters, not the order of these lines: each line adds a different class,
// but placeholders registered after this call would no longer be covered by it. A new screen that
// replaces a placeholder needs its own line here.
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
    pf::ClassRegistry::add<QVKToBuyController>();
    pf::ClassRegistry::add<QVKToBuySearchViewController>();
    pf::ClassRegistry::add<QVKChinaAndForeignController>();
}

}  // namespace qv
