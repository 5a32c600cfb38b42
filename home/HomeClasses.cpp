/*
 * Enters the classes of the home area in the class registry, which lets screens be opened by name
 * without including their headers. Names whose screens belong to later subsystems get
 * placeholders, so that opening them still finds something. It has to run before any of these
 * screens is looked up by name.
 */
#include "home/HomeClasses.h"

#include "home/DoctorFinderScreens.h"
#include "home/DoctorInfoScreens.h"
#include "home/MainCtrl.h"
#include "home/QVKAppointTimeCtrl.h"
#include "home/QVKChooseCityViewController.h"
#include "home/QVKDoctorInfomationController.h"
#include "home/QVKFZViewItemViewController.h"
#include "home/QVKFindHosViewController.h"
#include "home/QVKHosInfoViewController.h"
#include "home/QVKHospitalViewController.h"
#include "home/QVKSearchViewController.h"
#include "home/SearchLists.h"
#include "home/SearchRows.h"
#include "platform/ui/PlaceholderViewController.h"

namespace qv {

// A class added to this area needs both its header above and its own line here. The placeholders
// at the end are given as plain strings, which the compiler can't check: they must match, letter
// for letter, the names used to open them. When a real class takes over one of these names, its
// placeholder line should go, so that the two don't compete for the same entry.
void registerHomeClasses() {
    pf::ClassRegistry::add<QVKSearchDoctorTableViewController>();
    pf::ClassRegistry::add<QVKSearchCtrl>();
    pf::ClassRegistry::add<QVKDoctorInfomationController>();
    pf::ClassRegistry::add<QVKGoodDieaseCtrl>();
    pf::ClassRegistry::add<QVKDocTextViewController>();
    pf::ClassRegistry::add<QVKDocTimeViewController>();
    pf::ClassRegistry::add<QVKAppointTimeCtrl>();
    pf::ClassRegistry::add<MainCtrl>();
    pf::ClassRegistry::add<QVKFZViewItemViewController>();
    pf::ClassRegistry::add<QVKSearchViewController>();
    pf::ClassRegistry::add<QVKDidSeclectController>();
    pf::ClassRegistry::add<QVKGoodsViewController>();
    pf::ClassRegistry::add<QVKillViewController>();
    pf::ClassRegistry::add<QVKillIntroController>();
    pf::ClassRegistry::add<QVKillIntroCell>();
    pf::ClassRegistry::add<QVKFindHosViewController>();
    pf::ClassRegistry::add<QVKChooseCityViewController>();
    pf::ClassRegistry::add<QVKHosInfoViewController>();
    pf::ClassRegistry::add<QVKBriefIntroViewController>();
    pf::ClassRegistry::add<QVKDoctorViewController>();
    pf::ClassRegistry::add<QVKHospitalViewController>();

    // What the doctor page opens in a later subsystem.
    pf::PlaceholderViewController::registerPlaceholder("QVKAppointCtrl");
    // What the home tiles, rows and search results open in later
    // subsystems.
    for (const char* name : {"QVKToBuyController", "QVKFindDrugStoreViewController"})
        pf::PlaceholderViewController::registerPlaceholder(name);
}

}  // namespace qv
