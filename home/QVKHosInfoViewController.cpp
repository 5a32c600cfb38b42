/*
 * Shows one hospital as two interchangeable child pages under a segmented header. The hospital
 * page hands its record directly to the introduction, but the doctors page learns only the
 * hospital's id, through the user default `hosId`, so setHosInfoDic has to run before that page
 * loads. The doctors page sends two requests, and their answers meet in afOperationAndObject,
 * which fills the arrays behind its three tables and reloads them. One object is data source and
 * delegate for all three, so its table methods first compare the table's address.
 */
#include "home/QVKHosInfoViewController.h"

#include <algorithm>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "home/QVKDoctorInfomationController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/KeyScope.h"
#include "widgets/RateView.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {

// Height of the segment header. The child page's frame and the doctors table's height both
// subtract it, together with 64, from the screen height, so a change here reaches both.
constexpr pf::CGFloat kHeader = 52;

std::shared_ptr<pf::UIWindow> appKeyWindow() { return pf::UIApplication::sharedApplication()->keyWindow(); }

// A multi-line label sized to its text within the width.
std::shared_ptr<pf::UILabel> fittedLines(pf::CGPoint origin, pf::CGFloat width, const std::string& text, double font,
                                         const pf::UIColor& color) {
    auto l = label(pf::CGRectMake(origin.x, origin.y, width, 0), text, font, color);
    l->setNumberOfLines(0);
    // Measured with the same font and width as the label and no limit on height, so the frame set
    // below holds all the wrapped lines. The label starts with height 0 because the height is
    // known only here.
    pf::CGSize s =
        pf::TextMetrics::boundingSize(text, pf::UIFont::systemFontOfSize(font), {width, pf::TextMetrics::kUnlimited});
    l->setFrame(pf::CGRectMake(origin.x, origin.y, width, s.height));
    return l;
}

}  // namespace

// ---- Introduction

void QVKBriefIntroViewController::viewDidLoad() {
    table_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64),
                                               pf::UITableViewStyle::Plain);
    table_->setDataSource(self<QVKBriefIntroViewController>());
    table_->setDelegate(self<QVKBriefIntroViewController>());
    view()->addSubview(table_);
}

// Section 0 holds the address and telephone, section 1 the description. The cell is built anew on
// each call, so no views of an earlier one need clearing.
std::shared_ptr<pf::UITableViewCell> QVKBriefIntroViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "brief");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    if (ip.section == 0) {
        auto pin = std::make_shared<pf::UIImageView>(pf::CGRectMake(22.5, 15.5, 8, 12));
        pin->setImage(pf::UIImage::imageNamed("locationGray"));
        content->addSubview(pin);
        auto address = fittedLines({35.5, 15.5}, W - 42.5, textOf(dic_["hosAddress"]), 12, grey(65));
        content->addSubview(address);
        // The telephone follows the measured address instead of standing at a fixed place. An
        // address 15 high puts it at 15.5 + 15 + 18 = 48.5; one of 30 puts it at 63.5.
        pf::CGFloat y = address->frame().origin.y + address->frame().size.height + 18;
        auto phone = std::make_shared<pf::UIImageView>(pf::CGRectMake(22.5, y, 8, 12));
        phone->setImage(pf::UIImage::imageNamed("phoneGray"));
        content->addSubview(phone);
        content->addSubview(fittedLines({35.5, y}, W - 42.5, textOf(dic_["hosTelephone"]), 10, grey(38)));
    } else {
        std::string text = textOf(dic_["simpleDesc"]);
        pf::TextAttributes look;
        look.font = pf::UIFont::systemFontOfSize(12);
        look.foregroundColor = grey(140);
        look.lineSpacing = 5;
        pf::NSAttributedString styled(text, look);
        auto desc = label(pf::CGRectMake(22.5, 16.5, W - 42.5, 0), text, 12, grey(140));
        desc->setNumberOfLines(0);
        desc->setAttributedText(styled);
        // Comes after the attributed text is set, since the line spacing of 5 adds to the height
        // the label needs. The frame above gives only the origin and the width.
        desc->sizeToFit();
        content->addSubview(desc);
    }
    return cell;
}

// ---- Doctors

QVKDoctorViewController::~QVKDoctorViewController() {
    // The panel's lists lie on the window: nothing of them outlives the page.
    for (const auto& v : {departTable_, subDepartTable_})
        if (v) v->removeFromSuperview();
}

std::string QVKDoctorViewController::doctorURL() const { return query_.url(DoctorQuery::Order::HospitalPage, 1, 50); }

void QVKDoctorViewController::viewDidLoad() {
    query_ = DoctorQuery();
    // Read once, at loading: a later change of the default does not reach this page. The query
    // must be complete before sendDoctors below, which builds its address from it.
    query_.hosId = pf::NSUserDefaults::standardUserDefaults().objectForKey("hosId").stringValue();
    query_.userId = SignedInUserRecord::userIdText();
    pf::CGFloat W = screenWidth(), H = screenHeight();
    table_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 64 - kHeader), pf::UITableViewStyle::Plain);
    table_->setDataSource(self<QVKDoctorViewController>());
    table_->setDelegate(self<QVKDoctorViewController>());
    view()->addSubview(table_);

    pf::ProgressHUD::show();
    sendDoctors();
    // Sent with an empty object where the doctors request carries a generation, because the
    // departments are asked for only once per page and need no check for age.
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/hospitalSearch/getHosDepartment/%@", restBase(), query_.hosId), AllMethod::GET,
                        kDepartments, Value(), true);

    // Starts at 44, just below the row that opens the panel (10 of section header and 34 of row),
    // so that row stays visible and can be tapped while the panel is open. It is added after the
    // table and so lies over it.
    dim_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 44, W, H - 34));
    dim_->setBackgroundColor(pf::UIColor::rgb255(80, 80, 80, 0.8));
    dim_->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "tapAction", [this](const auto&) { tapAction(); })));
    view()->addSubview(dim_);
    // Placed in the window's coordinates, not the page's. The top, 160, equals 64 + 52 (kHeader) +
    // 44, so it meets the top of the dimming when the hospital page's view starts 64 down the
    // window.
    departTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 160, 114.5, 250), pf::UITableViewStyle::Plain);
    departTable_->setBackgroundColor(grey(240));
    subDepartTable_ =
        std::make_shared<pf::UITableView>(pf::CGRectMake(114.5, 160, W - 114.5, 250), pf::UITableViewStyle::Plain);
    for (const auto& t : {departTable_, subDepartTable_}) {
        t->setDataSource(self<QVKDoctorViewController>());
        t->setDelegate(self<QVKDoctorViewController>());
        if (auto window = appKeyWindow()) window->addSubview(t);
    }
    // The two lists are a pop-up for the keys over the dimmed screen;
    // Escape closes them as a tap on the dimming does.
    std::weak_ptr<QVKDoctorViewController> weak = weakSelf<QVKDoctorViewController>();
    // The closing action holds the page weakly, so it does not keep the page alive and does
    // nothing once the page is gone.
    pf::KeyScope::panel(departTable_,
                        [weak] {
                            if (auto s = weak.lock()) s->setPanelShown(false);
                        },
                        {subDepartTable_});
    // Closes the panel to begin with. It stands last because it uses the dimming and both lists,
    // which have to exist by then.
    setPanelShown(false);
}

// The overlay may still wait for an answer when the page goes, so it is dismissed here too. The
// lists have to be hidden by hand because they are not subviews of this page.
void QVKDoctorViewController::viewWillDisappear(bool) {
    pf::ProgressHUD::dismiss();
    hideDepartmentPanel();
}

// Numbers each doctors request and sends the number along, so the answer can be matched to the
// latest one. The loading request is 1; if a department is chosen before its answer arrives, the
// second request is 2, and the late answer carrying 1 no longer equals generation_ and is dropped.
void QVKDoctorViewController::sendDoctors() {
    ++generation_;
    AllMethod::postData(Value(), shared_from_this(), doctorURL(), AllMethod::GET, kDoctors,
                        Value::dict({{"generation", generation_}}), true);
}

// The one place that changes the panel's state, which keeps tapJudge_, the arrow, the dimming and
// the lists in step for the toggle in tapAction. The arrow may not exist yet, as it is made with
// its cell; the other views are used unchecked, so viewDidLoad must have made them.
void QVKDoctorViewController::setPanelShown(bool shown) {
    tapJudge_ = shown;
    if (arrow_) arrow_->setSelected(shown);
    dim_->setHidden(!shown);
    departTable_->setHidden(!shown);
    subDepartTable_->setHidden(!shown);
}

void QVKDoctorViewController::tapAction() { setPanelShown(!tapJudge_); }

void QVKDoctorViewController::hideDepartmentPanel() {
    // The dimming exists only after viewDidLoad, so this test lets the hospital page call here
    // even when the doctors page has not loaded its view.
    if (dim_) setPanelShown(false);
}

std::int64_t QVKDoctorViewController::numberOfSectionsInTableView(pf::UITableView& t) {
    // The main table keeps the row that opens the panel in section 0 and the doctors in section 1.
    // Each department list has a single section.
    return &t == table_.get() ? 2 : 1;
}

// The arrays start empty, so the tables show no doctors or departments until an answer arrives.
// Whoever replaces an array must reload its table, or the rows on screen no longer match the
// indexes used here.
std::int64_t QVKDoctorViewController::tableViewNumberOfRowsInSection(pf::UITableView& t, std::int64_t section) {
    if (&t == departTable_.get()) return static_cast<std::int64_t>(departArr_.count());
    if (&t == subDepartTable_.get()) return static_cast<std::int64_t>(departmentArray_.count());
    return section == 0 ? 1 : static_cast<std::int64_t>(doctorArray_.count());
}

pf::CGFloat QVKDoctorViewController::tableViewHeightForRowAtIndexPath(pf::UITableView& t, const pf::NSIndexPath& ip) {
    if (&t != table_.get()) return 30;
    // Row 0's height of 34 and the section header's 10 make up the 44 at which the dimming starts;
    // change them together.
    return ip.section == 0 ? 34 : 72;
}

pf::CGFloat QVKDoctorViewController::tableViewHeightForHeaderInSection(pf::UITableView& t, std::int64_t section) {
    if (&t != table_.get()) return 0.5;
    return section == 0 ? 10 : 5;
}

// A department by its name (the hospital's lists name it so), a doctor by
// id; the row that opens the departments is one.
pf::Value QVKDoctorViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView& t, const pf::NSIndexPath& ip) {
    auto n = static_cast<std::size_t>(ip.row);
    if (&t == departTable_.get()) return departArr_[n]["departDesc"];
    if (&t == subDepartTable_.get()) return departmentArray_[n]["departName"];
    return ip.section == 1 ? doctorArray_[n]["doctor_id"] : pf::formRowKey(ip);
}

std::shared_ptr<pf::UITableViewCell> QVKDoctorViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& t, const pf::NSIndexPath& ip) {
    pf::CGFloat W = screenWidth();
    auto n = static_cast<std::size_t>(ip.row);
    if (&t == departTable_.get()) {
        auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "depart");
        auto text = label(pf::CGRectMake(0, 0, 114.5, 30), textOf(departArr_[n]["departDesc"]), 12, grey(0));
        text->setTextAlignment(pf::NSTextAlignment::Center);
        cell->contentView()->addSubview(text);
        // White marks the chosen department; the others blend with the list's own background. The
        // colour is settled when the cell is made, so a new choice shows only after a reload.
        cell->setBackgroundColor(ip.row == RowOfdepartTable_ ? pf::UIColor::whiteColor() : grey(240));
        return cell;
    }
    if (&t == subDepartTable_.get()) {
        auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "subDepart");
        cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(12));
        cell->textLabel()->setText(textOf(departmentArray_[n]["departName"]));
        return cell;
    }
    if (ip.section == 1) return doctorCell(t, doctorArray_[n]);
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "departRow");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(0, 0, W, 34));
    button->addTarget(pf::action(*this, "tapAction", [this](const auto&) { tapAction(); }),
                      pf::UIControlEventTouchUpInside);
    // Every reload makes this cell again, so the text is taken over from the previous label. That
    // keeps the chosen department's name when the doctors' answer reloads the table; the first
    // time there is no label and the general title is used.
    std::string text = deslabel_ ? deslabel_->text() : std::string("科室");
    deslabel_ = label(pf::CGRectMake(10, 5, 200, 30), text, 14, grey(140));
    deslabel_->setFont(pf::UIFont::boldSystemFontOfSize(14));
    button->addSubview(deslabel_);
    arrow_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    arrow_->setFrame(pf::CGRectMake(W - 18.5, 15, 10, 7));
    arrow_->setTag(101);
    arrow_->setImage(pf::UIImage::imageNamed("arrowDown"), pf::UIControlStateNormal);
    arrow_->setImage(pf::UIImage::imageNamed("arrowTop"), pf::UIControlStateSelected);
    // The arrow is itself a button lying on the row's button. Without this it would take the taps
    // on it, and they would not reach tapAction.
    arrow_->setUserInteractionEnabled(false);
    // A reload can happen while the panel is open, so the new arrow takes its direction from the
    // panel's state.
    arrow_->setSelected(tapJudge_);
    button->addSubview(arrow_);
    cell->contentView()->addSubview(button);
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKDoctorViewController::doctorCell(pf::UITableView& t, const Value& doctor) {
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "doctor");
    auto content = cell->contentView();
    auto photo = std::make_shared<pf::UIImageView>(pf::CGRectMake(11, 10, 43, 45));
    photo->layer()->cornerRadius = 6;
    // The rounded corners of the layer cut the picture only when the view clips to its bounds.
    photo->setClipsToBounds(true);
    pf::setImageWithURL(photo, textOf(doctor["upload_attachment_url"]), pf::UIImage::imageNamed("defaultImage"));
    content->addSubview(photo);
    auto stars = std::make_shared<RateView>(pf::CGRectMake(11, 57, 100, 15));
    stars->setCanRate(false);
    stars->setStarSize(15);
    stars->setStarFillMode(1);
    stars->setStarBorderColor(grey(200));
    stars->setStarFillColor(RGB(255, 242, 40));
    stars->setStarNormalColor(grey(240));
    stars->setRating(doctor["star_num"].floatValue());
    content->addSubview(stars);
    pf::CGFloat x = 11 + 43 + 5;
    auto name = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(x, 7, W - x - 10, 22));
    name->setLineSpacing(6.6);
    name->setText(
        pf::format("<font  size=15 color='#000000'>%@</font><font  size=12 color='#000000'>  (%@)</font><font  "
                   "size=12 color='#535353'>  %@</font>",
                   textOf(doctor["name"]), textOf(doctor["title_name"]), textOf(doctor["desc_sub"])));
    content->addSubview(name);
    content->addSubview(label(pf::CGRectMake(x, 31, W - x - 10, 14), textOf(doctor["hos_name"]), 12, grey(0)));
    pf::CGFloat width = W - x - 40;
    // The stars (85 points) are wider than the photo over them: the
    // speciality, level with them, starts right of them.
    pf::CGFloat specialityX = std::max(x, pf::CGRectGetMaxX(stars->frame()) + 5);
    // The width is taken from a fixed right edge, x + width, so a start further right makes the
    // label narrower and does not push it under the price. On a screen 320 wide that edge is 59 +
    // 221 = 280.
    auto speciality = label(pf::CGRectMake(specialityX, 45, x + width - specialityX, 72 - 45),
                            textOf(doctor["good_disease"]), 12, grey(140));
    speciality->setNumberOfLines(0);
    content->addSubview(speciality);
    auto price =
        label(pf::CGRectMake(0, 0, 0, 0), pf::format("%d", doctor["mincost"].integerValue()), 20, RGB(234, 111, 54));
    price->setFont(pf::UIFont::boldSystemFontOfSize(20));
    price->setTextAlignment(pf::NSTextAlignment::Center);
    price->sizeToFit();
    pf::CGSize s = price->frame().size;
    s.width += 4;  // room for the bold digits as drawn
    // Centres the price 20 from the right edge whatever its length. On a screen 320 wide the
    // centre is 300, so a price 34 wide, the 4 extra included, runs from 283 to 317.
    price->setFrame(pf::CGRectMake(x + width + 20 - s.width / 2, 20, s.width, s.height));
    content->addSubview(price);
    // Placed from the price's left edge, so the symbol moves left as the price grows. It must
    // therefore come after the price has its final frame.
    auto cash = std::make_shared<pf::UIImageView>(pf::CGRectMake(price->frame().origin.x - 10, 20, 10, 15));
    cash->setImage(pf::UIImage::imageNamed("cash"));
    content->addSubview(cash);
    return cell;
}

// A choice in the left list only refills the right one and leaves the panel open; a choice in the
// right list narrows the doctors and closes it. A choice among the doctors opens that doctor's
// page.
void QVKDoctorViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& t, const pf::NSIndexPath& ip) {
    auto n = static_cast<std::size_t>(ip.row);
    if (&t == departTable_.get()) {
        RowOfdepartTable_ = ip.row;
        // A department without a list of parts gives an empty array, so the right list is cleared
        // and does not keep the parts of the department chosen before.
        departmentArray_ = departArr_[n]["sublist"].isArray() ? departArr_[n]["sublist"] : Value::array();
        // Both lists are reloaded: the left one to move the white mark, the right one for its new
        // rows.
        departTable_->reloadData();
        subDepartTable_->reloadData();
        return;
    }
    if (&t == subDepartTable_.get()) {
        t.deselectRowAtIndexPath(ip, true);
        // Set before sendDoctors, which reads the query when it builds the address. The hospital
        // and user in the query stay as they were.
        query_.realDepartId = textOf(departmentArray_[n]["realDepartId"]);
        if (deslabel_) deslabel_->setText(textOf(departmentArray_[n]["departName"]));
        pf::ProgressHUD::show();
        sendDoctors();
        setPanelShown(false);
        return;
    }
    // The row in section 0 answers through its own button, so selecting it does nothing here.
    if (ip.section != 1) return;
    auto page = std::make_shared<QVKDoctorInfomationController>();
    page->setDocID(doctorArray_[n]["doctor_id"]);
    page->setChageString("search");
    if (auto nav = AllMethod::getMainNavCtrl()) nav->pushViewController(page, true);
}

void QVKDoctorViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                   const Value& object) {
    // An older doctors query's answer is dropped; every other answer
    // dismisses the overlay, so a failure does not leave it up.
    if (tag == kDoctors && object["generation"].integerValue() != generation_) return;
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    // An answer without success leaves the arrays alone, so the rows already shown stay.
    if (!successIsTrueInAnyCase(answer)) return;
    if (tag == kDepartments) {
        departArr_ = answer["data"].isArray() ? answer["data"] : Value::array();
        // The right list is filled for the row marked in the left one, row 0 at first. With no
        // departments the test 0 < 0 fails, and no element is read from the empty array.
        if (RowOfdepartTable_ < static_cast<std::int64_t>(departArr_.count())) {
            Value sub = departArr_[static_cast<std::size_t>(RowOfdepartTable_)]["sublist"];
            departmentArray_ = sub.isArray() ? sub : Value::array();
        }
        departTable_->reloadData();
        subDepartTable_->reloadData();
    } else if (tag == kDoctors && !answer["data"].isNil()) {
        Value rows = answer["data"]["pageData"];
        // Data without an array of rows empties the list, while an answer with no data at all does
        // not get here and keeps the old rows.
        doctorArray_ = rows.isArray() ? rows : Value::array();
        table_->reloadData();
    }
}

// ---- The page

void QVKHosInfoViewController::setHosInfoDic(const Value& dic) {
    // The title and the introduction read this copy, so it has to be set before the view loads.
    dicItem_ = dic;
    pf::NSUserDefaults::standardUserDefaults().setObject(dic["id"], "hosId");
}

void QVKHosInfoViewController::viewDidLoad() {
    pf::CGFloat W = screenWidth();
    setTitle(textOf(dicItem_["hosName"]));
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "dismissView", [this](const auto&) { dismissView(); })));
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, kHeader));
    header->setBackgroundColor(pf::UIColor::whiteColor());
    seg_ = std::make_shared<pf::UISegmentedControl>(std::vector<std::string>{"简介", "医生"});
    seg_->setFrame(pf::CGRectMake(0, 11, W, 30));
    // The clear tint hides the control's own colouring; the title attributes and the blue bar
    // below show which segment is chosen.
    seg_->setTintColor(pf::UIColor::clearColor());
    seg_->setSelectedSegmentIndex(currentSelectedSeg_);
    pf::TextAttributes selected, normal;
    selected.font = pf::UIFont::boldSystemFontOfSize(16);
    selected.foregroundColor = appBlue();
    normal.font = pf::UIFont::boldSystemFontOfSize(15);
    normal.foregroundColor = grey(65);
    seg_->setTitleTextAttributes(selected, pf::UIControlStateSelected);
    seg_->setTitleTextAttributes(normal, pf::UIControlStateNormal);
    auto divider = std::make_shared<pf::UIView>(pf::CGRectMake(W / 2, 5, 0.5, 20));
    divider->setBackgroundColor(pf::UIColor::lightGrayColor());
    seg_->addSubview(divider);
    seg_->addTarget(
        pf::action(*this, "segmentChanged:", [this](const auto&) { chooseSegment(seg_->selectedSegmentIndex()); }),
        pf::UIControlEventValueChanged);
    header->addSubview(seg_);
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 51, W, 0.5));
    line->setBackgroundColor(pf::UIColor::lightGrayColor());
    header->addSubview(line);
    // The bar is half the screen wide and lies from 48 to 51, right on top of the grey line. With
    // a width of 320 it starts at 0 for segment 0 and at 160 for segment 1; chooseSegment animates
    // it by the same formula.
    animateLabel_ = std::make_shared<pf::UIView>(pf::CGRectMake(W / 2 * currentSelectedSeg_, 48, W / 2, 3));
    animateLabel_->setBackgroundColor(appBlue());
    header->addSubview(animateLabel_);
    view()->addSubview(header);
    auto shadow = std::make_shared<pf::UIView>(pf::CGRectMake(0, kHeader, W, 8));
    shadow->setBackgroundColor(pf::UIColor::colorWithPatternImage(pf::UIImage::imageNamed("shadow_border.png")));
    view()->addSubview(shadow);
    // Stands last because it uses the control and the bar made above. It also puts the first child
    // page in place.
    chooseSegment(currentSelectedSeg_);
}

void QVKHosInfoViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

// Takes the previous child out, view and controller, before adding the new one, so one child at
// most is attached. The new view fills the space under the header: on a screen 568 high it gets
// 568 - 64 - 52 = 452.
void QVKHosInfoViewController::show(const std::shared_ptr<pf::UIViewController>& page) {
    if (shown_) {
        shown_->view()->removeFromSuperview();
        shown_->removeFromParentViewController();
    }
    shown_ = page;
    addChildViewController(page);
    page->view()->setFrame(pf::CGRectMake(0, kHeader, screenWidth(), screenHeight() - 64 - kHeader));
    view()->addSubview(page->view());
}

void QVKHosInfoViewController::chooseSegment(std::int64_t index) {
    currentSelectedSeg_ = index;
    // After a tap the control already has this index; the assignment serves calls from code that
    // name another segment.
    if (seg_->selectedSegmentIndex() != index) seg_->setSelectedSegmentIndex(index);
    if (index == 0) {
        // docV_ keeps the doctors page alive after the switch to the introduction, so its
        // destructor does not run now and its lists on the window must be hidden here.
        if (docV_) docV_->hideDepartmentPanel();
        brief_ = std::make_shared<QVKBriefIntroViewController>();
        // The record is handed over before the page is shown, since its cells read their texts
        // from it.
        brief_->setHosInfoDic(dicItem_);
        show(brief_);
    } else {
        // Choosing the doctors again replaces a page that shown_ still holds until show runs, so
        // its panel is closed first. The new page starts with a fresh query, and an earlier choice
        // of department is forgotten.
        if (docV_) docV_->hideDepartmentPanel();
        docV_ = std::make_shared<QVKDoctorViewController>();
        show(docV_);
    }
    pf::UIView::animateWithDuration(0.3, [this, index] {
        pf::CGRect f = animateLabel_->frame();
        f.origin.x = screenWidth() / 2 * index;
        animateLabel_->setFrame(f);
    });
}

void QVKHosInfoViewController::dismissView() {
    // Closes the panel before the pop begins, so the lists on the window do not stay over the page
    // being returned to.
    if (docV_) docV_->hideDepartmentPanel();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
