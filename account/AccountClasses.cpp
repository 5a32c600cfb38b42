/*
 * Makes the account screens creatable from a class name alone, and puts placeholders behind five
 * further names. Real classes are given as types, placeholders as text. So renaming a screen class
 * stops the build in this function, while a changed placeholder name still compiles and must be
 * kept equal to the name its opener asks for.
 */
#include "account/AccountClasses.h"

#include "account/QVKLoginCtrl.h"
#include "account/QVKPerfectInfoViewController.h"
#include "account/QVKSettingController.h"
#include "account/QVKUserViewController.h"
#include "account/QVKmyselfController.h"
#include "account/QWZAbout.h"
#include "account/QWZAboutViewController.h"
#include "account/QWZLoginViewController.h"
#include "account/QWZRegister2ViewController.h"
#include "account/QWZRegister3ViewController.h"
#include "account/QWZRegisterViewController.h"
#include "account/QWZResetPasswordViewController.h"
#include "account/QWZResetPasswordViewController2.h"
#include "platform/ui/PlaceholderViewController.h"

namespace qv {

// The start-up order matters: the me tab takes over a placeholder that must be registered already.
void registerAccountClasses() {
    pf::ClassRegistry::add<QVKUserViewController>();
    pf::ClassRegistry::add<QVKLoginCtrl>();
    pf::ClassRegistry::add<QWZLoginViewController>();
    pf::ClassRegistry::add<QWZRegisterViewController>();
    pf::ClassRegistry::add<QWZRegister2ViewController>();
    pf::ClassRegistry::add<QWZRegister3ViewController>();
    pf::ClassRegistry::add<QWZResetPasswordViewController>();
    pf::ClassRegistry::add<QWZResetPasswordViewController2>();
    pf::ClassRegistry::add<QVKmyselfController>();
    pf::ClassRegistry::add<QVKPerfectInfoViewController>();
    pf::ClassRegistry::add<QVKSettingController>();
    pf::ClassRegistry::add<QWZAbout>();
    pf::ClassRegistry::add<QWZAboutViewController>();

    // Opened from the me tab, built by other subsystems.
    for (const char* name :
         {"QVKTotalMessageViewController", "QVKMyAskRecordCOntrollerViewController", "QVKEditQuickAskViewController",
          "QVKArticalCollectViewController", "QVKAccountViewController"})
        pf::PlaceholderViewController::registerPlaceholder(name);
}

}  // namespace qv
