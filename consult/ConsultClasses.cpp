/*
 * Enters the consultation screens in the class registry, so that code can open them by name
 * without including their headers. A screen has to be registered before its name is first looked
 * up, and a new one needs its include and a line here.
 */
#include "consult/ConsultClasses.h"

#include "consult/QVKAskByPhoneController.h"
#include "consult/QVKAskCostViewController.h"
#include "consult/QVKChooseDepartViewController.h"
#include "consult/QVKInfoEvalCtrl.h"
#include "consult/QVKPhoneNumberController.h"
#include "consult/QVKPictureAdviceViewController.h"
#include "consult/QVKQuickAskViewController.h"
#include "consult/QVKVideoAdviceViewController.h"
#include "consult/records/RecordClasses.h"

namespace qv {

void registerConsultClasses() {
    pf::ClassRegistry::add<QVKInfoEvalCtrl>();
    pf::ClassRegistry::add<QVKPictureAdviceViewController>();
    pf::ClassRegistry::add<QVKAskCostViewController>();
    pf::ClassRegistry::add<QVKPhoneNumberController>();
    pf::ClassRegistry::add<QVKVideoAdviceViewController>();
    pf::ClassRegistry::add<QVKQuickAskViewController>();
    pf::ClassRegistry::add<QVKChooseDepartViewController>();
    pf::ClassRegistry::add<QVKAskByPhoneController>();
    // The record screens keep their own list; calling it here lets one call cover both.
    registerConsultRecordClasses();
}

}  // namespace qv
