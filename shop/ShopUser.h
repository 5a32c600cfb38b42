// The signed-in user of the shop's screens: its `user_id`, and the login
// opened instead of a request when there is none (no "(null)" user goes
// into a path or a body).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UINavigationController.h"

namespace qv {

// The user-defaults `user_id` as text; empty when nobody is signed in.
std::string shopUserId();
// The user's id; when there is none, pushes the login screen on the
// navigation stack and gives "".
std::string shopUserOrLogin(const std::shared_ptr<pf::UINavigationController>& nav);

}  // namespace qv
