#include "orders/OrdersClasses.h"

#include "orders/QVKAdviceAndMedinceViewController.h"
#include "orders/QVKAdviceOrderViewController.h"
#include "orders/QVKFavourableViewController.h"
#include "orders/QVKFilterViewController.h"
#include "orders/QVKOrderInfoViewController.h"
#include "orders/QVKPayMethodViewController.h"
#include "platform/ui/PlaceholderViewController.h"

namespace qv {

void registerOrdersClasses() {
    pf::ClassRegistry::add<QVKAdviceAndMedinceViewController>();
    pf::ClassRegistry::add<QVKAdviceOrderViewController>();
    pf::ClassRegistry::add<QVKFavourableViewController>();
    pf::ClassRegistry::add<QVKFilterViewController>();
    // The older order screen, over the older records list's placeholder.
    pf::ClassRegistry::add<QVKOrderInfoViewController>();
    pf::ClassRegistry::add<QVKPayMethodViewController>();
    // Built elsewhere: the shop's medicine order, logistics and web page,
    // and the consultation's rating screen.
    for (const char* name :
         {"QVKOrderClearController", "QVKLogisticsViewController", "QVKwebViewController", "QVKEvaluateViewController"})
        pf::PlaceholderViewController::registerPlaceholder(name);
}

}  // namespace qv
