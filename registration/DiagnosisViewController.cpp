/*
 * Lists diagnoses as table sections whose single row can be opened to reveal a note. loadView
 * makes the table, viewDidLoad prepares the empty label and starts the request, and the table then
 * draws from arrList_. Whether a row is open lives in dicConfig_, not in the cell, so it survives
 * cell reuse. A tap flips that flag and reloads the row, and height and cell are both worked out
 * again from the same markup.
 */
#include "registration/DiagnosisViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalRecordScreens.h"
#include "registration/HospitalScreens.h"
#include "widgets/DotLineView.h"
#include "widgets/FIXUIButton.h"

namespace qv {

using pf::Value;

namespace {
constexpr std::int64_t kButtonTag = 2;

// The value of a key, or of `diaDesc` in its place, or nothing.
std::string orDesc(const Value& record, const char* key) {
    // The presence of the key decides, not its content: a record with an empty admType shows an
    // empty text and does not fall back to diaDesc.
    if (record.containsKey(key)) return textOrEmpty(record[key]);
    return textOrEmpty(record["diaDesc"]);
}
}  // namespace

// The two numbers are joined without a separator, so section 12, row 0 gives "120". Keys stay
// distinct because each section has just row 0; with more rows, section 1 row 10 and section 11
// row 0 would both give "110".
std::string DiagnosisViewController::keyOf(const pf::NSIndexPath& ip) {
    return pf::format("%d%d", static_cast<int>(ip.section), static_cast<int>(ip.row));
}

// A row that was never tapped has no flag and counts as closed. expandAction stores the strings
// "0" and "1", hence the string test and the conversion.
bool DiagnosisViewController::isOpen(const pf::NSIndexPath& ip) const {
    const Value flag = dicConfig_[keyOf(ip)];
    return flag.isString() && std::atoi(flag.str().c_str()) != 0;
}

// The doctor's line and the date's, as the hospital's screens have always
// written them: each font is closed by another opening tag.
std::string DiagnosisViewController::headerMarkup(const Value& r) {
    return pf::format("<font size=17 color='#4a4a4a'>%@<font><p><font size=15 color='#9b9b9b'>%@ %@<font></p>",
                      textOrEmpty(r["diaDoctor"]), textOrEmpty(r["diaDate"]), textOrEmpty(r["diaTime"]));
}

// The note goes through the same fallback as the main text, so an opened record without a diaNote
// key shows diaDesc after "备注：".
std::string DiagnosisViewController::rowMarkup(const Value& r, bool open) {
    const std::string main = pf::format("<font size=16 color='#4a4a4a'>%@</font>", orDesc(r, "admType"));
    if (!open) return main;
    return pf::format("%@<br><p><font size=14 color='#9b9b9b'>备注：%@</font></p>", main, orDesc(r, "diaNote"));
}

void DiagnosisViewController::loadView() {
    // The base class runs first because the table is built into the view it provides.
    pf::UIViewController::loadView();
    tvList_ = filledTable(*view());
    tvList_->setDataSource(self<DiagnosisViewController>());
    tvList_->setDelegate(self<DiagnosisViewController>());
}

void DiagnosisViewController::viewDidLoad() {
    setTitle("诊断信息");
    view()->setBackgroundColor(RGB(247, 247, 247));
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    tvList_->setBackgroundColor(pf::UIColor::clearColor());
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
    arrList_ = Value::array();
    // Made before loadDatalist, which hands this label to the request together with the table.
    emptyLabel_ = tableEmptyLabel("没有查询到数据", AllMethod::getFontWithSize(15, false), RGB(200, 200, 200));
    setTableEmptyView(*tvList_, emptyLabel_);
    loadDatalist();
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

void DiagnosisViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

// The open flags are dropped with the list. They are keyed by position, so keeping them could open
// a different diagnosis after a new load. Both are replaced before the request starts, and the
// request is given the new list.
void DiagnosisViewController::loadDatalist() {
    arrList_ = Value::array();
    dicConfig_ = Value::dict();
    diagnosesCall("DiagnosisViewController", arrList_, tvList_, emptyLabel_).start(shared_from_this());
}

// The flag is changed before the reload, since the reload asks for the row's height and cell and
// both read it through isOpen.
void DiagnosisViewController::expandAction(const pf::NSIndexPath& ip) {
    const std::string key = keyOf(ip);
    dicConfig_.setObject(Value(isOpen(ip) ? "0" : "1"), key);
    tvList_->reloadRowsAtIndexPaths({ip}, pf::UITableViewRowAnimation::Fade);
}

std::int64_t DiagnosisViewController::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(arrList_.count());
}

// The white panel starts 5 points down, leaving a grey strip between sections. The dotted line
// sits at 60 - 5 - 1 - 2 = 52 within the panel and is 2 high, so it ends one point above the
// panel's bottom edge at 55.
std::shared_ptr<pf::UIView> DiagnosisViewController::tableViewViewForHeaderInSection(pf::UITableView&,
                                                                                     std::int64_t section) {
    const pf::CGFloat W = screenWidth();
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, kHeaderHeight));
    header->setBackgroundColor(RGB(239, 239, 247));
    auto panel = std::make_shared<pf::UIView>(pf::CGRectMake(0, 5, W, kHeaderHeight - 5));
    panel->setBackgroundColor(pf::UIColor::whiteColor());
    auto label = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 10, W - 20, 0));
    label->setText(headerMarkup(arrList_[static_cast<std::size_t>(section)]));
    // The height depends on the text and the width, so the label is first given its width and text
    // and then resized to the height it reports.
    label->setFrame(pf::CGRectMake(10, 10, W - 20, label->optimumSize().height));
    panel->addSubview(label);
    panel->addSubview(std::make_shared<DotLineView>(pf::CGRectMake(0, kHeaderHeight - 5 - 1 - 2, W, 2)));
    header->addSubview(panel);
    return header;
}

std::shared_ptr<pf::UITableViewCell> DiagnosisViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    const pf::CGFloat W = screenWidth();
    auto [cell, label] = richTextCell(tableView, "diagnosis_cell", pf::CGRectMake(10, 10, W - 20, 0), 4.6);
    // A reused cell already contains its button, found by tag. It is created only when absent,
    // which avoids stacking a second button and a second action on the same cell.
    auto button = std::dynamic_pointer_cast<FIXUIButton>(cell->contentView()->viewWithTag(kButtonTag));
    if (!button) {
        button = FIXUIButton::buttonWithType(pf::UIButtonType::Custom);
        button->setTag(kButtonTag);
        button->setFrame(pf::CGRectMake(W - 60, 13, 50, 30));
        button->setContentVerticalAlignment(pf::UIControlContentVerticalAlignment::Top);
        button->setImage(pf::UIImage::imageNamed("Rectangle 7"), pf::UIControlStateNormal);
        button->setAccessibilityLabel("展开");
        button->setImage(pf::UIImage::imageNamed("Rectangle 11"), pf::UIControlStateSelected);
        // The button owns this action, so holding the button or the screen strongly would tie them
        // into a cycle. The index path is read from the button at the moment of the tap and not
        // captured, because the cell may by then serve another section.
        std::weak_ptr<FIXUIButton> weakButton = button;
        auto weak = weakSelf<DiagnosisViewController>();
        button->addTarget(
            nullptr, "expandAction:",
            [weak, weakButton](const auto&) {
                auto s = weak.lock();
                auto b = weakButton.lock();
                if (s && b && b->indexPath()) s->expandAction(*b->indexPath());
            },
            pf::UIControlEventTouchUpInside);
        cell->contentView()->addSubview(button);
    }
    // Set on each request, reused cell or new, so that a tap opens the section now shown.
    button->setIndexPath(ip);
    // A section beyond the current list gets a cell without new text, matching the zero height
    // returned for it below.
    if (static_cast<std::size_t>(ip.section) >= arrList_.count()) return cell;
    const bool open = isOpen(ip);
    label->setText(rowMarkup(arrList_[static_cast<std::size_t>(ip.section)], open));
    label->setFrame(pf::CGRectMake(10, 10, W - 20, label->optimumSize().height));
    // The selected state switches the button to its other image, so it has to be set for closed
    // rows as well: a reused cell may come from an open one.
    button->setSelected(open);
    return cell;
}

// Measures with a throwaway label that must match the cell's: same width, same line spacing of
// 4.6, same markup. The extra 20 is the 10-point margin above the text and the same below; a
// difference in any of these would clip the text or leave a gap.
pf::CGFloat DiagnosisViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (static_cast<std::size_t>(ip.section) >= arrList_.count()) return 0;
    pf::RichTextLabel label(pf::CGRectMake(10, 10, screenWidth() - 20, 0));
    label.setLineSpacing(4.6);
    label.setText(rowMarkup(arrList_[static_cast<std::size_t>(ip.section)], isOpen(ip)));
    return label.optimumSize().height + 20;
}

}  // namespace qv
