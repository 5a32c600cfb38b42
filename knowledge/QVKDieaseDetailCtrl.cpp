/*
 * Loads a disease's texts and its doctors by two separate requests and shows the texts in the
 * table's header, the doctors as rows. The id and name have to be set before the view loads,
 * because viewDidLoad sends both requests. The answers may come in either order: each stores its
 * part, marks itself as arrived and lets closeWhenNothingToShow decide whether the screen has
 * anything to offer. The header is built once per detail answer, and afterwards the segment switch
 * just replaces one text, resizes the header and hands it to the table again.
 */
#include "knowledge/QVKDieaseDetailCtrl.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "knowledge/DiseaseDoctorRow.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "platform/ui/kit/CustomTabBarController.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

using pf::Value;

namespace {

constexpr long kDetailTag = 1, kDieaseDoctorsTag = 2;

// The value with every text's four characters "\r\n" made a line break.
Value withLineBreaks(const Value& v) {
    // The search text is a backslash, r, a backslash and n as literal characters, which remain
    // after JSON parsing when the server escaped them twice. The six characters a\r\nb become
    // four: a, carriage return, line feed, b.
    if (v.isString()) return Value(pf::replaceAll(v.str(), "\\r\\n", "\r\n"));
    if (v.isArray()) {
        Value out = Value::array();
        for (const auto& item : v.arrayValue()) out.addObject(withLineBreaks(item));
        return out;
    }
    // Rebuilds the dictionary with its keys unchanged; only the values are converted, at any
    // depth.
    if (v.isDict()) {
        Value out = Value::dict();
        for (const auto& [key, item] : v.dictValue()) out.setObject(withLineBreaks(item), key);
        return out;
    }
    // Numbers, booleans and null pass through as they are.
    return v;
}

// The label's height once sized to its text in its width.
pf::CGFloat fitHeight(pf::UILabel& label, pf::CGFloat width, const std::string& text) {
    // sizeToFit can make the label narrower than asked, so the full width is restored before each
    // new text. Otherwise a long text set after a short one would wrap at the short one's width.
    pf::CGRect frame = label.frame();
    frame.size.width = width;
    label.setFrame(frame);
    label.setText(text);
    label.sizeToFit();
    return label.frame().size.height;
}

}  // namespace

void QVKDieaseDetailCtrl::setDiesaeID(std::string dieaseId, std::string name) {
    dieaseId_ = std::move(dieaseId);
    disName_ = std::move(name);
}

// The order has to match the titles given to the segmented control in buildTableHeadView. The
// default covers the fourth segment and any other index.
const char* QVKDieaseDetailCtrl::textKeyForSegment(std::int64_t segment) {
    switch (segment) {
        case 0:
            return "symptoms";
        case 1:
            return "checkups";
        case 2:
            return "cure";
        default:
            return "prevention";
    }
}

void QVKDieaseDetailCtrl::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

void QVKDieaseDetailCtrl::viewDidLoad() {
    setTitle("疾病介绍");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // Read before getNetData, which puts it in the doctor search.
    userId_ = SignedInUserRecord::userIdText();
    // The back arrow and "首页" (rightHomeView), as on the doctor's screens.
    setDoctorScreenBarItems(*this);
    getHeadData();
    getNetData();
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTableView_->setDelegate(self<QVKDieaseDetailCtrl>());
    myTableView_->setDataSource(self<QVKDieaseDetailCtrl>());
    view()->addSubview(myTableView_);
}

void QVKDieaseDetailCtrl::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void QVKDieaseDetailCtrl::getHeadData() {
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/science/diseasedetail/%@", restBase(), dieaseId_),
                        AllMethod::GET, kDetailTag, Value(), true);
}

// Finds the doctors by the disease's name, not its id, and asks for page 1 with up to 50 of them.
// The HUD is shown here and not for the detail request.
void QVKDieaseDetailCtrl::getNetData() {
    pf::ProgressHUD::show();
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/doctorSearch/searchDocList?q=%@&pageNo=%@&pageSize=%@&userId=%@", restBase(),
                                   disName_, "1", "50", userId_),
                        AllMethod::GET, kDieaseDoctorsTag, Value(), true);
}

void QVKDieaseDetailCtrl::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                               const Value&) {
    // Runs for either answer, so the first one to arrive takes the HUD down.
    pf::ProgressHUD::dismiss();
    Value answer = withLineBreaks(pf::parseJSON(data));
    if (tag == kDieaseDoctorsTag) {
        // A refused answer returns before doctorsCame_ is set, so it does not count as an empty
        // list when deciding whether to close the screen.
        if (!successIsTrueInAnyCase(answer)) return;
        // The page sits in the first element of data here. Anything but a list is turned into an
        // empty one, as the row methods count and index it.
        doctorArray_ = answer["data"][0]["pageData"];
        if (!doctorArray_.isArray()) doctorArray_ = Value::array();
        doctorsCame_ = true;
        closeWhenNothingToShow();
        if (myTableView_) myTableView_->reloadData();
    } else if (tag == kDetailTag) {
        // Anything but a dictionary counts as empty. An empty one builds no header, but
        // detailCame_ is still set so that the closing check can run its course.
        dieaseDic_ = answer.isDict() ? answer : Value::dict();
        detailCame_ = true;
        if (dieaseDic_.count() > 0) buildTableHeadView();
        closeWhenNothingToShow();
    }
}

void QVKDieaseDetailCtrl::closeWhenNothingToShow() {
    // Waits for both answers before closing. If the detail comes back empty first, nothing happens
    // yet; when the doctors then arrive, an empty list shows the message and pops the screen,
    // while three doctors keep it open.
    if (!detailCame_ || !doctorsCame_ || doctorArray_.count() > 0 || dieaseDic_.count() > 0) return;
    AllMethod::showAltMsg(Value("该疾病查无数据"));
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Lays the header out from top to bottom, as each part starts where the one above ends. The header
// and the text area begin with height 0; the closing showSegmentText call gives them their heights
// and attaches the header to the table.
void QVKDieaseDetailCtrl::buildTableHeadView() {
    const pf::CGFloat W = screenWidth();
    headView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 0));
    headView_->setBackgroundColor(pf::UIColor::whiteColor());

    auto title =
        textkit::label(pf::CGRectMake(0, 0, W, 39), textkit::textOf(dieaseDic_["name"]), 18, pf::UIColor::blackColor());
    title->setFont(pf::UIFont::boldSystemFontOfSize(18));
    title->setTextAlignment(pf::NSTextAlignment::Center);
    headView_->addSubview(title);

    auto band = std::make_shared<pf::UIView>(pf::CGRectMake(0, 39, W, 0));
    band->setBackgroundColor(grey(240));
    auto description = textkit::label(pf::CGRectMake(10.5, 11.5, W - 21, 0), "", 15, grey(140));
    description->setNumberOfLines(0);
    description->setBackgroundColor(grey(240));
    pf::CGFloat descriptionHeight = fitHeight(*description, W - 21, textkit::textOf(dieaseDic_["description"]));
    band->addSubview(description);
    // The 23 is the margin of 11.5 above the text and the same below it. A description 54 high
    // makes the band 77 high, puts the switch at 39 + 77 = 116 and the text area at 146.
    band->setFrame(pf::CGRectMake(0, 39, W, descriptionHeight + 23));
    headView_->addSubview(band);

    const pf::CGFloat switchTop = 39 + descriptionHeight + 23;
    auto segments =
        std::make_shared<pf::UISegmentedControl>(std::vector<std::string>{"症状", "检查", "治疗", "预防/预后"});
    segments->setFrame(pf::CGRectMake(0, switchTop, W, 30));
    segments->setTag(kSwitchTag);
    segments->setTintColor(RGB(64, 171, 254));
    pf::TextAttributes bold;
    bold.font = pf::UIFont::boldSystemFontOfSize(15);
    segments->setTitleTextAttributes(bold, pf::UIControlStateNormal);
    segments->setSelectedSegmentIndex(0);
    // The controller holds headView_ and, through it, this control, so a strong capture in the
    // handler would keep the controller alive for good.
    auto weak = weakSelf<QVKDieaseDetailCtrl>();
    segments->addTarget(
        nullptr, "change:",
        [weak](const auto& sender) {
            auto s = weak.lock();
            auto control = std::dynamic_pointer_cast<pf::UISegmentedControl>(sender);
            if (s && control) s->change(*control);
        },
        pf::UIControlEventValueChanged);
    headView_->addSubview(segments);

    auto area = std::make_shared<pf::UIView>(pf::CGRectMake(0, switchTop + 30, W, 0));
    area->setTag(kTextAreaTag);
    segLab_ = textkit::label(pf::CGRectMake(10, 9, W - 20, 0), "", 15, grey(140));
    segLab_->setNumberOfLines(0);
    area->addSubview(segLab_);
    headView_->addSubview(area);
    // Setting the selected index in code does not send a value-changed event, so the first text
    // has to be shown explicitly.
    showSegmentText(0);
}

void QVKDieaseDetailCtrl::change(pf::UISegmentedControl& segments) { showSegmentText(segments.selectedSegmentIndex()); }

// Swaps in the segment's text and refits the area and the whole header to it. Does nothing until
// buildTableHeadView has created the views.
void QVKDieaseDetailCtrl::showSegmentText(std::int64_t segment) {
    if (!headView_ || !segLab_) return;
    const pf::CGFloat W = screenWidth();
    pf::CGFloat textHeight = fitHeight(*segLab_, W - 20, textkit::textOf(dieaseDic_[textKeyForSegment(segment)]));
    auto area = headView_->viewWithTag(kTextAreaTag);
    pf::CGRect areaFrame = area->frame();
    // The 27 is the 9 points above the label and 18 below. With a text 100 high the area becomes
    // 127, and with the switch ending at 146 the header becomes 273.
    areaFrame.size.height = textHeight + 27;
    area->setFrame(areaFrame);
    // The 30 is the switch's height as set in buildTableHeadView; the two have to change together.
    const pf::CGFloat switchBottom = headView_->viewWithTag(kSwitchTag)->frame().origin.y + 30;
    headView_->setFrame(pf::CGRectMake(0, 0, W, switchBottom + textHeight + 27));
    // Assigned again on every change because a table takes up its header's height on assignment; a
    // new frame alone would leave the rows where they were.
    if (myTableView_) myTableView_->setTableHeaderView(headView_);
}

std::int64_t QVKDieaseDetailCtrl::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    // Without doctors the heading row is left out as well; three doctors give four rows.
    return doctorArray_.count() == 0 ? 0 : static_cast<std::int64_t>(doctorArray_.count()) + 1;
}

pf::CGFloat QVKDieaseDetailCtrl::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return ip.row == 0 ? 30 : kDiseaseDoctorRowHeight;
}
pf::CGFloat QVKDieaseDetailCtrl::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) { return 10; }
pf::CGFloat QVKDieaseDetailCtrl::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) { return 0.1; }

std::shared_ptr<pf::UITableViewCell> QVKDieaseDetailCtrl::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                         const pf::NSIndexPath& ip) {
    // Row 0 is the fixed heading, built once and reused without refilling. The rows after it show
    // doctor row - 1.
    if (ip.row == 0) {
        auto cell = tableView.dequeueReusableCellWithIdentifier("celldTwo");
        if (cell) return cell;
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "celldTwo");
        auto heading = textkit::label(pf::CGRectMake(10, 7, 96, 20), "推荐医生", 15, pf::UIColor::blackColor());
        heading->setFont(pf::UIFont::boldSystemFontOfSize(15));
        heading->sizeToFit();
        cell->contentView()->addSubview(heading);
        auto mark = std::make_shared<pf::UIImageView>(
            pf::CGRectMake(heading->frame().origin.x + heading->frame().size.width + 5, 5, 20, 20));
        mark->setImage(pf::UIImage::imageNamed("RecomDoc"));
        cell->contentView()->addSubview(mark);
        return cell;
    }
    return diseaseDoctorRow(tableView, doctorArray_[static_cast<std::size_t>(ip.row - 1)]);
}

void QVKDieaseDetailCtrl::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, false);
    // The heading has no doctor behind it, and going on would compute index -1.
    if (ip.row == 0) return;
    const Value& doctor = doctorArray_[static_cast<std::size_t>(ip.row - 1)];
    // The target screen is chosen by its name as text and gets the doctor's id under docID, so a
    // renamed screen or property has to be changed here too.
    pushScreenNamed(navigationController(), "QVKDoctorInfomationController", {{"docID", doctor["doctor_id"]}});
}

}  // namespace qv
