/*
 * Adds the care-plan screens to the class registry, so that other code can open them from a class
 * name without including their headers. The record book form does this with
 * QVKAddDiseaseViewController. A screen opened by name needs its line in the one function here,
 * and that function has to run before the first such opening.
 */
#include "careplan/CarePlanClasses.h"

#include "careplan/QVKAddDiseaseViewController.h"
#include "careplan/QVKAddMedicalRecordViewController.h"
#include "careplan/QVKConversationViewController.h"
#include "careplan/QVKCycleViewController.h"
#include "careplan/QVKFormDetailViewController.h"
#include "careplan/QVKMedicalRecoderViewController.h"
#include "careplan/QVKPatientDetailInfoViewController.h"
#include "careplan/QVKPatientFormsViewController.h"
#include "careplan/QVKPatientMedicalInfoViewController.h"
#include "careplan/QVKPatientMedicalItemInfoViewController.h"

namespace qv {

void registerCarePlanClasses() {
    pf::ClassRegistry::add<QVKPatientFormsViewController>();
    pf::ClassRegistry::add<QVKFormDetailViewController>();
    pf::ClassRegistry::add<QVKConversationViewController>();
    pf::ClassRegistry::add<QVKPatientMedicalInfoViewController>();
    pf::ClassRegistry::add<QVKPatientMedicalItemInfoViewController>();
    pf::ClassRegistry::add<QVKCycleViewController>();
    pf::ClassRegistry::add<QVKPatientDetailInfoViewController>();
    pf::ClassRegistry::add<QVKMedicalRecoderViewController>();
    pf::ClassRegistry::add<QVKAddMedicalRecordViewController>();
    // This class and the next have no include of their own above; their methods are defined beside
    // those of QVKAddMedicalRecordViewController.
    pf::ClassRegistry::add<QVKDiagViewController>();
    pf::ClassRegistry::add<QVKTipTableViewViewController>();
    pf::ClassRegistry::add<QVKAddDiseaseViewController>();
}

}  // namespace qv
