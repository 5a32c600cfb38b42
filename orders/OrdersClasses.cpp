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
    // Built elsewhere: the consultation's rating screen. The shop's medicine
    // order, logistics and partner's page are opened by name.
    pf::PlaceholderViewController::registerPlaceholder("QVKEvaluateViewController");
}

}  // namespace qv
