#include "consult/records/RecordClasses.h"

#include "consult/records/QVKAdviceDetailViewController.h"
#include "consult/records/QVKClinicPicturesViewController.h"
#include "platform/ui/PlaceholderViewController.h"

namespace qv {

void registerConsultRecordClasses() {
    pf::ClassRegistry::add<QVKClinicPicturesViewController>();
    pf::ClassRegistry::add<QVKAdviceDetailViewController>();
    pf::PlaceholderViewController::registerPlaceholder("QVKOrderInfoViewController");
}

}  // namespace qv
