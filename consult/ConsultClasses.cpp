#include "consult/ConsultClasses.h"

#include "consult/QVKAskCostViewController.h"
#include "consult/QVKInfoEvalCtrl.h"
#include "consult/QVKPhoneNumberController.h"
#include "consult/QVKPictureAdviceViewController.h"
#include "consult/records/RecordClasses.h"
#include "platform/ui/PlaceholderViewController.h"

namespace qv {

void registerConsultClasses() {
    pf::ClassRegistry::add<QVKInfoEvalCtrl>();
    pf::ClassRegistry::add<QVKPictureAdviceViewController>();
    pf::ClassRegistry::add<QVKAskCostViewController>();
    pf::ClassRegistry::add<QVKPhoneNumberController>();
    for (const char* name : {"QVKVideoAdviceViewController", "QVKAskByPhoneController"})
        pf::PlaceholderViewController::registerPlaceholder(name);
    registerConsultRecordClasses();
}

}  // namespace qv
