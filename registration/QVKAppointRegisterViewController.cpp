/*
 * Drives two side-by-side tables from two pairs of parallel arrays, one pair per table, in which
 * the same index means the same department. Once the view is built, the first request fills the
 * left pair and then takes the same selection path as a tap on row 0. That path empties the right
 * pair and requests the departments under the chosen code. A tap on the right reads both right
 * arrays at its row and pushes the next screen.
 */
#include "registration/QVKAppointRegisterViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalScreens.h"
#include "registration/QVKDoctorListViewController.h"

namespace qv {

using pf::Value;

namespace {
constexpr const char* kCell = "Cell";

pf::UIColor rightBackground() { return RGB(231, 234, 252); }

// Holds what the two department requests share. Each caller still adds its own refused and
// succeeded handlers before start, because the two levels report a refusal differently.
HospitalCall departmentCall(const char* code, const Value& given) {
    HospitalCall call = HospitalCall::ofRow(HospitalCatalogue::row(code, "QVKAppointRegisterViewController"), given);
    call.label = "department";
    call.unreadable = HospitalCall::errorText("信息获取失败");
    call.noAnswer = HospitalCall::alertWhy();
    return call;
}
}  // namespace

void QVKAppointRegisterViewController::viewDidLoad() {
    setTitle("科室选择");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    buildTableView();
    // The arrays must be empty and the tables in place before createDepartment1, whose answer
    // appends to the left arrays and reloads the left table.
    departmentNameArray_ = Value::array();
    departmentCodeArray_ = Value::array();
    departmentNameArray2_ = Value::array();
    departmentCodeArray2_ = Value::array();
    createDepartment1();
}

void QVKAppointRegisterViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

// Halves the width between the tables: on a screen 320 points wide each gets 160, and the right
// one starts at x = 160.
void QVKAppointRegisterViewController::buildTableView() {
    pf::CGFloat W = screenWidth(), H = screenHeight() - 70;
    auto left = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W / 2, H), pf::UITableViewStyle::Plain);
    auto right = std::make_shared<pf::UITableView>(pf::CGRectMake(W / 2, 0, W / 2, H), pf::UITableViewStyle::Plain);
    left->setAccessibilityIdentifier("myTableView1");
    right->setAccessibilityIdentifier("myTableView2");
    right->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    right->setBackgroundColor(rightBackground());
    for (const auto& table : {left, right}) {
        table->setDataSource(self<QVKAppointRegisterViewController>());
        table->setDelegate(self<QVKAppointRegisterViewController>());
        view()->addSubview(table);
    }
    // The members are weak, since the view owns the tables as its subviews. The getters can
    // therefore return null, and the code that reloads a table tests for that first.
    myTableView1_ = left;
    myTableView2_ = right;
}

void QVKAppointRegisterViewController::createDepartment1() {
    pf::ProgressHUD::showWithStatus("Loading...");
    if (leaveWithoutHospital(*this)) return;
    Value given = Value::dict();
    // depCode_ holds a string only after setCurrentDepCode; otherwise the key is left out of the
    // request altogether.
    if (depCode_.isString()) given.setObject(depCode_, "depCode");
    HospitalCall call = departmentCall("20201", given);
    call.refused = HospitalCall::alertDesc();
    call.succeeded = [this](const HospitalAnswer&, const Value& records) {
        // Name and code are appended together for each record, which keeps the indexes aligned: a
        // tap on row n looks up its code at n.
        for (const Value& r : records.arrayValue()) {
            departmentNameArray_.addObject(r["departmentName"]);
            departmentCodeArray_.addObject(r["departmentCode"]);
        }
        auto left = myTableView1();
        if (!left) return;
        left->reloadData();
        // An empty first level has no row 0 to select, so the right column stays empty and no
        // second request is sent.
        if (departmentNameArray_.count() == 0) return;
        pf::NSIndexPath first = pf::NSIndexPath::indexPathForRow(0, 0);
        left->selectRowAtIndexPath(first, true, pf::UITableViewScrollPosition::None);
        // In UIKit, selecting a row from code does not notify the delegate, so the handler is
        // called by hand. Without this the row would be highlighted but the right column never
        // requested.
        tableViewDidSelectRowAtIndexPath(*left, first);
    };
    call.start(shared_from_this());
}

void QVKAppointRegisterViewController::createDepartment2(const Value& code) {
    // The handler below keeps this number. The automatic choice of row 0 takes 1; if another row
    // is tapped before its answer comes, choice_ is 2 and the answer holding 1 no longer matches.
    // Choices are counted rather than codes compared, so tapping the same row twice also drops the
    // first answer, whose rows would otherwise be appended twice.
    std::uint64_t choice = ++choice_;
    // Emptied and redrawn before the request goes out, so the departments of the previous choice
    // cannot be tapped meanwhile and the answer appends to an empty list.
    departmentNameArray2_ = Value::array();
    departmentCodeArray2_ = Value::array();
    if (auto right = myTableView2()) right->reloadData();
    HospitalCall call = departmentCall("20202", Value::dict({{"departmentCode", code}}));
    call.status = "Loading...";
    call.refused = HospitalCall::errorDesc();
    call.succeeded = [this, choice](const HospitalAnswer&, const Value& records) {
        // Another first-level department was chosen meanwhile.
        if (choice != choice_) return;
        for (const Value& r : records.arrayValue()) {
            departmentNameArray2_.addObject(r["departmentName"]);
            departmentCodeArray2_.addObject(r["departmentCode"]);
        }
        if (auto right = myTableView2()) right->reloadData();
    };
    call.start(shared_from_this());
}

std::int64_t QVKAppointRegisterViewController::tableViewNumberOfRowsInSection(pf::UITableView& tableView,
                                                                              std::int64_t) {
    // The tables are told apart by address; whatever is not the left table is served from the
    // right arrays.
    const Value& names = &tableView == myTableView1().get() ? departmentNameArray_ : departmentNameArray2_;
    return static_cast<std::int64_t>(names.count());
}

std::shared_ptr<pf::UITableViewCell> QVKAppointRegisterViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    bool left = &tableView == myTableView1().get();
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCell);
    // Colours, font and selection style are set only when a cell is created. That holds although
    // both tables use one identifier, because each UITableView reuses only its own cells, so a
    // left cell never turns up on the right.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, kCell);
        cell->textLabel()->setFont(AllMethod::getFontWithSize(16));
        if (left) {
            auto selected = std::make_shared<pf::UIView>(cell->bounds());
            selected->setBackgroundColor(RGB(161, 173, 242));
            cell->setSelectedBackgroundView(selected);
            cell->textLabel()->setHighlightedTextColor(pf::UIColor::whiteColor());
        } else {
            cell->setBackgroundColor(rightBackground());
            cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        }
    }
    // Set on every call, since a reused cell still carries the text of its former row.
    const Value& names = left ? departmentNameArray_ : departmentNameArray2_;
    cell->textLabel()->setText(names[static_cast<std::size_t>(ip.row)].stringValue());
    return cell;
}

void QVKAppointRegisterViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& ip) {
    auto row = static_cast<std::size_t>(ip.row);
    // A tap on the left only refills the right column; a tap on the right leaves this screen with
    // the code and name found at that row.
    if (&tableView == myTableView1().get()) {
        createDepartment2(departmentCodeArray_[row]);
        return;
    }
    auto doctors = std::make_shared<QVKDoctorListViewController>();
    doctors->setDepartmentCode(departmentCodeArray2_[row].stringValue());
    doctors->setDepartmentName(departmentNameArray2_[row].stringValue());
    if (auto nav = navigationController()) nav->pushViewController(doctors, true);
}

}  // namespace qv
