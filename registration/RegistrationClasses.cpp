/*
 * Adds the registration and hospital classes to the platform's class registry, one add per type,
 * so that they can be found by name. One public function is the entry point: it adds a first group
 * of screens itself, then runs three local helpers and the separate function for the hospital
 * record classes. The registry is the only state touched. The call has to come before the first
 * lookup of one of these names.
 */
#include "registration/RegistrationClasses.h"

#include "platform/ui/PlaceholderViewController.h"
#include "registration/AppointmentQuery.h"
#include "registration/AppointmentSucess.h"
#include "registration/ChargedList.h"
#include "registration/DoctorList.h"
#include "registration/DoctorSchedule.h"
#include "registration/DoctorScheduleDetail.h"
#include "registration/GetNumberInfo.h"
#include "registration/HospitalRecordClasses.h"
#include "registration/MyAccountBill.h"
#include "registration/OPAdmInfo.h"
#include "registration/QVKAddCard.h"
#include "registration/QVKAddCardViewController.h"
#include "registration/QVKAppointCtrl.h"
#include "registration/QVKAppointOrderViewController.h"
#include "registration/QVKAppointRegisterViewController.h"
#include "registration/QVKCardListViewController.h"
#include "registration/QVKChangeUserViewController.h"
#include "registration/QVKDoctorListViewController.h"
#include "registration/QVKGetAccount.h"
#include "registration/QVKHostipalCtrl.h"
#include "registration/QVKHostipalList.h"
#include "registration/QVKOrderDetailViewController.h"
#include "registration/QVKOrderViewController.h"
#include "registration/QVKPayDetail.h"
#include "registration/QVKResultViewController.h"
#include "registration/QVKSearchAppReg.h"
#include "registration/QVKSearchRegViewController.h"
#include "registration/QVKSelCard.h"
#include "registration/QWZAppRegViewController.h"
#include "registration/QWZAppointRegistrationViewController.h"
#include "registration/QWZBindPocketHospitalViewController.h"
#include "registration/QWZPayViewController.h"
#include "registration/RegisterDetail.h"
#include "registration/RegisterQuery.h"
#include "registration/RegisterSuccess.h"
#include "registration/SectionView.h"
#include "registration/TarCateItem.h"

namespace qv {

namespace {
// The older registration flow's departments, doctors, schedule detail,
// success page and confirmation pop-up.
void registerOlderRegistrationClasses() {
    // Each class is given as a type and not as a string, so a misspelt name fails the build and
    // not a lookup at run time.
    pf::ClassRegistry::add<DoctorSchedule>();
    pf::ClassRegistry::add<RegisterSuccess>();
    pf::ClassRegistry::add<QWZAppointRegistrationViewController>();
    pf::ClassRegistry::add<DoctorList>();
    pf::ClassRegistry::add<DoctorScheduleDetail>();
    // The spelling with a single "c" is the class's own, shared with its header, so a rename has
    // to cover both along with every place that uses the name.
    pf::ClassRegistry::add<AppointmentSucess>();
    pf::ClassRegistry::add<QWZAppRegViewController>();
}

// The older records with the queue number, the registration query and its
// detail, the queue-number result, the appointment list and its detail.
void registerRecordQueryClasses() {
    pf::ClassRegistry::add<QVKSearchAppReg>();
    // The class's header states its name and base with PF_CLASS(RegisterQuery,
    // pf::UIViewController). A new screen follows the same pattern: the macro in its class, its
    // include above and one add in the group it belongs to.
    pf::ClassRegistry::add<RegisterQuery>();
    pf::ClassRegistry::add<RegisterDetail>();
    pf::ClassRegistry::add<GetNumberInfo>();
    pf::ClassRegistry::add<AppointmentQuery>();
    // This class has no include under its own name here; its declaration comes in through another
    // of the headers above, so removing one that seems unneeded can break this line.
    pf::ClassRegistry::add<AppointmentQueryDetail>();
}

// The outpatient fees, the visit's bill and its payment, the self-service
// payment from the card account.
void registerPaymentClasses() {
    pf::ClassRegistry::add<MyAccountBill>();
    pf::ClassRegistry::add<QVKPayDetail>();
    pf::ClassRegistry::add<OPAdmInfo>();
    pf::ClassRegistry::add<TarCateItem>();
    pf::ClassRegistry::add<SectionView>();
    pf::ClassRegistry::add<QWZPayViewController>();
    pf::ClassRegistry::add<ChargedList>();
}

}  // namespace

// Gives back no result, so a caller can't tell from it what was added. A class that is forgotten
// here still compiles; the gap shows only when something asks for it by name.
void registerRegistrationClasses() {
    pf::ClassRegistry::add<QVKHostipalCtrl>();
    pf::ClassRegistry::add<QVKAppointOrderViewController>();
    pf::ClassRegistry::add<QVKAppointRegisterViewController>();
    pf::ClassRegistry::add<QVKResultViewController>();
    pf::ClassRegistry::add<QVKHostipalList>();
    pf::ClassRegistry::add<QVKCardListViewController>();
    pf::ClassRegistry::add<QVKGetAccount>();
    pf::ClassRegistry::add<QVKAddCardViewController>();
    pf::ClassRegistry::add<QVKChangeUserViewController>();
    pf::ClassRegistry::add<QVKDoctorListViewController>();
    pf::ClassRegistry::add<QVKOrderViewController>();
    pf::ClassRegistry::add<QVKSearchRegViewController>();
    pf::ClassRegistry::add<QVKOrderDetailViewController>();
    pf::ClassRegistry::add<QVKAppointCtrl>();
    pf::ClassRegistry::add<QVKSelCard>();
    pf::ClassRegistry::add<QVKAddCard>();
    pf::ClassRegistry::add<QWZBindPocketHospitalViewController>();
    // The groups divide the classes by topic, and no class is added twice in the lists here. Keep
    // it so when moving a class from one group to another.
    registerOlderRegistrationClasses();
    registerRecordQueryClasses();
    registerHospitalRecordClasses();
    registerPaymentClasses();
}

}  // namespace qv
