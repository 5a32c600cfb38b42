#include "shop/ShopClasses.h"

#include "platform/foundation/NSObject.h"
#include "shop/QVKBuyMedicineTableViewCell.h"
#include "shop/QVKBuyMedicineTableViewCell2.h"
#include "shop/QVKChinaAndForeignController.h"
#include "shop/QVKToBuyController.h"
#include "shop/QVKToBuySearchViewController.h"
#include "shop/QVKcatagoryCell.h"
#include "shop/QVKchooseCell.h"

namespace qv {

void registerShopClasses() {
    pf::ClassRegistry::add<QVKToBuyController>();
    pf::ClassRegistry::add<QVKToBuySearchViewController>();
    pf::ClassRegistry::add<QVKChinaAndForeignController>();
}

}  // namespace qv
