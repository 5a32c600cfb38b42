/*
 * Shows one clinic period as titled rows and lets the user register for it or book it. viewDidLoad
 * builds the table and both buttons, then hides what the period does not offer. The taps reach
 * regist and appointment, which differ in request code, texts, item spec and the screen opened on
 * success. Both hand these to sendForPeriod, which makes the call, stores the records in infoList_
 * and only then runs the last step that reads them. hasSchedule gates the rows, the buttons and
 * the call alike.
 */
#include "registration/DoctorScheduleDetail.h"

#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "registration/AppointmentSucess.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalRecordScreens.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"
#include "registration/RecordRequests.h"

namespace qv {

using pf::Value;

namespace {
// Each entry pairs a title with the record key whose text is shown. The row count is taken from
// this array.
constexpr TitledRow kScheduleRows[] = {{"出诊日期:", "scheduleDate"},   {"出诊时段:", "sessionName"},
                                       {"挂号类型:", "doctorSessType"}, {"挂号费用:", "regFee"},
                                       {"诊查费用:", "checkFee"},       {"可预约数:", "availableAppNum"},
                                       {"可挂号数:", "availableNum"}};
// 7 * 44 + 12 = 320, so the buttons start at 330. The 7 is the length of kScheduleRows written by
// hand: change both together.
constexpr pf::CGFloat kTableHeight = 7 * 44 + 12;
}  // namespace

const PropertyTable<DoctorScheduleDetail>& DoctorScheduleDetail::propertyTable() {
    // A value that is not a dictionary becomes an empty one, so the later lookups find no
    // scheduleCode and the screen takes its empty path.
    static const PropertyTable<DoctorScheduleDetail> table{
        {"dictionary", [](auto& s, const Value& v) { s.setDictionary(v.isDict() ? v : Value::dict()); }},
    };
    return table;
}

void DoctorScheduleDetail::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setTitle("医生排班信息");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    pf::CGSize size = view()->bounds().size;
    doctorDetailTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, size.width, kTableHeight));
    doctorDetailTableView_->setAccessibilityIdentifier("doctorDetailTableView");
    doctorDetailTableView_->setBackgroundColor(pf::UIColor::clearColor());
    doctorDetailTableView_->setDataSource(self<DoctorScheduleDetail>());
    doctorDetailTableView_->setDelegate(self<DoctorScheduleDetail>());
    view()->addSubview(doctorDetailTableView_);

    // Two equal buttons with gaps of 10 at the left, between and at the right: a width of 320
    // gives w = 145, with buttons at 10 to 155 and 165 to 310.
    pf::CGFloat w = (size.width - 30) / 2;
    // The view holds the buttons and this controller holds the view, so a strong capture in the
    // tap handlers would keep the screen alive in a cycle.
    auto weak = weakSelf<DoctorScheduleDetail>();
    regButton_ = detailButton(*view(), "挂号", "button_reg_h", 10, kTableHeight + 10, w, "registerAction:", [weak] {
        if (auto s = weak.lock()) s->registerAction();
    });
    appointButton_ =
        detailButton(*view(), "预约", "button_app_h", 20 + w, kTableHeight + 10, w, "appointmentAction:", [weak] {
            if (auto s = weak.lock()) s->appointmentAction();
        });
    // Only the value "0" hides a button; a record that lacks the count leaves it visible.
    if (dictionary_["availableAppNum"] == "0") appointButton_->setHidden(true);
    if (dictionary_["availableNum"] == "0") regButton_->setHidden(true);
    // Without a clinic period there is nothing to show or to register for.
    if (!hasSchedule()) {
        setTableEmptyView(*doctorDetailTableView_,
                          tableEmptyLabel("没有查询到数据", pf::UIFont::systemFontOfSize(17), RGB(150, 150, 150)));
        doctorDetailTableView_->reloadData();
        // Hides both buttons whatever the counts said, and returns before the session text is
        // rebuilt from fields that may be absent.
        regButton_->setHidden(true);
        appointButton_->setHidden(true);
        return;
    }

    // Joins the session and its hours for the second row: "上午" with 08:00 and 12:00 becomes "上午
    // 08:00~12:00". The result replaces its own input, so running this twice on one record would
    // append the hours twice.
    dictionary_.setObject(
        Value(pf::format("%@ %@~%@", dictionary_["sessionName"], dictionary_["startTime"], dictionary_["endTime"])),
        "sessionName");
}

bool DoctorScheduleDetail::hasSchedule() const {
    const Value& code = dictionary_["scheduleCode"];
    // A code that is missing, null or an empty text counts as no schedule.
    return !code.isNilOrNull() && !code.description().empty();
}

void DoctorScheduleDetail::registerAction() { regist(); }
void DoctorScheduleDetail::appointmentAction() { appointment(); }

void DoctorScheduleDetail::regist() {
    sendForPeriod(
        "20205", "正在挂号...", hospital::registeredItems(),
        [](const Value& phone, const Value& schedule) {
            return HospitalCatalogue::row("20205", "DoctorScheduleDetail")
                .document(Value::dict({{"phoneNo", phone}, {"scheduleCode", schedule}}));
        },
        [this] {
            // Runs only after sendForPeriod has stored at least one record, so infoList_[0] exists
            // here.
            regButton_->setHidden(true);
            auto success = std::make_shared<AppointmentSucess>();
            success->setDictionary(infoList_[0]);
            navigationController()->pushViewController(success, true);
        });
}

void DoctorScheduleDetail::appointment() {
    sendForPeriod(
        "20208", "正在预约...", hospital::bookedItems(),
        [](const Value& phone, const Value& schedule) {
            return HospitalCatalogue::row("20208", "DoctorScheduleDetail")
                .document(Value::dict({{"phoneNo", phone}, {"scheduleCode", schedule}}));
        },
        [this] {
            // Hides just the booking button; registering for the same period stays possible if its
            // button was visible.
            appointButton_->setHidden(true);
            pushScreenNamed(navigationController(), "RegisterSuccess", {{"dictionary", infoList_[0]}});
        });
}

void DoctorScheduleDetail::sendForPeriod(const char* code, const char* status, const HospitalItems& items,
                                         std::function<std::string(const Value&, const Value&)> document,
                                         std::function<void()> done) {
    // Repeats the gate of viewDidLoad, because the action methods are public and can be called
    // without a visible button.
    if (!hasSchedule()) return;
    bookTap_.run([&] {
        HospitalCall call;
        call.code = code;
        call.label = "appointment";
        call.status = status;
        // The schedule code is fixed when the call is set up, while the phone number is read from
        // the user defaults when the document is built.
        call.document = [document = std::move(document), schedule = dictionary_["scheduleCode"]] {
            Value phone(pf::NSUserDefaults::standardUserDefaults().objectForKey("user_name"));
            return document(phone, schedule);
        };
        call.reader = HospitalCall::items(items);
        call.refused = HospitalCall::errorDesc();
        // Not known: the registrations and appointments open, read afresh.
        RecordRequests::openRecordsWhenLost(call, weakSelf<DoctorScheduleDetail>());
        // Done without its record is not known either: the booking may stand.
        call.succeeded = [this, notKnown = call.lost, done = std::move(done)](const HospitalAnswer&,
                                                                              const Value& records) {
            // notKnown is a copy of call.lost, taken after openRecordsWhenLost received the call.
            // Moving this handler above that line would copy whatever lost held before.
            if (records.count() == 0) return notKnown();
            // Must come before done(), which reads the first record from infoList_.
            infoList_ = records;
            done();
        };
        call.start(shared_from_this());
    });
}

std::int64_t DoctorScheduleDetail::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    // No rows without a schedule, which leaves the table to its empty view.
    return hasSchedule() ? static_cast<std::int64_t>(std::size(kScheduleRows)) : 0;
}

std::shared_ptr<pf::UITableViewCell> DoctorScheduleDetail::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                          const pf::NSIndexPath& ip) {
    auto cell = titledRowCell(tableView, "DoctorScheduleDetail", kScheduleRows[ip.row], dictionary_);
    cell->setBackgroundColor(pf::UIColor::clearColor());
    return cell;
}

}  // namespace qv
