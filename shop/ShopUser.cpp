/*
 * Reads the user's id from user defaults, taking a nil or null entry as nobody, and pushes the
 * login when the id is empty.
 */
#include "shop/ShopUser.h"

#include "core/ScreenByName.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

std::string shopUserId() {
    pf::Value v = pf::NSUserDefaults::standardUserDefaults().objectForKey("user_id");
    return v.isNilOrNull() ? std::string() : v.description();
}

std::string shopUserOrLogin(const std::shared_ptr<pf::UINavigationController>& nav) {
    std::string user = shopUserId();
    if (user.empty()) pushScreenNamed(nav, "QVKLoginCtrl", {}, true);
    return user;
}

}  // namespace qv
