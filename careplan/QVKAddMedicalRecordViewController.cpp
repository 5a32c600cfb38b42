/*
 * Builds the record book form and its two helper screens, a short list of number types and a text
 * entry page. In the form's table, sections 0 and 1 take their rows from labelTextArr_ and section
 * 2 from numArr_, whose last two entries stand for the "添加编号" and "添加病程" rows. Tapping a number's
 * type button wraps the list in a bubble, typeTipView_; the chosen text returns through a block
 * and becomes that button's title. typeTipView_ is set only while a bubble is in use, so the code
 * that closes one also clears it.
 */
#include "careplan/QVKAddMedicalRecordViewController.h"

#include "careplan/RecordBookBars.h"
#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "platform/ui/KeyScope.h"

namespace qv {

namespace {

const pf::UIColor kBlue = RGB(77, 187, 254);
constexpr std::int64_t kCancelTag = 20001, kDoneTag = 20002;

std::shared_ptr<pf::UIView> line(pf::CGFloat y) {
    auto v = std::make_shared<pf::UIView>(pf::CGRectMake(0, y, screenWidth(), 0.5));
    v->setBackgroundColor(grey(240));
    return v;
}

// Shared by the type list and the form's rows, so both show the same font and colour.
std::shared_ptr<pf::UILabel> formLabel(pf::CGRect frame, const std::string& text) {
    auto label = std::make_shared<pf::UILabel>(frame);
    label->setFont(AllMethod::getFontWithSize(12, false));
    label->setTextColor(grey(65));
    label->setText(text);
    return label;
}

void popNotAnimated(pf::UIViewController& screen) {
    if (auto nav = screen.navigationController()) nav->popViewControllerAnimated(false);
}

}  // namespace

// The number type list.

void QVKTipTableViewViewController::initDataArr(const std::vector<std::string>& texts, pf::CGRect frame) {
    // Has to run before the view loads, because viewDidLoad takes the frame from rect_ and the
    // table takes its size from it.
    dataList_ = texts;
    rect_ = frame;
}

void QVKTipTableViewViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    view()->setFrame(rect_);
    createTableView();
}

void QVKTipTableViewViewController::createTableView() {
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, rect_.size.width, rect_.size.height));
    myTable_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    myTable_->setDelegate(self<QVKTipTableViewViewController>());
    myTable_->setDataSource(self<QVKTipTableViewViewController>());
    view()->addSubview(myTable_);
}

std::int64_t QVKTipTableViewViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(dataList_.size());
}

pf::CGFloat QVKTipTableViewViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    // The form's five types need 5 * 25 = 125 points, which fit in the 150 points it gives the
    // list without scrolling.
    return 25;
}

std::shared_ptr<pf::UITableViewCell> QVKTipTableViewViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("tipCell");
    // The label is added only when a cell is first made; a reused cell already has it and would
    // otherwise collect one more each time.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "tipCell");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto label = formLabel(pf::CGRectMake(0, 5, view()->frame().size.width, 15), "");
        label->setTextAlignment(pf::NSTextAlignment::Center);
        label->setTag(1);
        cell->contentView()->addSubview(label);
    }
    // Set on every call, because a reused cell still shows the text of its former row.
    std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(1))
        ->setText(dataList_[static_cast<std::size_t>(ip.row)]);
    return cell;
}

void QVKTipTableViewViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                     const pf::NSIndexPath& ip) {
    if (!transValueBlock_) return;
    auto cell = tableView.cellForRowAtIndexPath(ip);
    // The table has no cell for a row that is off screen; the text then comes from the list
    // itself.
    auto label = cell ? std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(1)) : nullptr;
    transValueBlock_(label ? label->text() : dataList_[static_cast<std::size_t>(ip.row)]);
}

// The text entry page.

void QVKDiagViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    // navTitle_ and content_ are read once, while the view loads, so they have to be filled before
    // the page is shown.
    setTitle(navTitle_);
    createUI();
}

void QVKDiagViewController::createUI() {
    createNav();
    textView_ = std::make_shared<pf::UITextView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight()));
    textView_->setText(content_);
    view()->addSubview(textView_);
}

void QVKDiagViewController::createNav() { setRecordBookBars(*this, "保存"); }

void QVKDiagViewController::doClickBackAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKDiagViewController::rightNavItemAction() {
    // Hands over the current text and leaves the page open; closing it is left to whoever set the
    // block.
    if (contentBlock_) contentBlock_(textView_->text());
}

// The form.

void QVKAddMedicalRecordViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("添加病历本");
    view()->setBackgroundColor(grey(240));
    // The rows are filled before the table exists, since it asks for their number and texts as
    // soon as it has its data source.
    loadData();
    createUI();
}

void QVKAddMedicalRecordViewController::loadData() {
    // The outer index is the table section. The order of the second list is tied to the switch in
    // tableViewDidSelectRowAtIndexPath, for example "就诊日期" at row 1 opens the date wheel, so both
    // have to change together.
    labelTextArr_ = {{"病历本分类"}, {"科室", "就诊日期", "就诊医院", "就诊患者", "诊断", "备注"}};
    // Two entries give the two fixed rows and no number yet. The rows depend on how many entries
    // there are, not on their text.
    numArr_ = {"1", "2"};
    medicalDataList_ = {"全部", "父母", "子女", "夫妻", "其他"};
}

void QVKAddMedicalRecordViewController::createUI() {
    createNav();
    // The date wheel is created after the table, so that it and its bar lie above the rows when
    // shown.
    createTableView();
    createTipViewTableView();
    createDatePicker();
}

void QVKAddMedicalRecordViewController::createNav() { setRecordBookBars(*this, "保存"); }

void QVKAddMedicalRecordViewController::createTableView() {
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTable_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    myTable_->setDelegate(self<QVKAddMedicalRecordViewController>());
    myTable_->setDataSource(self<QVKAddMedicalRecordViewController>());
    view()->addSubview(myTable_);
}

void QVKAddMedicalRecordViewController::createTipViewTableView() {
    // Made once and kept: each bubble wraps this same list view.
    tipTable_ = std::make_shared<QVKTipTableViewViewController>();
    tipTable_->initDataArr({"门诊号", "住院号", "床位号", "病案号", "其他编号"}, pf::CGRectMake(0, 0, 60, 150));
    auto weak = weakSelf<QVKAddMedicalRecordViewController>();
    // The form owns the list and the list owns this block, so the block holds the form weakly.
    tipTable_->setTransValueBlock([weak](const std::string& text) {
        auto s = weak.lock();
        if (!s || !s->typeTipView_) return;
        // The bubble's target is the type button it was opened from, which is how the choice
        // reaches the right row without a row index.
        if (auto button = std::dynamic_pointer_cast<pf::UIButton>(s->typeTipView_->targetView()))
            button->setTitle(text, pf::UIControlStateNormal);
        s->typeTipView_->dismissAnimated(true);
        // Cleared here so that the next tap on a type button opens a new bubble instead of closing
        // this one again.
        s->typeTipView_.reset();
    });
}

void QVKAddMedicalRecordViewController::createDatePicker() {
    const pf::CGFloat W = screenWidth(), H = screenHeight();
    // The bar ends where the wheel begins: at a height of 568 it covers 254 to 284 and the wheel
    // 284 to 568.
    pickerToolBar_ = std::make_shared<pf::UIToolbar>(pf::CGRectMake(0, H / 2 - 30, W, 30));
    pickerToolBar_->setBarTintColor(grey(242));
    auto weak = weakSelf<QVKAddMedicalRecordViewController>();
    auto item = [&](const std::string& title, std::int64_t tag) {
        // The action needs the item it belongs to, but the item exists only after the constructor
        // that takes the action. The holder is filled right afterwards, with a weak pointer so
        // that the item does not keep itself alive.
        auto holder = std::make_shared<std::weak_ptr<pf::UIBarButtonItem>>();
        auto i = std::make_shared<pf::UIBarButtonItem>(title, pf::UIBarButtonItemStyle::Plain, shared_from_this(),
                                                       "itemClicked:", [weak, holder](const auto&) {
                                                           auto s = weak.lock();
                                                           if (auto it = holder->lock(); s && it) s->itemClicked(it);
                                                       });
        *holder = i;
        i->setTag(tag);
        return i;
    };
    auto cancel = item("取消", kCancelTag);
    pf::KeyScope::setCancel(cancel);
    pickerToolBar_->setItems(
        {cancel, std::make_shared<pf::UIBarButtonItem>(pf::UIBarButtonSystemItem::FlexibleSpace, nullptr, ""),
         item("完成", kDoneTag)});
    // The bar and the wheel start hidden and are shown and hidden together.
    pickerToolBar_->setHidden(true);
    view()->addSubview(pickerToolBar_);

    datePicker_ = std::make_shared<pf::UIDatePicker>(pf::CGRectMake(0, H / 2, W, H / 2));
    datePicker_->setDatePickerMode(pf::UIDatePickerMode::Date);
    datePicker_->setBackgroundColor(pf::UIColor::whiteColor());
    datePicker_->setHidden(true);
    view()->addSubview(datePicker_);
}

void QVKAddMedicalRecordViewController::doClickBackAction() { popNotAnimated(*this); }

void QVKAddMedicalRecordViewController::itemClicked(const std::shared_ptr<pf::UIBarButtonItem>&) {
    // Either button closes the wheel; the date is not read.
    pickerToolBar_->setHidden(true);
    datePicker_->setHidden(true);
}

void QVKAddMedicalRecordViewController::addNumber() {
    // The new entry goes to the front, which keeps the two fixed rows last: from 2 entries to 3,
    // row 0 is the number, row 1 "添加编号" and row 2 "添加病程". The array changes before the table,
    // because UITableView compares the new row count with its data source and raises an exception
    // if they differ.
    numArr_.insert(numArr_.begin(), "3");
    myTable_->insertRowsAtIndexPaths({pf::NSIndexPath::indexPathForRow(0, 2)}, pf::UITableViewRowAnimation::Fade);
}

void QVKAddMedicalRecordViewController::delNumber(const std::shared_ptr<pf::UIButton>& button) {
    // Climbs from the button to its cell and asks the table for the row. An index remembered when
    // the cell was built would be out of date after rows were added or deleted above it.
    std::shared_ptr<pf::UIView> v = button;
    while (v && !std::dynamic_pointer_cast<pf::UITableViewCell>(v)) v = v->superview();
    auto cell = std::dynamic_pointer_cast<pf::UITableViewCell>(v);
    auto ip = cell ? myTable_->indexPathForCell(cell.get()) : std::nullopt;
    // No cell, or a cell the table no longer shows, gives no index path, and nothing is deleted.
    if (!ip || ip->row >= static_cast<std::int64_t>(numArr_.size())) return;
    // As in addNumber, the array goes first so that the row counts agree.
    numArr_.erase(numArr_.begin() + ip->row);
    myTable_->deleteRowsAtIndexPaths({*ip}, pf::UITableViewRowAnimation::Fade);
}

void QVKAddMedicalRecordViewController::typeAction(const std::shared_ptr<pf::UIButton>& button) {
    // While a bubble is open, a tap on a type button only closes it, even if the button belongs to
    // another row.
    if (typeTipView_) {
        typeTipView_->dismissAnimated(true);
        typeTipView_.reset();
        return;
    }
    typeTipView_ = std::make_shared<pf::PopTipView>(tipTable_->view());
    typeTipView_->setHas3DStyle(false);
    typeTipView_->setHasShadow(false);
    typeTipView_->setBorderColor(kBlue);
    typeTipView_->setBorderWidth(1);
    typeTipView_->setBackgroundColor(pf::UIColor::whiteColor());
    // Lets popTipViewWasDismissedByUser clear typeTipView_ when the user closes the bubble without
    // choosing.
    typeTipView_->setDelegate(self<QVKAddMedicalRecordViewController>());
    typeTipView_->presentPointingAtView(button, view(), true);
}

void QVKAddMedicalRecordViewController::popTipViewWasDismissedByUser(pf::PopTipView& popTipView) {
    // Compared by address, so that a late message from an older bubble does not clear a newer one.
    if (typeTipView_.get() == &popTipView) typeTipView_.reset();
}

void QVKAddMedicalRecordViewController::addMedicalAction() {
    // The screen is found by this name, which is why registerCarePlanClasses has to list the
    // class.
    pushScreenNamed(navigationController(), "QVKAddDiseaseViewController", {}, false);
}

std::int64_t QVKAddMedicalRecordViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    if (section < 2) return static_cast<std::int64_t>(labelTextArr_[static_cast<std::size_t>(section)].size());
    return static_cast<std::int64_t>(numArr_.size());
}

pf::CGFloat QVKAddMedicalRecordViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                                const pf::NSIndexPath& ip) {
    // The heights leave room for the dividing lines, which are 0.5 high: one at 38 ends at 38.5 in
    // section 1, and one at 34 ends at 34.5 in section 2.
    return ip.section == 0 ? 37 : ip.section == 1 ? 38.5 : 34.5;
}

std::shared_ptr<pf::UITableViewCell> QVKAddMedicalRecordViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    if (ip.section == 2) return numberCell(ip.row);
    auto cell = tableView.dequeueReusableCellWithIdentifier("labelCell");
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "labelCell");
        cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto label = formLabel(pf::CGRectMake(15, 13, 60, 12), "");
        label->setTag(1);
        cell->contentView()->addSubview(label);
        auto rule = line(38);
        rule->setTag(2);
        cell->contentView()->addSubview(rule);
    }
    std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(1))
        ->setText(labelTextArr_[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)]);
    // Sections 0 and 1 share these cells, so the line is switched both ways each time; a cell
    // coming from the other section would keep the wrong state.
    cell->contentView()->viewWithTag(2)->setHidden(ip.section != 1);
    return cell;
}

// Built anew for every display: a type chosen on a number row lives only on
// its button.
std::shared_ptr<pf::UITableViewCell> QVKAddMedicalRecordViewController::numberCell(std::int64_t row) {
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    // With 4 entries, rows 0 and 1 are numbers that can be deleted, row 2 adds a number and row 3
    // opens the course form.
    const auto n = static_cast<std::int64_t>(numArr_.size());
    auto weak = weakSelf<QVKAddMedicalRecordViewController>();
    auto me = shared_from_this();
    if (row == n - 1) {
        auto add = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        add->setFrame(pf::CGRectMake((screenWidth() - 100) / 2, 10, 100, 15));
        add->setTitle("+ 添加病程", pf::UIControlStateNormal);
        add->titleLabel()->setFont(AllMethod::getFontWithSize(14, false));
        add->setTitleColor(kBlue, pf::UIControlStateNormal);
        add->addTarget(
            me, "addMedicalAction:",
            [weak](const auto&) {
                if (auto s = weak.lock()) s->addMedicalAction();
            },
            pf::UIControlEventTouchUpInside);
        cell->contentView()->addSubview(add);
        return cell;
    }
    // The row before the last adds a number; the rows above it delete themselves. The flag picks
    // the icon, its spoken label and the action.
    const bool adds = row == n - 2;
    auto icon = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    icon->setFrame(pf::CGRectMake(15, 10, 15, 15));
    icon->setBackgroundImage(pf::UIImage::imageNamed(adds ? "cell_add" : "cell_del"), pf::UIControlStateNormal);
    icon->setAccessibilityLabel(adds ? "添加编号" : "删除编号");
    // The button stores this action, so a strong pointer to itself would keep it alive for good.
    std::weak_ptr<pf::UIButton> weakIcon = icon;
    icon->addTarget(
        me, adds ? "addNumber:" : "delNumber:",
        [weak, weakIcon, adds](const auto&) {
            auto s = weak.lock();
            if (!s) return;
            if (adds) s->addNumber();
            else if (auto b = weakIcon.lock()) s->delNumber(b);
        },
        pf::UIControlEventTouchUpInside);
    cell->contentView()->addSubview(icon);

    auto type = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    type->setFrame(pf::CGRectMake(37.5, 10.5, 60, 12));
    type->setTitle(adds ? "添加编号" : "编号类型", pf::UIControlStateNormal);
    type->titleLabel()->setFont(AllMethod::getFontWithSize(12, false));
    type->setTitleColor(kBlue, pf::UIControlStateNormal);
    type->setTag(1);
    // On the adding row this button serves as a caption and gets no action; the icon beside it
    // does the work.
    if (!adds) {
        std::weak_ptr<pf::UIButton> weakType = type;
        type->addTarget(
            me, "typeAction:",
            [weak, weakType](const auto&) {
                auto s = weak.lock();
                if (auto b = weakType.lock(); s && b) s->typeAction(b);
            },
            pf::UIControlEventTouchUpInside);
    }
    cell->contentView()->addSubview(type);
    cell->contentView()->addSubview(line(34));
    return cell;
}

void QVKAddMedicalRecordViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // Only section 1 answers to a tap on the row; the buttons in section 2 handle their own
    // touches.
    if (ip.section != 1) return;
    auto nav = navigationController();
    switch (ip.row) {
        case 1:
            // Both stay visible until itemClicked hides them.
            pickerToolBar_->setHidden(false);
            datePicker_->setHidden(false);
            break;
        case 2:  // The hospital finder; the hospital it hands back is not kept.
            pushScreenNamed(nav, "QVKFindHosViewController", {}, false);
            break;
        case 3:  // The family-member chooser; the member it hands back is not kept.
            pushScreenNamed(nav, "QVKEditQuickAskViewController", {}, true);
            break;
        case 4:
        case 5:
            // "诊断" and "备注" open the same kind of page, a new one each time; without a navigation
            // controller the tap does nothing.
            if (nav) nav->pushViewController(std::make_shared<QVKDiagViewController>(), false);
            break;
        default:
            break;
    }
}

}  // namespace qv
