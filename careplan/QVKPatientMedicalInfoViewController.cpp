/*
 * Fetches the patient's visits and shows them as section 1 of a table, below a one-row section 0
 * whose text is read from user defaults. viewDidLoad builds the table first and then sends the
 * request; afOperation puts the answer into medicalInfoArray_, reloads the table and draws a time
 * line behind the visit rows. Row counts, cells and taps read that same array, so replacing it and
 * reloading the table belong together. Cells are built once with tagged subviews, then filled and
 * laid out again for the record they are to show.
 */
#include "careplan/QVKPatientMedicalInfoViewController.h"

#include "careplan/CarePlanKit.h"
#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/TextMetrics.h"

namespace qv {

using pf::Value;

namespace {

constexpr long kVisitsTag = 1;
// kVisitHeight also sets the length of the time line in afOperation, so rows and line stay in step
// when it changes.
constexpr pf::CGFloat kBasicHeight = 60, kVisitHeight = 200;

std::shared_ptr<pf::UITextView> textView(pf::CGRect frame, std::int64_t tag) {
    auto t = std::make_shared<pf::UITextView>(frame);
    t->setFont(pf::UIFont::systemFontOfSize(14));
    t->setTextColor(grey(51));
    t->setEditable(false);
    t->setTag(tag);
    return t;
}

// Used to place each part of a visit cell below the one before it; it reads the frame as it
// stands, so that view's frame must be set first.
pf::CGFloat bottom(const std::shared_ptr<pf::UIView>& v) { return v->frame().origin.y + v->frame().size.height; }

}  // namespace

void QVKPatientMedicalInfoViewController::viewDidLoad() {
    QVKBackBaseViewController::viewDidLoad();
    setTitle("就诊信息");
    view()->setBackgroundColor(grey(242));
    medicalInfoArray_ = Value::array();
    lineHeight_ = 0;
    mainTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    mainTableView_->setDelegate(self<QVKPatientMedicalInfoViewController>());
    mainTableView_->setDataSource(self<QVKPatientMedicalInfoViewController>());
    mainTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    mainTableView_->setBackgroundColor(pf::UIColor::clearColor());
    mainTableView_->setRowHeight(kVisitHeight);
    mainTableView_->setContentInset(pf::UIEdgeInsetsMake(0, 0, 54, 0));
    view()->addSubview(mainTableView_);
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screenWidth(), 0.5));
    line->setBackgroundColor(RGB(240, 240, 240));
    view()->addSubview(line);
    // Comes last because afOperation uses mainTableView_ when the answer arrives.
    getMedicalInfo();
}

void QVKPatientMedicalInfoViewController::getMedicalInfo() {
    Value user = pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_id");
    AllMethod::followUpPostData(Value(), shared_from_this(),
                                pf::format("%@/healing/userGetHealing/%@", carePlanBase(), user), AllMethod::GET,
                                kVisitsTag);
}

// An answer with another tag, or one that successfulAnswer turns down, leaves the present list
// standing; a good answer whose data is not an array empties it.
void QVKPatientMedicalInfoViewController::afOperation(pf::HTTPRequestOperation&, const std::string& data, long tag) {
    if (tag != kVisitsTag) return;
    auto answer = successfulAnswer(data);
    if (!answer) return;
    medicalInfoArray_ = (*answer)["data"].isArray() ? (*answer)["data"] : Value::array();
    lineHeight_ = 0;
    mainTableView_->reloadData();
    // Counts the visit rows only: 3 visits give 3 * 200 = 600. The x of 12 is the middle of the
    // dots, which are 10 wide from 7, and the y of 82 falls within the first dot: the 60 of the
    // basic row plus 15 puts that dot at 75 to 85.
    lineHeight_ = kVisitHeight * static_cast<double>(medicalInfoArray_.count());
    timeLine_ = insertTimeLine(*mainTableView_, timeLine_, pf::CGRectMake(12, 82, 1, lineHeight_));
}

// Reads user defaults at each call, so a changed record shows as soon as the basic row's cell is
// asked for again; the age is worked out from birthDate each time.
std::string QVKPatientMedicalInfoViewController::basicText() {
    Value info = pf::NSUserDefaults::standardUserDefaults().objectForKey("user_info");
    return pf::format("%@  %@  %@", AllMethod::trimNullInDic(info, "name"),
                      Value(AllMethod::ageWithDateOfBirthday(info["birthDate"])), Value(sexText(info["genderCode"])));
}

std::int64_t QVKPatientMedicalInfoViewController::numberOfSectionsInTableView(pf::UITableView&) { return 2; }

std::int64_t QVKPatientMedicalInfoViewController::tableViewNumberOfRowsInSection(pf::UITableView&,
                                                                                 std::int64_t section) {
    return section == 0 ? 1 : static_cast<std::int64_t>(medicalInfoArray_.count());
}

pf::CGFloat QVKPatientMedicalInfoViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                                  const pf::NSIndexPath& ip) {
    return ip.section == 0 ? kBasicHeight : kVisitHeight;
}

std::shared_ptr<pf::UITableViewCell> QVKPatientMedicalInfoViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    const pf::CGFloat W = screenWidth();
    if (ip.section == 0) {
        auto cell = tableView.dequeueReusableCellWithIdentifier("basicInfoCell");
        if (!cell) {
            cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "basicInfoCell");
            cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
            cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
            auto caption = carePlanLabel(pf::CGRectMake(14, 10, 60, 20), 12, RGB(215, 211, 211));
            caption->setText("病历信息");
            cell->contentView()->addSubview(caption);
            cell->contentView()->addSubview(carePlanLabel(pf::CGRectMake(14, 30, W - 30, 20), 14, grey(51), 1));
            // The table's own separators are off, so this row draws one: 59.5 + 0.5 = 60, the
            // bottom edge of kBasicHeight.
            auto line = std::make_shared<pf::UIView>(pf::CGRectMake(14, 59.5, W - 14, 0.5));
            line->setBackgroundColor(RGB(240, 240, 240));
            cell->contentView()->addSubview(line);
        }
        std::static_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(1))->setText(basicText());
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier("medicalInfoCell");
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "medicalInfoCell");
        cell->setBackgroundColor(pf::UIColor::clearColor());
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto content = cell->contentView();
        addCardAndDot(*content, pf::CGRectMake(30, 0, W - 30, 140), pf::CGRectMake(7, 15, 10, 10));
        const pf::UIColor blue = RGB(97, 155, 252);
        // The frames given to the tagged views here do not last: the code after this block sets
        // all eight again for each record, so a change of layout belongs there. The tags join the
        // two parts, and the unchecked casts below rely on 1 to 4 being labels and 5 and 8 text
        // views.
        content->addSubview(carePlanLabel(pf::CGRectMake(25, 15, 0, 17), 16, blue, 1));
        content->addSubview(carePlanLabel(pf::CGRectZero, 14, RGB(215, 211, 211), 2));
        content->addSubview(carePlanLabel(pf::CGRectMake(25, 35, W - 30, 16), 16, blue, 3));
        content->addSubview(carePlanLabel(pf::CGRectMake(25, 60, W - 30, 16), 16, blue, 4));
        auto diagnosis = carePlanLabel(pf::CGRectMake(25, 85, 55, 15), 14, grey(51), 6);
        diagnosis->setText("诊     断:");
        content->addSubview(diagnosis);
        content->addSubview(textView(pf::CGRectMake(60, 78, W - 75, 43), 5));
        auto condition = carePlanLabel(pf::CGRectMake(25, 130, 50, 25), 14, grey(51), 7);
        condition->setText("基本病情:");
        content->addSubview(condition);
        content->addSubview(textView(pf::CGRectMake(120, 121, W - 120, 50), 8));
    }
    const Value& v = medicalInfoArray_[static_cast<std::size_t>(ip.row)];
    auto content = cell->contentView();
    auto at = [&](std::int64_t tag) { return content->viewWithTag(tag); };
    auto name = std::static_pointer_cast<pf::UILabel>(at(1));
    name->setText(AllMethod::trimNullInDic(v, "healing_name").stringValue());
    // The name may wrap, and its width decides where the date goes. On a screen 375 wide it gets
    // at most 245, so the date starts no further right than 25 + 245 + 8 = 278 and, being 85 wide,
    // ends by 363.
    pf::CGSize size = pf::TextMetrics::boundingSize(name->text(), pf::UIFont::systemFontOfSize(16),
                                                    {W - 130, pf::TextMetrics::kUnlimited});
    name->setFrame(pf::CGRectMake(25, 10, size.width, size.height));
    name->setNumberOfLines(0);
    auto date = std::static_pointer_cast<pf::UILabel>(at(2));
    date->setText(AllMethod::trimNullInDic(v, "healing_date").stringValue());
    date->setFrame(pf::CGRectMake(25 + size.width + 8, 12, 85, 15));
    auto topic = std::static_pointer_cast<pf::UILabel>(at(3));
    topic->setText(pf::format("专题名称：%@", AllMethod::trimNullInDic(v, "topic_name")));
    // From here down each frame hangs on the one above, so the order matters. A name 20 high ends
    // at 30, which puts the topic at 40 to 56, the hospital at 61 to 77, the diagnosis at 77 to
    // 120 and the condition at 120 to 180, inside the row's 200.
    topic->setFrame(pf::CGRectMake(25, bottom(name) + 10, W - 30, 16));
    auto hospital = std::static_pointer_cast<pf::UILabel>(at(4));
    hospital->setText(pf::format("就诊医院：%@", AllMethod::trimNullInDic(v, "hos_name")));
    hospital->setFrame(pf::CGRectMake(25, bottom(topic) + 5, W - 30, 16));
    at(6)->setFrame(pf::CGRectMake(25, bottom(hospital) + 7, 50, 15));
    auto diagnosis = std::static_pointer_cast<pf::UITextView>(at(5));
    diagnosis->setText(AllMethod::trimNullInDic(v, "diagnose").stringValue());
    diagnosis->setFrame(pf::CGRectMake(90, bottom(hospital), W - 90, 43));
    at(7)->setFrame(pf::CGRectMake(25, bottom(diagnosis) + 7, 70, 15));
    auto condition = std::static_pointer_cast<pf::UITextView>(at(8));
    condition->setText(AllMethod::trimNullInDic(v, "base_disease").stringValue());
    condition->setFrame(pf::CGRectMake(90, bottom(diagnosis), W - 90, 60));
    return cell;
}

void QVKPatientMedicalInfoViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&,
                                                                           const pf::NSIndexPath& ip) {
    if (ip.section == 0) {
        pushScreenNamed(navigationController(), "QVKPatientDetailInfoViewController", {}, true);
        return;
    }
    // The key must match the one in the next screen's propertyTable, and the whole record is
    // passed because that screen takes dossier_id and id from it for its request.
    pushScreenNamed(navigationController(), "QVKPatientMedicalItemInfoViewController",
                    {{"infoDic", medicalInfoArray_[static_cast<std::size_t>(ip.row)]}}, true);
}

}  // namespace qv
