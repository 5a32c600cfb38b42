#include "knowledge/KnowledgeClasses.h"

#include "knowledge/QVKDiagDieaseCtrl.h"
#include "knowledge/QVKDiagTabelView.h"
#include "knowledge/QVKDieaseDetailCtrl.h"
#include "knowledge/QWZDiagnoseCtrl.h"
#include "platform/foundation/NSObject.h"

namespace qv {

void registerKnowledgeClasses() {
    pf::ClassRegistry::add<QWZDiagnoseCtrl>();
    pf::ClassRegistry::add<QVKDiagTabelView>();
    pf::ClassRegistry::add<QVKDiagDieaseCtrl>();
    pf::ClassRegistry::add<QVKDieaseDetailCtrl>();
}

}  // namespace qv
