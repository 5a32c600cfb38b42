/*
 * Puts the controllers of the consultation records into the class registry, which lets a screen be
 * opened by its name, as the reply thread does with "QVKEvaluateViewController".
 */
#include "consult/records/RecordClasses.h"

#include "consult/records/QVKAdviceDetailViewController.h"
#include "consult/records/QVKAdviceRecordCtrl.h"
#include "consult/records/QVKAdviceRecordViewController.h"
#include "consult/records/QVKClinicPicturesViewController.h"
#include "consult/records/QVKEvaluateViewController.h"
#include "consult/records/QVKMyAskRecordCOntrollerViewController.h"
#include "platform/ui/PlaceholderViewController.h"

namespace qv {

void registerConsultRecordClasses() {
    pf::ClassRegistry::add<QVKClinicPicturesViewController>();
    pf::ClassRegistry::add<QVKAdviceDetailViewController>();
    pf::ClassRegistry::add<QVKMyAskRecordCOntrollerViewController>();
    pf::ClassRegistry::add<QVKEvaluateViewController>();
    pf::ClassRegistry::add<QVKAdviceRecordCtrl>();
    pf::ClassRegistry::add<QVKAdviceRecordViewController>();
    // Given as a string, since no class of that name is included here; the name is registered with
    // a placeholder controller instead.
    pf::PlaceholderViewController::registerPlaceholder("QVKOrderInfoViewController");
}

}  // namespace qv
