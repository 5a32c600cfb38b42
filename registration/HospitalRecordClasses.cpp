/*
 * Adds the record, guide and survey screen classes to the platform's class registry, all from one
 * function that must run before anything looks one of them up there. The classes are given as
 * template arguments, so no screen object is handed over.
 */
#include "registration/HospitalRecordClasses.h"

#include "platform/foundation/NSObject.h"
#include "registration/DiagnosisViewController.h"
#include "registration/DoctorAdviceVC.h"
#include "registration/LeadingExaminingViewController.h"
#include "registration/LisReportDetail.h"
#include "registration/LisReportList.h"
#include "registration/QVKReportCtrl.h"
#include "registration/QWZLeadDetailViewController.h"
#include "registration/QWZSurviceContentViewController.h"
#include "registration/QWZhistoryViewController.h"
#include "registration/RecipeViewController.h"
#include "registration/RisReportDetail.h"
#include "registration/RisReportList.h"
#include "registration/SurviceClassViewController.h"

namespace qv {

// A further screen needs both its header included above and its own add line here; with the
// include alone it compiles but stays out of the registry.
void registerHospitalRecordClasses() {
    pf::ClassRegistry::add<QVKReportCtrl>();
    pf::ClassRegistry::add<LisReportList>();
    pf::ClassRegistry::add<RisReportList>();
    pf::ClassRegistry::add<LisReportDetail>();
    pf::ClassRegistry::add<RisReportDetail>();
    pf::ClassRegistry::add<RecipeViewController>();
    pf::ClassRegistry::add<DoctorAdviceVC>();
    pf::ClassRegistry::add<DiagnosisViewController>();
    pf::ClassRegistry::add<QWZhistoryViewController>();
    pf::ClassRegistry::add<LeadingExaminingViewController>();
    pf::ClassRegistry::add<QWZLeadDetailViewController>();
    pf::ClassRegistry::add<SurviceClassViewController>();
    pf::ClassRegistry::add<QWZSurviceContentViewController>();
}

}  // namespace qv
