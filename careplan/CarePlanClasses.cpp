#include "careplan/CarePlanClasses.h"

#include "careplan/QVKConversationViewController.h"
#include "careplan/QVKFormDetailViewController.h"
#include "careplan/QVKPatientFormsViewController.h"
#include "platform/ui/PlaceholderViewController.h"

namespace qv {

void registerCarePlanClasses() {
    pf::ClassRegistry::add<QVKPatientFormsViewController>();
    pf::ClassRegistry::add<QVKFormDetailViewController>();
    pf::ClassRegistry::add<QVKConversationViewController>();
    for (const char* name : {"QVKPatientMedicalInfoViewController"})
        pf::PlaceholderViewController::registerPlaceholder(name);
}

}  // namespace qv
