/*
 * Fills the class registry so that a screen can be made at run time from nothing but its name, as
 * pushScreenNamed does. The user centre's own classes are added by type, which is why their
 * headers are included here; classes of other subsystems are added by name alone, with a
 * placeholder standing for them. It has to run before the first lookup, because a name not yet
 * registered makes pushScreenNamed log a line and return null.
 */
#include "account/centre/UserCentreClasses.h"

#include "account/centre/QVKAccountViewController.h"
#include "account/centre/QVKAddContactPerViewController.h"
#include "account/centre/QVKArticalCollectViewController.h"
#include "account/centre/QVKEditContactPerViewController.h"
#include "account/centre/QVKEditQuickAskViewController.h"
#include "account/centre/QVKMyCollectionViewController.h"
#include "account/centre/QVKSystemMessageController.h"
#include "account/centre/QVKTotalMessageViewController.h"
#include "account/centre/QVKUseRulesViewController.h"
#include "account/centre/QVKmyMessageController.h"
#include "account/centre/QWZComplsViewController.h"
#include "platform/ui/PlaceholderTableViewCell.h"
#include "platform/ui/PlaceholderViewController.h"
#include "widgets/QVKYouHuiQuanTableViewCell.h"

namespace qv {

void registerUserCentreClasses() {
    pf::ClassRegistry::add<QWZComplsViewController>();
    pf::ClassRegistry::add<QVKAccountViewController>();
    pf::ClassRegistry::add<QVKUseRulesViewController>();
    pf::ClassRegistry::add<QVKYouHuiQuanTableViewCell>();
    pf::ClassRegistry::add<QVKTotalMessageViewController>();
    pf::ClassRegistry::add<QVKmyMessageController>();
    pf::ClassRegistry::add<QVKSystemMessageController>();
    pf::ClassRegistry::add<QVKEditQuickAskViewController>();
    pf::ClassRegistry::add<QVKAddContactPerViewController>();
    pf::ClassRegistry::add<QVKEditContactPerViewController>();
    pf::ClassRegistry::add<QVKArticalCollectViewController>();
    pf::ClassRegistry::add<QVKMyCollectionViewController>();

    // What messages and favourites open in other subsystems.
    for (const char* name :
         {"QVKAppointOrderViewController", "QVKDoctorInfomationController", "QVKAdviceDetailViewController",
          "QVKClinicPicturesViewController", "QVKFormDetailViewController", "QVKConversationViewController"})
        pf::PlaceholderViewController::registerPlaceholder(name);
    // A row rather than a screen, hence the cell placeholder. No type backs these strings, so a
    // misspelt name still compiles and shows only when the lookup fails.
    pf::PlaceholderTableViewCell::registerPlaceholder("QVKillIntroCell");
}

}  // namespace qv
