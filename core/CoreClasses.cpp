#include "core/CoreClasses.h"

#include "core/AppDelegate.h"
#include "core/DeviceDelegateHelperPlaceholder.h"
#include "core/QVKBackBaseViewController.h"
#include "core/QVKLaunchView.h"
#include "core/QVKRootTabViewController.h"
#include "core/QVKWebViewCtrl.h"
#include "platform/ui/PlaceholderViewController.h"

namespace qv {

void registerCoreClasses() {
    pf::ClassRegistry::add<AppDelegate>();
    pf::ClassRegistry::add<QVKRootTabViewController>();
    pf::ClassRegistry::add<QVKBackBaseViewController>();
    pf::ClassRegistry::add<QVKWebViewCtrl>();
    pf::ClassRegistry::add<QVKLaunchView>();

    // The four tab roots, the consultation order screen that a WeChat Pay
    // response reloads, and the messaging delegate object.
    for (const char* name : {"MainCtrl", "QVKHostipalCtrl", "QVKAdviceAndMedinceViewController",
                             "QVKUserViewController", "QVKAdviceOrderViewController"})
        pf::PlaceholderViewController::registerPlaceholder(name);
    DeviceDelegateHelperPlaceholder::registerPlaceholder();
}

}  // namespace qv
