/*
 * Fetches the user's record groups, turns them into a segmented control, and lists the records of
 * the selected segment. Requests go out through AllMethod with a tag, and afOperationAndObject
 * receives both kinds of answer and tells them apart by that tag. Building the control triggers
 * the first record request, so no records are asked for before the groups have been read.
 * chosenGroup_ links a record request to its answer, and segment_ being null means that the groups
 * are still to be read.
 */
#include "careplan/QVKMedicalRecoderViewController.h"

#include "careplan/RecordBookBars.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/ListAnswer.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

using pf::Value;

namespace {
// Sent with each request and handed back to afOperationAndObject, which picks its branch by them.
constexpr long kGroupsTag = 1;
constexpr long kRecordListTag = 2;
// Label tags within a cell. They start at 1 because 0 is the tag a view has by default.
constexpr std::int64_t kNameTag = 1, kRecordTimeTag = 2, kDiagTag = 3;

using Kind = RowField::Kind;
// The fields readListAnswer is given for a record row. They are the same three keys the cell
// reads, so a label added to the cell needs its key here too.
constexpr RowField kRecordRow[] = {{"patName", Kind::Text}, {"createTime", Kind::Text}, {"diagDesc", Kind::Text}};

Value userId() { return SignedInUserRecord::userId(); }
}  // namespace

void QVKMedicalRecoderViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("病历本");
    view()->setBackgroundColor(grey(240));
    groupList_ = Value::array();
    detailList_ = Value::array();
    loadAllGroup();

    setRecordBookBars(*this, "添加");

    // The table starts at 40, where the segmented control ends (5 + 35). On a screen 568 high it
    // is 464 high and ends at 504.
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 40, screenWidth(), screenHeight() - 104));
    myTable_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    myTable_->setDelegate(self<QVKMedicalRecoderViewController>());
    myTable_->setDataSource(self<QVKMedicalRecoderViewController>());
    view()->addSubview(myTable_);
    // Takes its frame from the table, so the table has to exist first. Being added after it, the
    // note lies over the rows.
    unreadableNote_ =
        listUnreadableNote(myTable_->frame(), pf::action(*this, "readAgain", [this](const auto&) { readAgain(); }));
    view()->addSubview(unreadableNote_);
}

void QVKMedicalRecoderViewController::readAgain() {
    unreadableNote_->setHidden(true);
    // A control means the groups were read, so only the records are missing. Without one, the
    // groups have to come first.
    if (segment_) segmentControlAction();
    else loadAllGroup();
}

void QVKMedicalRecoderViewController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    setRootTabBarHidden(*this, true);
}

void QVKMedicalRecoderViewController::viewWillDisappear(bool animated) {
    pf::UIViewController::viewWillDisappear(animated);
    // The progress display does not belong to this view, so one still showing for a pending
    // request would stay up over the next screen.
    pf::ProgressHUD::dismiss();
}

void QVKMedicalRecoderViewController::loadAllGroup() {
    pf::ProgressHUD::show();
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/phrGroup/listGroup/%@", restBase(), userId()),
                        AllMethod::GET, kGroupsTag, Value(), true);
}

void QVKMedicalRecoderViewController::reocrdListAtGroup(const std::string& group, long pageNo) {
    // The group chosen before leaves no rows under this one, and its answer
    // coming late is not shown.
    chosenGroup_ = group;
    detailList_ = Value::array();
    unreadableNote_->setHidden(true);
    myTable_->reloadData();
    // The group travels twice: in the path for the server, and as the object that comes back with
    // the answer to be compared with chosenGroup_. Group "-1", page 1 ends the path in
    // "-1/create_time/1/15".
    AllMethod::postData(
        Value(), shared_from_this(),
        pf::format("%@/phr/listPhr/%@/%@/%@/%ld/%@", restBase(), userId(), group, "create_time", pageNo, "15"),
        AllMethod::GET, kRecordListTag, Value(group), true);
}

void QVKMedicalRecoderViewController::segmentControlAction() {
    if (!segment_) return;
    std::int64_t n = segment_->selectedSegmentIndex();
    // A segmented control reports a negative index when nothing is selected, which would otherwise
    // become a huge array index below.
    if (n < 0) return;
    // Segment 0 is "全部", which has no entry in groupList_ and is sent as "-1". The others are
    // shifted by one: segment 2 reads groupList_[1].
    std::string group = n == 0 ? "-1" : groupList_[static_cast<std::size_t>(n - 1)]["group_id"].stringValue();
    reocrdListAtGroup(group, 1);
}

void QVKMedicalRecoderViewController::rightNavItemAction() {
    pushScreenNamed(navigationController(), "QVKAddMedicalRecordViewController", {}, false);
}

void QVKMedicalRecoderViewController::doClickBackAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
}

void QVKMedicalRecoderViewController::buildSegments(const std::vector<std::string>& titles) {
    segment_ = std::make_shared<pf::UISegmentedControl>(titles);
    segment_->setFrame(pf::CGRectMake(11, 5, screenWidth() - 22, 35));
    segment_->setSelectedSegmentIndex(0);
    // The screen owns the control and the control owns this closure, so a strong pointer here
    // would keep the screen alive for good.
    auto weak = weakSelf<QVKMedicalRecoderViewController>();
    segment_->addTarget(
        shared_from_this(), "segmentControlAction:",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->segmentControlAction();
        },
        pf::UIControlEventValueChanged);
    view()->addSubview(segment_);
    // Setting the index in code sends no value-changed event, so the first list is requested by
    // hand.
    segmentControlAction();
}

void QVKMedicalRecoderViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                           const Value& object) {
    // Comes before the early returns, so stale and failed answers end the progress display too.
    pf::ProgressHUD::dismiss();
    // If group A is chosen and then B, A's answer arrives carrying "A" while chosenGroup_ is "B",
    // and is dropped. This also keeps a late failure of A from raising the note over B's rows.
    if (tag == kRecordListTag && !(object == Value(chosenGroup_))) return;
    auto answer = successfulAnswer(data);
    if (!answer) {
        // Neither the groups nor the group's records: said in their place.
        if (!segment_ || tag == kRecordListTag) unreadableNote_->setHidden(false);
        return;
    }
    const Value& body = (*answer)["data"];
    if (tag == kGroupsTag) {
        // The control is built once, from the first group answer.
        if (segment_) return;
        // segment_ stays null here, so a tap on the note asks for the groups again. An empty array
        // is accepted and gives a control with "全部" alone.
        if (!body.isArray()) return unreadableNote_->setHidden(false);
        std::vector<std::string> titles{"全部"};
        // Both lists grow together, which keeps group i under title i + 1, as segmentControlAction
        // expects.
        for (std::size_t i = 0; i < body.count(); ++i) {
            groupList_.addObject(body[i]);
            titles.push_back(body[i]["group_desc"].stringValue());
        }
        buildSegments(titles);
    } else if (tag == kRecordListTag) {
        // No value means the rows could not be read: the table is emptied and the note shown. A
        // list that was read but is empty hides the note and leaves a blank table.
        const std::optional<Value> rows = readListAnswer(*answer, kRecordRow);
        detailList_ = rows.value_or(Value::array());
        unreadableNote_->setHidden(rows.has_value());
        myTable_->reloadData();
    }
}

std::int64_t QVKMedicalRecoderViewController::numberOfSectionsInTableView(pf::UITableView&) {
    // One section per record, each with a single row, so that the header height of 10 makes a gap
    // between records.
    return static_cast<std::int64_t>(detailList_.count());
}

std::int64_t QVKMedicalRecoderViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return 1;
}

pf::CGFloat QVKMedicalRecoderViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                              const pf::NSIndexPath&) {
    return 57;
}

pf::CGFloat QVKMedicalRecoderViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 10;
}

pf::CGFloat QVKMedicalRecoderViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) {
    return 0;
}

std::shared_ptr<pf::UITableViewCell> QVKMedicalRecoderViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("recordCell");
    pf::CGFloat W = screenWidth();
    // Labels are created only for a new cell. A reused one already has them and just gets new
    // text.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "recordCell");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto add = [&](pf::CGRect frame, double size, const pf::UIColor& colour, std::int64_t tag) {
            auto label = std::make_shared<pf::UILabel>(frame);
            label->setFont(AllMethod::getFontWithSize(size, false));
            label->setTextColor(colour);
            label->setTag(tag);
            cell->contentView()->addSubview(label);
            return label;
        };
        add(pf::CGRectMake(10.5, 9.5, 60, 20), 12, grey(65), kNameTag);
        add(pf::CGRectMake(W - 110, 9.5, 100, 20), 10, grey(140), kRecordTimeTag)
            ->setTextAlignment(pf::NSTextAlignment::Right);
        add(pf::CGRectMake(0, 34.5, W, 20), 10, grey(65), kDiagTag);
    }
    // The section, not the row, is the index of the record.
    const Value& entry = detailList_[static_cast<std::size_t>(ip.section)];
    auto label = [&](std::int64_t tag) {
        return std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(tag));
    };
    // All three texts are set on each pass, so a reused cell keeps nothing of its former record.
    label(kNameTag)->setText(entry["patName"].stringValue());
    label(kRecordTimeTag)->setText(entry["createTime"].stringValue());
    label(kDiagTag)->setText(entry["diagDesc"].stringValue());
    return cell;
}

}  // namespace qv
