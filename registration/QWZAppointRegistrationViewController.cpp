/*
 * Loads a hospital's departments into a table, one section each, and opens one section at a time
 * to show the rows below its head. viewDidLoad builds the table and asks for the departments; a
 * tap on a head asks for that department's own list, and each answer appends to a pair of arrays
 * and reloads the table. The name and code arrays of a pair run in step, so one index serves both.
 * isOpen_ and selectIndex_ together say which section is open, and the row counts follow from
 * them.
 */
#include "registration/QWZAppointRegistrationViewController.h"

#include <numbers>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "registration/DepartmentCell2.h"
#include "registration/DoctorList.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
// Not registered with the table, so tableViewCellForRowAtIndexPath builds this cell itself when
// none can be reused.
constexpr const char* kHeadCell = "DepartmentCell";
constexpr const char* kSubCell = "DepartmentCell2";
constexpr long kArrowTag = 1;

// Cells are reused, so the tag is looked up first: without that check each reuse would lay one
// more line over the last. The line takes the lowest point of the row: for a height of 44 it sits
// at y 43.
void addBottomLine(pf::UITableViewCell& cell, pf::CGFloat height) {
    constexpr long kLineTag = 77;
    if (cell.contentView()->viewWithTag(kLineTag)) return;
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, height - 1, 320, 1));
    line->setBackgroundColor(RGB(244, 244, 244));
    line->setTag(kLineTag);
    cell.contentView()->addSubview(line);
}

// Gives a new, unturned view on each call, so a reused cell cannot keep the turn it had as an open
// head.
std::shared_ptr<pf::UIImageView> arrow() {
    auto v = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("cell_icon"));
    v->setTag(kArrowTag);
    return v;
}
}  // namespace

const PropertyTable<QWZAppointRegistrationViewController>& QWZAppointRegistrationViewController::propertyTable() {
    // Built once, at the first call. A null is stored as nil, so an absent department has a single
    // form in deparment_.
    static const PropertyTable<QWZAppointRegistrationViewController> table{
        {"deparment", [](auto& s, const Value& v) { s.setDeparment(v.isNilOrNull() ? Value() : v); }},
    };
    return table;
}

void QWZAppointRegistrationViewController::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setTitle("预约挂号");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // The table must exist before buildHeader, which hangs the header on it, and before
    // createDepartment1, whose answer reloads it.
    departmentTableView_ = std::make_shared<pf::UITableView>(view()->bounds());
    departmentTableView_->setAccessibilityIdentifier("departmentTableView");
    departmentTableView_->setDataSource(self<QWZAppointRegistrationViewController>());
    departmentTableView_->setDelegate(self<QWZAppointRegistrationViewController>());
    departmentTableView_->registerCell(kSubCell,
                                       [](const std::string& id) { return std::make_shared<DepartmentCell2>(id); });
    view()->addSubview(departmentTableView_);
    buildHeader();
    createDepartment1();
}

void QWZAppointRegistrationViewController::buildHeader() {
    pf::CGFloat W = screenWidth();
    // The height of 64 is the button's 44 plus the strip's 20 right below it.
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 64));
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(0, 0, W, 44));
    button->setTitle("查询挂号、预约记录", pf::UIControlStateNormal);
    button->setTitleColor(RGB(72, 142, 253), pf::UIControlStateNormal);
    button->setShowsTouchWhenHighlighted(true);
    // The controller holds the table, the table its header and the header this button; a strong
    // reference in the action would close that ring and keep the screen alive.
    auto weak = weakSelf<QWZAppointRegistrationViewController>();
    button->addTarget(
        nullptr, "searchBtnClicked:",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->searchBtnClicked();
        },
        pf::UIControlEventTouchUpInside);
    header->addSubview(button);
    auto strip = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 44, W, 20));
    strip->setBackgroundColor(RGB(210, 210, 210));
    strip->setText("   选择科室");
    strip->setFont(AllMethod::getFontWithSize(12));
    strip->setTextColor(RGB(83, 83, 83));
    header->addSubview(strip);
    departmentTableView_->setTableHeaderView(header);
}

void QWZAppointRegistrationViewController::searchBtnClicked() {
    pushScreenNamed(navigationController(), "QVKSearchAppReg");
}

void QWZAppointRegistrationViewController::createDepartment1() {
    pf::ProgressHUD::showWithStatus("Loading...");
    if (leaveWithoutHospital(*this)) return;
    HospitalCall call;
    call.code = "20201";
    call.label = "department";
    // Copied into the closure, so the document is built from the code as it stood at this call.
    // With deparment_ unset the request carries a nil departmentCode.
    Value code = deparment_;
    call.document = [code] {
        return HospitalCatalogue::row("20201", "QWZAppointRegistrationViewController")
            .document(Value::dict({{"departmentCode", code}}));
    };
    call.reader = HospitalCall::items(hospital::departmentItems());
    // Both arrays get one entry per record, so a section number finds the name and the code of the
    // same department. Nothing clears them first, which fits the single call from viewDidLoad.
    call.succeeded = [this](const HospitalAnswer&, const Value& records) {
        for (const Value& r : records.arrayValue()) {
            departmentNameArray_.addObject(r["departmentName"]);
            departmentCodeArray_.addObject(r["departmentCode"]);
        }
        departmentTableView_->reloadData();
    };
    call.refused = HospitalCall::errorDesc();
    call.unreadable = HospitalCall::errorText("信息获取失败");
    call.start(shared_from_this());
}

void QWZAppointRegistrationViewController::createDepartment2(const Value& code) {
    HospitalCall call;
    call.code = "20202";
    call.label = "department";
    call.status = "Loading...";
    call.document = [code] {
        return HospitalCatalogue::row("20202", "QWZAppointRegistrationViewController")
            .document(Value::dict({{"departmentCode", code}}));
    };
    call.reader = HospitalCall::items(hospital::departmentItems());
    // If department A is tapped and then B before A has answered, selectIndex_ points at B when
    // A's answer comes; the codes differ and it is dropped. The tests on isOpen_ and selectIndex_
    // come first because the optional may be empty.
    call.succeeded = [this, code](const HospitalAnswer&, const Value& records) {
        // Sub-departments of a department closed meanwhile are not shown.
        if (!isOpen_ || !selectIndex_ ||
            !(departmentCodeArray_[static_cast<std::size_t>(selectIndex_->section)] == code))
            return;
        // Appends only: it relies on closeOpenDepartment having emptied both arrays when the last
        // department closed.
        for (const Value& r : records.arrayValue()) {
            departmentNameArray2_.addObject(r["departmentName"]);
            departmentCodeArray2_.addObject(r["departmentCode"]);
        }
        departmentTableView_->reloadData();
    };
    call.refused = HospitalCall::errorDesc();
    call.unreadable = HospitalCall::errorText("信息获取失败");
    call.start(shared_from_this());
}

// Both parts are needed: while a department closes, isOpen_ is already false but selectIndex_
// still names its section, and the row count must by then have fallen to the head alone.
bool QWZAppointRegistrationViewController::isOpenSection(std::int64_t section) const {
    return isOpen_ && selectIndex_ && selectIndex_->section == section;
}

std::int64_t QWZAppointRegistrationViewController::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(departmentNameArray_.count());
}

// The head counts as one row: an open department with three sub-departments has 4 rows, a closed
// one 1.
std::int64_t QWZAppointRegistrationViewController::tableViewNumberOfRowsInSection(pf::UITableView&,
                                                                                  std::int64_t section) {
    return isOpenSection(section) ? 1 + static_cast<std::int64_t>(departmentNameArray2_.count()) : 1;
}

std::shared_ptr<pf::UITableViewCell> QWZAppointRegistrationViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    if (ip.row == 0) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kHeadCell);
        if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, kHeadCell);
        cell->contentView()->setBackgroundColor(pf::UIColor::clearColor());
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        cell->textLabel()->setText(departmentNameArray_[static_cast<std::size_t>(ip.section)].stringValue());
        addBottomLine(*cell, tableView.rowHeight());
        auto accessory = arrow();
        bool open = isOpenSection(ip.section);
        if (open) accessory->setTransform(pf::CGAffineTransformMakeRotation(std::numbers::pi));
        cell->setAccessoryView(accessory);
        // The background is chosen anew for each head, as a reused cell may come from an open
        // department.
        cell->setBackgroundView(
            std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed(open ? "bg_cell1" : "bg_cell1_n")));
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier(kSubCell);
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, kSubCell);
    addBottomLine(*cell, tableView.rowHeight());
    cell->setBackgroundColor(RGB(245, 245, 248));
    cell->textLabel()->setFont(AllMethod::getFontWithSize(14));
    // Row 0 is the head, so row 1 shows entry 0 of the sub-department arrays.
    cell->textLabel()->setText(departmentNameArray2_[static_cast<std::size_t>(ip.row - 1)].stringValue());
    return cell;
}

void QWZAppointRegistrationViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                            const pf::NSIndexPath& ip) {
    // The section is not needed here: sub-rows exist only under the one open department, and the
    // second pair of arrays is its own.
    if (ip.row > 0) {
        auto doctors = std::make_shared<DoctorList>();
        doctors->setDepartmentCode(departmentCodeArray2_[static_cast<std::size_t>(ip.row - 1)].stringValue());
        doctors->setDepartmentName(departmentNameArray2_[static_cast<std::size_t>(ip.row - 1)].stringValue());
        navigationController()->pushViewController(doctors, true);
    } else if (selectIndex_ && *selectIndex_ == ip) {
        closeOpenDepartment();
    } else {
        Value code = departmentCodeArray_[static_cast<std::size_t>(ip.section)];
        // Another department is open: it is closed first, which removes its rows and empties the
        // arrays the new answer will fill. That also clears selectIndex_, so the reopen step takes
        // the new one from the table's selection.
        if (selectIndex_) {
            closeOpenDepartment();
            createDepartment2(code);
            didSelectCellRowFirstDo(false, true);
        } else {
            createDepartment2(code);
            selectIndex_ = ip;
            didSelectCellRowFirstDo(true, false);
        }
    }
    // Must stay last: didSelectCellRowFirstDo reads the table's selected row to find the
    // department to open and to scroll to it.
    tableView.deselectRowAtIndexPath(ip, true);
}

// The order matters. isOpen_ falls first so that the row count is 1 when the deletion is applied;
// the index and the arrays are cleared only afterwards, because the deletion takes its section and
// its number of rows from them.
void QWZAppointRegistrationViewController::closeOpenDepartment() {
    isOpen_ = false;
    didSelectCellRowFirstDo(false, false);
    selectIndex_.reset();
    departmentCodeArray2_ = Value::array();
    departmentNameArray2_ = Value::array();
}

// Sets the open state, redraws the head at selectIndex_ and inserts or deletes its sub-rows. With
// reopen set it then takes the selected row as the new department and calls itself once more, with
// reopen false, to open it.
void QWZAppointRegistrationViewController::didSelectCellRowFirstDo(bool open, bool reopen) {
    isOpen_ = open;
    if (selectIndex_) {
        // A head scrolled out of view has no cell and is skipped; tableViewCellForRowAtIndexPath
        // draws it in its current state when it comes back.
        if (auto cell = departmentTableView_->cellForRowAtIndexPath(*selectIndex_)) {
            auto accessory = arrow();
            cell->setAccessoryView(accessory);
            cell->setBackgroundView(std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("bg_cell1_n")));
            pf::UIView::animateWithDuration(0.2, [this, accessory] {
                if (isOpen_) accessory->setTransform(pf::CGAffineTransformMakeRotation(std::numbers::pi));
            });
        }
        std::int64_t section = selectIndex_->section;
        std::vector<pf::NSIndexPath> rows;
        // Starts at 1 to leave the head in place. On opening the arrays are still empty, so no row
        // is inserted and the count stays 1; on closing with three entries, rows 1 to 3 go and the
        // count falls from 4 to 1.
        for (std::size_t i = 1; i <= departmentNameArray2_.count(); ++i)
            rows.push_back(pf::NSIndexPath::indexPathForRow(static_cast<std::int64_t>(i), section));
        departmentTableView_->beginUpdates();
        if (open) departmentTableView_->insertRowsAtIndexPaths(rows, pf::UITableViewRowAnimation::Top);
        else departmentTableView_->deleteRowsAtIndexPaths(rows, pf::UITableViewRowAnimation::Top);
        departmentTableView_->endUpdates();
    }
    if (reopen) {
        isOpen_ = true;
        selectIndex_ = departmentTableView_->indexPathForSelectedRow();
        didSelectCellRowFirstDo(true, false);
    }
    if (isOpen_)
        if (auto selected = departmentTableView_->indexPathForSelectedRow())
            departmentTableView_->scrollToRowAtIndexPath(*selected, pf::UITableViewScrollPosition::Top, true);
}

}  // namespace qv
