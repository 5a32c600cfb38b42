// Screens of other subsystems are reached by class name, as the phone's
// runtime looks classes up: made with a plain init, given their properties
// in order through key-value coding, then pushed or presented. A class not
// built yet answers with its registered placeholder, which records the
// properties; replacing it later changes no caller.
//
//   pushScreenNamed(navigationController(), "QVKDoctorInfomationController",
//                   {{"docID", record["doctorId"]}});
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"

namespace qv {

// Key and value pairs, set in this order.
using ScreenProperties = std::vector<std::pair<std::string, pf::Value>>;

// The screen made and given its properties; none (and a line in the log)
// when no class has the name.
std::shared_ptr<pf::UIViewController> screenNamed(const std::string& className,
                                                  const ScreenProperties& properties = {});

// The pushed screen; none (and a line in the log) when no class has the name
// or there is no navigation controller.
std::shared_ptr<pf::UIViewController> pushScreenNamed(const std::shared_ptr<pf::UINavigationController>& nav,
                                                      const std::string& className,
                                                      const ScreenProperties& properties = {}, bool animated = true);

// The screen presented over the presenter; none (and a line in the log)
// when no class has the name.
std::shared_ptr<pf::UIViewController> presentScreenNamed(pf::UIViewController& presenter, const std::string& className,
                                                         const ScreenProperties& properties = {}, bool animated = true);

}  // namespace qv
