#include "consult/ConsultClasses.h"

#include "consult/QVKInfoEvalCtrl.h"
#include "platform/ui/PlaceholderViewController.h"

namespace qv {

void registerConsultClasses() {
    pf::ClassRegistry::add<QVKInfoEvalCtrl>();
    for (const char* name :
         {"QVKPictureAdviceViewController", "QVKVideoAdviceViewController", "QVKAskByPhoneController"})
        pf::PlaceholderViewController::registerPlaceholder(name);
}

}  // namespace qv
