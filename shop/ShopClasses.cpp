#include "shop/ShopClasses.h"

#include "platform/foundation/NSObject.h"

namespace qv {

void registerShopClasses() {}

}  // namespace qv
