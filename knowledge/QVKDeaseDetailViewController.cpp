/*
 * Shows a disease's text sections in a panel that serves as the table's header, with a heading row
 * and doctor rows beneath it. The data comes by two routes: the sections through
 * deaseDetailWithArray, which has to run before the view loads because the panel is built once in
 * viewDidLoad, and the disease id through a notification, whose handler stores it and sends the
 * doctor request. The answer replaces doctorArray_ and reloads the table, and the row methods read
 * that array with an offset of one for the heading. The user id in the request is filled in by
 * viewDidLoad.
 */
#include "knowledge/QVKDeaseDetailViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "knowledge/KnowledgeScreenKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/HTMLText.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "widgets/RateView.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {

constexpr long kDoctorsTag = 1;
// Each name is used twice: as the image of an icon in makeDoctorRow and as the doctor's JSON key
// when the row is filled. Icon i belongs to flag i in both places, so reordering here reorders
// both together.
constexpr const char* kFlags[4] = {"photoFlag", "phoneFlag", "videoFlag", "appFlag"};
constexpr const char* kRowIdentifier = "doctor";

// Builds an empty doctor row with its fixed layout. The views that change per doctor carry a tag,
// by which tableViewCellForRowAtIndexPath finds and fills them; the cash image is the same for
// each doctor and has none.
std::shared_ptr<pf::UITableViewCell> makeDoctorRow() {
    using Tag = QVKDeaseDetailViewController;
    const pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, kRowIdentifier);
    auto content = cell->contentView();
    auto photo = std::make_shared<pf::UIImageView>(pf::CGRectMake(11, 10, 43, 45));
    photo->layer()->cornerRadius = 6;
    photo->setClipsToBounds(true);
    photo->setTag(Tag::kPhotoTag);
    content->addSubview(photo);
    // The photo's right edge, 54; the texts start 5 points further, at 59.
    const pf::CGFloat right = 11 + 43;
    auto stars = std::make_shared<RateView>(pf::CGRectMake(11, 10 + 45 + 5, 100, 15));
    stars->setCanRate(false);
    stars->setStarSize(15);
    stars->setRating(3);
    stars->setStarFillMode(1);
    stars->setStarBorderColor(grey(200));
    stars->setStarFillColor(RGB(255, 242, 40));
    stars->setStarNormalColor(grey(240));
    stars->setUserInteractionEnabled(false);
    stars->setTag(Tag::kStarsTag);
    content->addSubview(stars);
    auto name = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(right + 5, 7, W, 22));
    name->setLineSpacing(6.6);
    name->setTag(Tag::kNameTag);
    content->addSubview(name);
    auto hospital = std::make_shared<pf::UILabel>(pf::CGRectMake(right + 5, 7 + 22 - 2, W, 22));
    hospital->setFont(AllMethod::getFontWithSize(12));
    hospital->setTag(Tag::kHospitalTag);
    content->addSubview(hospital);
    // The hospital label's bottom, 49: its top is 7 + 22 - 2 = 27 and it is 22 high. This repeats
    // that frame's numbers, so the two have to change together.
    const pf::CGFloat hospitalBottom = 27 + 22;
    // Runs from x 59 with width W - 99, so it ends at W - 40, and from y 46 with height 23. The
    // price, the cash image and the service icons are placed from this frame. On a screen 320 wide
    // it ends at 280, the price takes 280 to 310 and the cash image 270 to 280.
    auto speciality = std::make_shared<pf::UILabel>(
        pf::CGRectMake(right + 5, hospitalBottom - 3, W - right - 45, 72 - hospitalBottom));
    speciality->setFont(AllMethod::getFontWithSize(12));
    speciality->setTextColor(grey(140));
    speciality->setTag(Tag::kSpecialityTag);
    content->addSubview(speciality);
    const pf::CGRect sf = speciality->frame();
    const pf::CGFloat specialityRight = sf.origin.x + sf.size.width;
    auto price = std::make_shared<pf::UILabel>(pf::CGRectMake(specialityRight, 10, 30, 40));
    price->setFont(AllMethod::getFontWithSize(20, true));
    price->setTextColor(RGB(234, 111, 54));
    price->setTextAlignment(pf::NSTextAlignment::Center);
    price->setTag(Tag::kPriceTag);
    content->addSubview(price);
    auto cash = std::make_shared<pf::UIImageView>(pf::CGRectMake(specialityRight - 10, 20, 10, 15));
    cash->setImage(pf::UIImage::imageNamed("cash"));
    content->addSubview(cash);
    // Top at 46 + 23 + 5 = 74 and 16 high, so the strip ends at 90, inside the row height of 92.5.
    auto services = std::make_shared<pf::UIView>(pf::CGRectMake(62.5, sf.origin.y + sf.size.height + 5, W - 62.5, 16));
    services->setTag(Tag::kServicesTag);
    // All four icons are created at x 0 in the order of kFlags. Filling the row later hides or
    // moves them but doesn't add or remove any, so subview i stays the icon of flag i.
    for (const char* flag : kFlags) {
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, 16, 16));
        icon->setImage(pf::UIImage::imageNamed(flag));
        services->addSubview(icon);
    }
    content->addSubview(services);
    return cell;
}

// Gives null when the tag is not found or the view is of another type. Callers use the result
// unchecked, which relies on cells under kRowIdentifier being made by makeDoctorRow, with matching
// tags and view types.
template <class View>
std::shared_ptr<View> taggedSubview(pf::UITableViewCell& cell, long tag) {
    return std::dynamic_pointer_cast<View>(cell.contentView()->viewWithTag(tag));
}

}  // namespace

// The handler captures a bare this, so the registration must not outlive the object; observers_ is
// a member for that reason. Handling a notification calls shared_from_this in getNetData, so the
// controller has to be owned by a shared_ptr by then.
QVKDeaseDetailViewController::QVKDeaseDetailViewController() {
    // Observed from creation: the lookup posts right after the push.
    observers_.add(kDeaseIDNotification, [this](const pf::NSNotification& n) { deaseIDNotification(n); });
}

QVKDeaseDetailViewController::~QVKDeaseDetailViewController() = default;

// Replaces the stored sections without touching the views. A call after viewDidLoad does not
// change the panel, which is built there only.
void QVKDeaseDetailViewController::deaseDetailWithArray(const std::vector<QVKDeaseDetailModel>& sections) {
    detailArray_ = sections;
}

// Every notification overwrites the id and sends a new request. Formatting with %@ gives text for
// the URL whether the id came as a string or a number.
void QVKDeaseDetailViewController::deaseIDNotification(const pf::NSNotification& notification) {
    deaseId_ = pf::format("%@", notification.userInfo["deaseId"]);
    getNetData();
}

// Shows the progress HUD, which the answer or leaving the screen takes down, and asks for the
// doctors under kDoctorsTag.
void QVKDeaseDetailViewController::getNetData() {
    pf::ProgressHUD::showWithMaskType(pf::ProgressHUDMaskType::None);
    // Fills the filters that are not used. The 17 placeholders are matched by position: base, 1
    // and 50, the province, seven blanks, the disease id, three blanks, the user id and a blank
    // keyWord. Adding or dropping a parameter needs the same change in the argument list, or the
    // later values shift to the wrong names.
    const std::string none;
    AllMethod::postData(
        Value(), shared_from_this(),
        pf::format("%@/doctorSearch/doctorList/%@/%@?provinceId=%@&cityId=%@&provinceName=%@&cityName=%@&grade=%@&"
                   "hosId=%@&departId=%@&departSubId=%@&diseaseId=%@&typeCode=%@&titleId=%@&orderType=%@&userId=%@&"
                   "keyWord=%@",
                   restBase(), "1", "50", provinceId_, none, none, none, none, none, none, none, deaseId_, none, none,
                   none, userId_, none),
        AllMethod::GET, kDoctorsTag, Value(), true);
}

void QVKDeaseDetailViewController::back() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKDeaseDetailViewController::homepage() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void QVKDeaseDetailViewController::initData() {
    // By count and character: GCC 12 sees a copy out of bounds in the
    // assignment of a literal here (a false -Wstringop-overflow).
    provinceId_.assign(1, '0');
    userId_ = SignedInUserRecord::userIdText();
}

// Both button handlers hold the controller weakly. The controller owns its navigation item and so
// the buttons, and a strong capture would close a cycle that keeps the screen alive after it is
// popped.
void QVKDeaseDetailViewController::creatNavigationItem() {
    setTitle("查疾病");
    auto weak = weakSelf<QVKDeaseDetailViewController>();
    setBackArrowItem(*this,
                     pf::action(*this, "back",
                                [weak] {
                                    if (auto s = weak.lock()) s->back();
                                }),
                     pf::CGSizeMake(13, 25));
    auto home = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    home->setFrame(pf::CGRectMake(0, 0, 30, 25));
    home->setTitle("首页", pf::UIControlStateNormal);
    home->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    home->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    home->addTarget(
        nullptr, "homepage",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->homepage();
        },
        pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(home));
}

void QVKDeaseDetailViewController::viewDidLoad() {
    // Comes first so that the province and user id are ready for requests sent from here on.
    initData();
    creatNavigationItem();
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTableView_->setDelegate(self<QVKDeaseDetailViewController>());
    myTableView_->setDataSource(self<QVKDeaseDetailViewController>());
    // Creates scrollView_, so it has to run before the next line hands that panel to the table as
    // its header.
    createHeaderImageView();
    myTableView_->setTableHeaderView(scrollView_);
    view()->addSubview(myTableView_);
}

// Takes the HUD down when the screen is left before the doctors' answer has come.
void QVKDeaseDetailViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

// Stacks one container per section, heading above body, and sizes the scroll content to the stack.
// For a heading 18 high and a body 40 high, the body starts at 33 and the container is 73 high;
// placed at 15 it ends at 88, so the next one starts at 103. Without sections the content is just
// 15 high.
void QVKDeaseDetailViewController::createHeaderImageView() {
    const pf::CGFloat W = screenWidth();
    // Six points shorter than the table, which is the screen less 64, so a strip of the table
    // remains in view below the panel.
    scrollView_ = std::make_shared<pf::UIScrollView>(pf::CGRectMake(0, 0, W, screenHeight() - 70));
    scrollView_->setBackgroundColor(grey(242));
    scrollView_->setUserInteractionEnabled(true);
    pf::CGFloat bottom = 0;
    for (std::size_t i = 0; i < detailArray_.size(); ++i) {
        const auto& section = detailArray_[i];
        auto container = std::make_shared<pf::UIView>();
        // Starts at 1 because 0 is the tag a view has by default.
        container->setTag(static_cast<long>(i) + 1);
        container->setBackgroundColor(grey(242));
        auto heading = std::make_shared<pf::UILabel>();
        heading->setText(section.scienceTheme);
        heading->setFont(pf::UIFont::systemFontOfSize(15));
        heading->setTextColor(RGB(77, 187, 254));
        heading->sizeToFit();
        container->addSubview(heading);
        auto body = std::make_shared<pf::UILabel>();
        pf::NSAttributedString text = pf::attributedStringFromHTML(section.scienceContent);
        pf::TextAttributes forced;
        forced.font = pf::UIFont::systemFontOfSize(12);
        forced.foregroundColor = grey(65);
        // Applied over the whole length, so this font and colour replace those the HTML brought.
        // The height below is measured with the same 12-point font and would not match the body if
        // the markup's sizes stayed.
        text.addAttributes(forced, pf::NSRange{0, text.length()});
        body->setAttributedText(text);
        body->setNumberOfLines(0);
        const pf::CGFloat width = W - 40;
        // Measures the plain text at the body's own width with no height limit. Font and width
        // have to agree with the label, or the last lines are cut off or a gap is left.
        const pf::CGFloat height = pf::TextMetrics::boundingSize(text.string(), pf::UIFont::systemFontOfSize(12),
                                                                 {width, pf::TextMetrics::kUnlimited})
                                       .height;
        const pf::CGFloat headingBottom = heading->frame().origin.y + heading->frame().size.height;
        body->setFrame(pf::CGRectMake(0, headingBottom + 15, width, height));
        container->addSubview(body);
        const pf::CGFloat top = i == 0 ? 15 : bottom + 15;
        container->setFrame(pf::CGRectMake(20, top, width, headingBottom + 15 + height));
        bottom = top + headingBottom + 15 + height;
        scrollView_->addSubview(container);
        currview_ = container;
    }
    scrollView_->setContentSize(pf::CGSizeMake(W, bottom + 15));
}

void QVKDeaseDetailViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& text, long tag,
                                                        const Value&) {
    // Comes before the checks so that the HUD goes away for a refused or unreadable answer too.
    pf::ProgressHUD::dismiss();
    if (tag != kDoctorsTag) return;
    Value answer = pf::parseJSON(text);
    if (!successIsTrue(answer)) return;
    // The row count and the cell code treat doctorArray_ as an array, so anything else becomes an
    // empty one. An answer without success returned above and leaves the earlier list in place.
    doctorArray_ = answer["data"]["pageData"].isArray() ? answer["data"]["pageData"] : Value::array();
    if (myTableView_) myTableView_->reloadData();
}

std::int64_t QVKDeaseDetailViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    // One more than the doctors, for the heading in row 0: three doctors give four rows, and with
    // none the heading still shows.
    return static_cast<std::int64_t>(doctorArray_.count()) + 1;
}
pf::CGFloat QVKDeaseDetailViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                           const pf::NSIndexPath& ip) {
    return ip.row == 0 ? 30 : 92.5;
}
pf::CGFloat QVKDeaseDetailViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 10;
}
pf::CGFloat QVKDeaseDetailViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) {
    return 0.1;
}

// Row 0 is the fixed heading; row n shows doctor n - 1. The two kinds use separate reuse
// identifiers, so a heading cell is never handed out to be filled as a doctor.
std::shared_ptr<pf::UITableViewCell> QVKDeaseDetailViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    if (ip.row == 0) {
        auto cell = tableView.dequeueReusableCellWithIdentifier("heading");
        // The heading's content never changes, so a reused cell needs no filling.
        if (cell) return cell;
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "heading");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto heading = std::make_shared<pf::UILabel>(pf::CGRectMake(10, 7, 96, 20));
        heading->setText("推荐医生");
        heading->setFont(AllMethod::getFontWithSize(12, true));
        heading->sizeToFit();
        cell->contentView()->addSubview(heading);
        auto mark = std::make_shared<pf::UIImageView>(
            pf::CGRectMake(heading->frame().origin.x + heading->frame().size.width + 5, 5, 20, 20));
        mark->setImage(pf::UIImage::imageNamed("RecomDoc"));
        cell->contentView()->addSubview(mark);
        return cell;
    }
    // Row 1 is the first doctor, index 0. The count in tableViewNumberOfRowsInSection keeps the
    // index in range.
    const Value& doctor = doctorArray_[static_cast<std::size_t>(ip.row - 1)];
    // A reused cell still shows its former doctor, so each tagged view below is set again, and the
    // icons are both hidden and shown explicitly.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kRowIdentifier);
    if (!cell) cell = makeDoctorRow();
    pf::setImageWithURL(taggedSubview<pf::UIImageView>(*cell, kPhotoTag), textOf(doctor["upload_attachment_url"]),
                        pf::UIImage::imageNamed("defaultImage"));
    // The rating is the doctor's star_num, on stars of 15 points.
    auto stars = taggedSubview<RateView>(*cell, kStarsTag);
    stars->setStarSize(15);
    stars->setRating(static_cast<float>(doctor["star_num"].doubleValue()));
    taggedSubview<pf::RichTextLabel>(*cell, kNameTag)
        ->setText(pf::format("<font  size=15 color='#000000'>%@</font><font  size=12 color='#000000'>  "
                             "(%@)</font><font  size=12 color='#535353'>  %@</font>",
                             textOf(doctor["name"]), textOf(doctor["title_name"]), textOf(doctor["desc_sub"])));
    taggedSubview<pf::UILabel>(*cell, kHospitalTag)->setText(textOf(doctor["hos_name"]));
    taggedSubview<pf::UILabel>(*cell, kSpecialityTag)->setText(textOf(doctor["good_disease"]));
    taggedSubview<pf::UILabel>(*cell, kPriceTag)->setText(pf::format("%d", doctor["mincost"].integerValue()));
    // Packs the visible icons to the left in steps of 20, 16 for the icon and 4 for the gap. With
    // flags 1, 0, 1, 1 the photo icon sits at 0, the phone icon is hidden, the video icon sits at
    // 20 and the app icon at 40.
    pf::CGFloat x = 0;
    auto services = cell->contentView()->viewWithTag(kServicesTag);
    for (std::size_t i = 0; i < 4; ++i) {
        auto icon = services->subviews()[i];
        const bool on = doctor[kFlags[i]].integerValue() == 1;
        icon->setHidden(!on);
        if (on) {
            icon->setFrame(pf::CGRectMake(x, 0, 16, 16));
            x += 20;
        }
    }
    return cell;
}

}  // namespace qv
