/*
 * Enters the knowledge screens' classes in the class registry, which makes them available to code
 * that has only a class name to go by. It is one plain run of add calls, with no condition and no
 * result to check.
 */
#include "knowledge/KnowledgeClasses.h"

#include "knowledge/QVKAccessDetailViewController.h"
#include "knowledge/QVKCheckDeaseViewController.h"
#include "knowledge/QVKDeaseDetailViewController.h"
#include "knowledge/QVKDiagDieaseCtrl.h"
#include "knowledge/QVKDiagTabelView.h"
#include "knowledge/QVKDieaseDetailCtrl.h"
#include "knowledge/QVKEINformationDetailCtrl.h"
#include "knowledge/QVKEInfoDetailViewController.h"
#include "knowledge/QVKEInfomationViewController.h"
#include "knowledge/QVKEInformationController.h"
#include "knowledge/QVKhealthAssessViewController.h"
#include "knowledge/QVKhealthScoreViewController.h"
#include "knowledge/QWZArticalDetail.h"
#include "knowledge/QWZDiagnoseCtrl.h"
#include "platform/foundation/NSObject.h"

namespace qv {

// A new screen that is to be made by name needs its include above and its own line here. The type
// itself is the template argument, so a forgotten include stops the build instead of showing up
// when the screen is opened.
void registerKnowledgeClasses() {
    pf::ClassRegistry::add<QWZDiagnoseCtrl>();
    pf::ClassRegistry::add<QVKDiagTabelView>();
    pf::ClassRegistry::add<QVKDiagDieaseCtrl>();
    pf::ClassRegistry::add<QVKDieaseDetailCtrl>();
    pf::ClassRegistry::add<QVKhealthAssessViewController>();
    pf::ClassRegistry::add<QVKAccessDetailViewController>();
    pf::ClassRegistry::add<QVKhealthScoreViewController>();
    pf::ClassRegistry::add<QVKCheckDeaseViewController>();
    pf::ClassRegistry::add<QVKDeaseDetailViewController>();
    pf::ClassRegistry::add<QVKEINformationDetailCtrl>();
    pf::ClassRegistry::add<QVKEInfoDetailViewController>();
    pf::ClassRegistry::add<QVKEInformationController>();
    pf::ClassRegistry::add<QWZArticalDetail>();
    pf::ClassRegistry::add<QVKEInfomationViewController>();
}

}  // namespace qv
