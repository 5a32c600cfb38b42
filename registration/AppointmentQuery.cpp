/*
 * Two screens for appointments: a list whose rows offer cancelling and taking a number, and a
 * detail of one entry with a button for each. Requests are built by the same two helpers from a
 * catalogue row, then get their success handler and are started. The list screen keeps the
 * answered records in appointmentList_, which feeds its table, and the tapped one in
 * currSelectedDic_, which the changes act on. The detail screen works from dictionary_ alone,
 * which has to be set before its view loads. On both, a OneTap guards the two changes together.
 */
#include "registration/AppointmentQuery.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "registration/GetNumberInfo.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalScreens.h"
#include "registration/QWZAppointQueryTableViewCell.h"
#include "registration/RecordRequests.h"

namespace qv {

using pf::Value;

namespace {
constexpr const char* kQueryCell = "AppointmentCell";
constexpr pf::CGFloat kQueryRowHeight = 127;

// A call of a screen's catalogue row on its queue, with its overlay.
HospitalCall appointmentCall(const char* code, const char* sender, const char* label, const char* status,
                             const Value& given = Value::dict()) {
    // The row is looked up by code and sender together, so the same code sent from the list and
    // from the detail names two separate lookups.
    HospitalCall call = HospitalCall::ofRow(HospitalCatalogue::row(code, sender), given);
    call.label = label;
    call.status = status;
    // These two outcomes are handled alike for every call here; callers add what differs, such as
    // succeeded, unreadable or quiet.
    call.refused = HospitalCall::errorDesc();
    call.noAnswer = HospitalCall::alertWhy();
    return call;
}

// A call that changes the appointment `appId`: the frame holds the screen's
// touches while it runs and while its result shows, and says an answer lost
// or unreadable as not known (HospitalCall::changes).
HospitalCall changeCall(const char* code, const char* sender, const char* label, const char* status,
                        const Value& appId) {
    // The appointment's id is the only value given; the rest is set up as for reading the list.
    return appointmentCall(code, sender, label, status, Value::dict({{"appId", appId}}));
}

// The one test of whether an appointment may still be changed: the list asks it after a sheet
// button is pressed, the detail when it decides which buttons to show.
bool isOpen(const Value& entry) { return entry["appStatusCode"] == "I"; }

// Titles and keys in screen order; the table's row number is the index into this array. The key
// admitTimeRange shows the text that viewDidLoad joins, not the bare range.
constexpr TitledRow kDetailRows[] = {
    {"排队序号：", "seqCode"},        {"预约状态：", "appStatus"},      {"就诊科室：", "departmentName"},
    {"医生姓名：", "doctorName"},     {"医生职称：", "doctorSessType"}, {"就诊日期：", "admitDate"},
    {"就诊时段：", "admitTimeRange"}, {"就诊地点：", "admitAddress"},   {"号别费用：", "feeSum"}};
// Taken from the array so that the two stay in step. The table height and button position in
// viewDidLoad use a 9 of their own and must be changed along with it.
constexpr std::int64_t kMaxDetailRows = std::size(kDetailRows);
}  // namespace

// The list ----------------------------------------------------------------

void AppointmentQuery::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setHidesBottomBarWhenPushed(true);
    setTitle("预约查询");
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    view()->setBackgroundColor(pf::UIColor::whiteColor());

    appointmentTableView_ = std::make_shared<pf::UITableView>(view()->bounds());
    appointmentTableView_->setAccessibilityIdentifier("appointmentTableView");
    appointmentTableView_->setDelegate(self<AppointmentQuery>());
    appointmentTableView_->setDataSource(self<AppointmentQuery>());
    view()->addSubview(appointmentTableView_);
    noReLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 120, screenWidth(), 30));
    noReLabel_->setText("暂无预约记录");
    noReLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    noReLabel_->setTextColor(grey(153));
    // Hidden until an answer proves the list empty, so the notice does not appear while the first
    // request is still running.
    noReLabel_->setHidden(true);
    view()->addSubview(noReLabel_);

    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    userName_ = defaults.objectForKey("user_name");
    strUDID_ = defaults.objectForKey("udid");
    // createAppointmentList appends to this list, so it has to start empty.
    appointmentList_ = Value::array();
    currSelectedDic_ = Value::dict();
    // Comes last because the answer's handler uses the list, the table and the label prepared
    // above.
    createAppointmentList();
}

void AppointmentQuery::createAppointmentList() {
    HospitalCall call = appointmentCall("20209", "AppointmentQuery", "department", "正在加载信息...");
    call.unreadable = HospitalCall::errorText("信息获取失败");
    call.succeeded = [this](const HospitalAnswer&, const Value& records) {
        // Records are added to what is there, so this suits the first load only; a later refresh
        // goes through reread, which replaces them.
        for (const Value& r : records.arrayValue()) appointmentList_.addObject(r);
        if (appointmentList_.count() == 0) {
            appointmentTableView_->setHidden(true);
            noReLabel_->setHidden(false);
            return;
        }
        // The table was laid out with no rows before the answer came, so it has to be told to ask
        // again.
        appointmentTableView_->reloadData();
    };
    call.start(shared_from_this());
}

void AppointmentQuery::cancelAppointment() {
    // Shares its guard with getAppointmentNumber, so cancelling and taking a number cannot run at
    // the same time.
    changeTap_.run([&] {
        HospitalCall call =
            changeCall("20210", "AppointmentQuery", "cancelAppointment", "正在取消预约", currSelectedDic_["appId"]);
        call.succeeded = [this](const HospitalAnswer&, const Value&) {
            pf::ProgressHUD::showSuccessWithStatus("取消成功");
            // The entry's status has changed on the server, so the list is fetched afresh instead
            // of being edited here.
            reread();
        };
        // When the answer is lost the cancellation may or may not have happened; reading the list
        // again shows which.
        RecordRequests::rereadWhenLost(call, [this] { reread(); });
        call.start(shared_from_this());
    });
}

void AppointmentQuery::getAppointmentNumber() {
    // Runs the same course as cancelAppointment with another code: guard, change, then a fresh
    // list on success or on a lost answer.
    changeTap_.run([&] {
        HospitalCall call =
            changeCall("20211", "AppointmentQuery", "cancelAppoint", "正在取号...", currSelectedDic_["appId"]);
        call.succeeded = [this](const HospitalAnswer&, const Value&) {
            pf::ProgressHUD::showSuccessWithStatus("取号成功");
            reread();
        };
        RecordRequests::rereadWhenLost(call, [this] { reread(); });
        call.start(shared_from_this());
    });
}

void AppointmentQuery::reread() {
    HospitalCall call = appointmentCall("20209", "AppointmentQuery", "department", "正在加载信息...");
    // Beneath the change's text; the rows stay until the answer replaces them.
    call.quiet = true;
    call.succeeded = [this](const HospitalAnswer&, const Value& records) {
        // The new records replace the old in one step, so no appointment shows twice. An answer
        // that is not an array counts as an empty list, which the row methods can still count and
        // index.
        appointmentList_ = records.isArray() ? records : Value::array();
        appointmentTableView_->reloadData();
    };
    call.start(shared_from_this());
}

void AppointmentQuery::backAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::int64_t AppointmentQuery::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(appointmentList_.count());
}

pf::CGFloat AppointmentQuery::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return kQueryRowHeight;
}

pf::Value AppointmentQuery::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // Identifies a row by its appointment, since its position can change whenever reread replaces
    // the list.
    return appointmentList_[static_cast<std::size_t>(ip.row)]["appId"];
}

std::shared_ptr<pf::UITableViewCell> AppointmentQuery::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                      const pf::NSIndexPath& ip) {
    // The cast gives null both when no cell is waiting for reuse and when the waiting one is of
    // another type; either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<QWZAppointQueryTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kQueryCell));
    if (!cell) cell = std::make_shared<QWZAppointQueryTableViewCell>(kQueryCell);
    const Value& entry = appointmentList_[static_cast<std::size_t>(ip.row)];
    // Every label is set on each use, because a reused cell still carries another appointment's
    // text. A seqCode of 5 shows as "5号", a feeSum of 12 as "12元".
    cell->sortNumberLabel->setText(pf::format("%@号", entry["seqCode"]));
    cell->statusLabel->setText(entry["appStatus"].stringValue());
    cell->priceLabel->setText(pf::format("%@元", entry["feeSum"]));
    cell->nameLabel->setText(entry["doctorName"].stringValue());
    cell->titleLabel->setText(entry["doctorSessType"].stringValue());
    cell->depLabel->setText(entry["departmentName"].stringValue());
    cell->addresLabel->setText(entry["admitAddress"].stringValue());
    cell->timeLabel->setText(pf::format("%@%@%@", entry["admitDate"], entry["sessionName"], entry["admitTimeRange"]));
    return cell;
}

void AppointmentQuery::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // A reread may have left the list shorter than the row that was tapped.
    if (static_cast<std::size_t>(ip.row) >= appointmentList_.count()) return;
    // The choice is kept apart from the list, so the sheet's later answer acts on the tapped
    // appointment even if the list was replaced meanwhile.
    currSelectedDic_ = appointmentList_[static_cast<std::size_t>(ip.row)];
    // The order of the last two titles fixes the indexes tested in the sheet's callback: 0 cancels
    // the appointment, 1 takes its number.
    auto sheet = std::make_shared<pf::UIActionSheet>("", self<AppointmentQuery>(), "取消", "",
                                                     std::vector<std::string>{"取消预约", "取号"});
    sheet->showInView(view());
}

void AppointmentQuery::actionSheetClickedButtonAtIndex(pf::UIActionSheet&, std::int64_t index) {
    // An appointment no longer open can be neither cancelled nor numbered.
    if (!isOpen(currSelectedDic_)) {
        AllMethod::showAltMsg(Value("预约"));
        return;
    }
    // Dismissing the sheet gives neither index, so for an open appointment nothing is sent.
    if (index == 0) cancelAppointment();
    else if (index == 1) getAppointmentNumber();
}

// The detail --------------------------------------------------------------

const PropertyTable<AppointmentQueryDetail>& AppointmentQueryDetail::propertyTable() {
    static const PropertyTable<AppointmentQueryDetail> table{
        {"dictionary", [](auto& s, const Value& v) { s.setDictionary(v.isDict() ? v : Value::dict()); }},
    };
    return table;
}

void AppointmentQueryDetail::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setHidesBottomBarWhenPushed(true);
    setTitle("预约明细");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    getNumberList_ = Value::array();

    pf::CGFloat W = screenWidth();
    // Nine rows of 44 plus 10 make 406, so the table ends at 416; the buttons start at 9 * 44 + 30
    // = 426, leaving a gap of 10.
    appointDetailTV_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 10, W, 9 * 44 + 10));
    appointDetailTV_->setAccessibilityIdentifier("appointDetailTV");
    appointDetailTV_->setBackgroundColor(pf::UIColor::clearColor());
    appointDetailTV_->setDataSource(self<AppointmentQueryDetail>());
    appointDetailTV_->setDelegate(self<AppointmentQueryDetail>());
    view()->addSubview(appointDetailTV_);
    // Two equal buttons with 10 at each side and between them: at a width of 320 each is 145 wide,
    // from 10 to 155 and from 165 to 310.
    pf::CGFloat w = (W - 30) / 2;
    // The screen owns the buttons and they own these closures, so a strong capture would keep the
    // screen from being freed.
    auto weak = weakSelf<AppointmentQueryDetail>();
    const pf::CGFloat y = 9 * 44 + 30;
    cancelButton_ = detailButton(*view(), "取消预约", "btn_cancel_app_h", 10, y, w, "cancelAppointment:", [weak] {
        if (auto s = weak.lock()) s->cancelAppointment();
    });
    getNumberButton_ = detailButton(*view(), "取号", "btn_get_no_h", 20 + w, y, w, "getNumber:", [weak] {
        if (auto s = weak.lock()) s->getNumber();
    });

    // The session goes in front of the time: "上午" and "08:00-08:30" become "上午 08:00-08:30". The
    // result overwrites its own source, so this must run once per dictionary; a second pass would
    // put the session in front again.
    dictionary_.setObject(Value(pf::format("%@ %@", dictionary_["sessionName"], dictionary_["admitTimeRange"])),
                          "admitTimeRange");
    if (!isOpen(dictionary_)) {
        // The buttons are hidden, not left out, so the members always point to real buttons once
        // the view has loaded.
        cancelButton_->setHidden(true);
        getNumberButton_->setHidden(true);
    }
}

void AppointmentQueryDetail::cancelAppointment() {
    // "确定" stands in the alert's cancel place, which reports index 0, and "取消" follows as 1.
    // Swapping the titles would therefore reverse what the callback does.
    auto alert =
        std::make_shared<pf::UIAlertView>("医生排班信息", "您确定取消此预约吗？", self<AppointmentQueryDetail>(),
                                          "确定", std::vector<std::string>{"取消"});
    alert->show();
}

void AppointmentQueryDetail::alertViewClickedButtonAtIndex(pf::UIAlertView&, std::int64_t buttonIndex) {
    // Any other index means the user backed out, and no request is sent.
    if (buttonIndex == 0) cancelApp();
}

// Unlike cancelling, taking a number asks for no confirmation and goes straight to the request.
void AppointmentQueryDetail::getNumber() { getNum(); }

void AppointmentQueryDetail::cancelApp() {
    // The guard is entered only after the alert is confirmed, so an alert still open does not
    // block taking a number.
    changeTap_.run([&] {
        HospitalCall call =
            changeCall("20210", "AppointmentQueryDetail", "cancelAppoint", "正在取消预约...", dictionary_["appId"]);
        call.succeeded = [this](const HospitalAnswer&, const Value&) {
            pf::ProgressHUD::showSuccessWithStatus("取消成功");
            // Hidden on success only, so after a failed attempt the user can try again.
            cancelButton_->setHidden(true);
        };
        call.start(shared_from_this());
    });
}

void AppointmentQueryDetail::getNum() {
    changeTap_.run([&] {
        HospitalCall call =
            changeCall("20211", "AppointmentQueryDetail", "cancelAppoint", "正在取号...", dictionary_["appId"]);
        call.succeeded = [this](const HospitalAnswer&, const Value& records) {
            for (const Value& r : records.arrayValue()) getNumberList_.addObject(r);
            // Done before the check for records, so the number cannot be requested again from here
            // even when the answer brought nothing to show.
            getNumberButton_->setHidden(true);
            pf::ProgressHUD::showSuccessWithStatus("取号成功");
            // A number taken without a record to show stays on this screen.
            if (getNumberList_.count() == 0) return;
            auto info = std::make_shared<GetNumberInfo>();
            // The record is handed over before the push, so the next screen has it when its view
            // loads.
            info->setDictionary(getNumberList_[0]);
            if (auto nav = navigationController()) nav->pushViewController(info, true);
        };
        call.start(shared_from_this());
    });
}

std::int64_t AppointmentQueryDetail::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    // The upper limit is the length of kDetailRows; the count must not exceed it, as the cell
    // method indexes that array by row unchecked.
    return filledRowCount(dictionary_, 3, kMaxDetailRows);
}

std::shared_ptr<pf::UITableViewCell> AppointmentQueryDetail::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                            const pf::NSIndexPath& ip) {
    auto cell = titledRowCell(tableView, "appDetailCell", kDetailRows[ip.row], dictionary_);
    // The background depends on the row's place within the group, so it is given the same count
    // that the table itself was told.
    setGroupRowBackground(*cell, "bg_lis_cell", ip.row, tableViewNumberOfRowsInSection(tableView, 0));
    return cell;
}

}  // namespace qv
