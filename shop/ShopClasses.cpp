#include "shop/ShopClasses.h"

#include "platform/foundation/NSObject.h"
#include "platform/ui/PlaceholderViewController.h"
#include "shop/QVKFindDrugListViewController.h"
#include "shop/QVKFindDrugStoreViewController.h"
#include "shop/QVKGuigeViewController.h"
#include "shop/QVKMedicineInfoViewController.h"
#include "shop/QVKShopCarViewController.h"

namespace qv {

void registerShopClasses() {
    pf::ClassRegistry::add<QVKFindDrugStoreViewController>();
    pf::ClassRegistry::add<QVKFindDrugListViewController>();
    pf::ClassRegistry::add<QVKMedicineInfoViewController>();
    pf::ClassRegistry::add<QVKGuigeViewController>();
    pf::ClassRegistry::add<QVKShopCarViewController>();
    // The order form the detail and the cart open.
    pf::PlaceholderViewController::registerPlaceholder("QVKSubmitOrderViewController");
}

}  // namespace qv
