/*
 * Builds one list request from the query strings provinceId to keyWord and shows the hospitals
 * that come back. viewDidLoad lays out the views and starts locating, which ends in foundCity or
 * failurePath; the search field and the LocationNotification observer change the same strings
 * later, and each of these paths ends in sendList. Answers to the list and the detail request both
 * arrive in afOperationAndObject, where the tag tells them apart. cityKnown_ and geocoding_ keep
 * further position reports from starting another lookup.
 */
#include "home/QVKFindHosViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/SearchKeyword.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "home/DoctorQuery.h"
#include "home/QVKChooseCityViewController.h"
#include "home/QVKHosInfoViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {


// Drops one trailing "市" (杭州市 gives 杭州; a name without it stays whole).
std::string cityWithoutSuffix(const std::string& city) {
    static const std::string shi = "市";
    // Sizes are in bytes: in UTF-8 "杭州市" has 9 and "市" has 3, so the last 3 are compared and the
    // first 6 returned. The strict > keeps a name that is only "市" from becoming empty.
    if (city.size() > shi.size() && city.compare(city.size() - shi.size(), shi.size(), shi) == 0)
        return city.substr(0, city.size() - shi.size());
    return city;
}

}  // namespace

// ---- Row

HospitalFinderCell::HospitalFinderCell()
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, kIdentifier), screenWidth_(screenWidth()) {
    // Only the name's frame is final here. The picture and the doctor count are placed again by
    // fill, because the picture's width depends on the grade.
    name_ = label(pf::CGRectMake(17, 20, screenWidth_ - 50, 20), "", 17, pf::UIColor::blackColor());
    grade_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(15, 55, 50, 22));
    grade_->setContentMode(pf::UIViewContentMode::Center);
    doctors_ = label(pf::CGRectMake(80, 55, screenWidth_ - 120, 22), "", 14, grey(140));
    for (const auto& v : {std::shared_ptr<pf::UIView>(name_), std::shared_ptr<pf::UIView>(grade_),
                          std::shared_ptr<pf::UIView>(doctors_)})
        contentView()->addSubview(v);
    setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
}

// Also runs on reused cells, so everything that differs between hospitals has to be written each
// time, or a row would show parts of the previous one.
void HospitalFinderCell::fill(const Value& hospital) {
    name_->setText(textOf(hospital["hosName"]));
    std::string gradeName = textOf(hospital["gradeName"]);
    // Only the two exact grade texts have their own picture. Any other text, an empty one
    // included, gets the third picture and the wider frame of 100.
    const char* image = gradeName == "三级甲等" ? "三甲" : gradeName == "二级甲等" ? "二甲" : "二甲以下";
    pf::CGFloat width = gradeName == "三级甲等" || gradeName == "二级甲等" ? 50 : 100;
    // Below the name (20 high at y 20), 15 points down.
    grade_->setFrame(pf::CGRectMake(15, 55, width, 22));
    // Looks the picture up only when the grade differs from what the reused cell already shows.
    if (!grade_->image() || grade_->image()->name() != image) grade_->setImage(pf::UIImage::imageNamed(image));
    // The label starts 15 points after the picture and ends 30 before the screen edge whatever the
    // grade. On a width of 375, a picture of 50 gives x 80 and width 265, one of 100 gives x 130
    // and width 215; both end at 345.
    doctors_->setFrame(pf::CGRectMake(15 + width + 15, 55, screenWidth_ - width - 60, 22));
    doctors_->setText(pf::format("科室可咨询医生%@个", hospital["doctorNum"]));
}

// ---- Screen

QVKFindHosViewController::~QVKFindHosViewController() = default;

// Parts of the query that are not set stay in the address with an empty value. After a first
// failurePath, for example, provinceName is 北京 while provinceId, cityId and cityName are empty.
// Only the typed keyword goes through searchKeyword.
std::string QVKFindHosViewController::listURL() const {
    return pf::format(
        "%@/hospitalSearch/hospitalList/%@/%@?provinceId=%@&cityId=%@&provinceName=%@&cityName=%@&grade=%@&"
        "keyWord=%@",
        restBase(), "1", "1000", provinceId, cityId, provinceName, cityName, grade, searchKeyword(keyWord));
}

void QVKFindHosViewController::viewDidLoad() {
    // Clears the query before anything can send it; values set on the screen before its view loads
    // are lost here.
    provinceId = cityId = provinceName = cityName = grade = keyWord = "";
    pf::CGFloat W = screenWidth(), H = screenHeight();
    setTitle("找医院");
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "dismissView", [this](const auto&) {
            if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
        })));
    view()->setBackgroundColor(grey(242));

    auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 44));
    bar->setBackgroundColor(pf::UIColor::whiteColor());
    searchText_ = std::make_shared<pf::UISearchBar>(pf::CGRectMake(15, 8, W - 30, 28));
    searchText_->setPlaceholder("搜索医院");
    searchText_->searchField()->setTextColor(pf::UIColor::blackColor());
    searchText_->setBackgroundColor(pf::UIColor::clearColor());
    searchText_->layer()->borderWidth = 0.5;
    searchText_->layer()->borderColor = grey(151);
    searchText_->layer()->cornerRadius = 5;
    searchText_->setDelegate(self<QVKFindHosViewController>());
    bar->addSubview(searchText_);
    view()->addSubview(bar);

    // The search bar's strip is 44 high, so starting at 54 leaves 10 points of the grey background
    // between it and the list.
    table_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 54, W, H - 118), pf::UITableViewStyle::Plain);
    table_->setDataSource(self<QVKFindHosViewController>());
    table_->setDelegate(self<QVKFindHosViewController>());
    table_->setSeparatorInset(pf::UIEdgeInsetsZero);
    view()->addSubview(table_);

    // All four place strings are replaced together, so no id of the former place is left beside a
    // new name. grade and keyWord stay, so a typed keyword also narrows the new place. The label
    // is missing until locating has ended, hence the check.
    observers_.add("LocationNotification", [this](const pf::NSNotification& n) {
        Value info = n.userInfo;
        provinceId = info["provinceId"].stringValue();
        cityId = info["cityId"].stringValue();
        provinceName = info["provinceName"].stringValue();
        cityName = info["cityName"].stringValue();
        if (cityLabel_) cityLabel_->setText(info["cityLabel"].stringValue());
        sendList();
    });
    // Comes last because a denied permission runs failurePath within this call, and the answer to
    // the request it sends fills table_.
    startLocating();
}

void QVKFindHosViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

void QVKFindHosViewController::viewWillDisappear(bool) { searchText_->resignFirstResponder(); }

// ---- Location

void QVKFindHosViewController::startLocating() {
    pf::ProgressHUD::showWithStatus("正在定位", pf::ProgressHUDMaskType::Clear);
    locManager_ = std::make_shared<pf::CLLocationManager>();
    auto status = pf::CLLocationManager::authorizationStatus();
    // True while the user has not yet been asked, in which case the request below brings up the
    // question. Only a Denied status ends here early; in the other cases the updates are started
    // and the delegate calls decide what follows.
    bool askFirst =
        pf::CLLocationManager::locationServicesEnabled() && status == pf::CLAuthorizationStatus::NotDetermined;
    // The manager already exists at this point but has no delegate and was not started, so no
    // position report can follow the fallback.
    if (!askFirst && status == pf::CLAuthorizationStatus::Denied) {
        AllMethod::showAltMsg(Value("未开启定位服务"));
        failurePath();
        return;
    }
    // Set before the updates start, so that the first report has a receiver.
    locManager_->setDelegate(self<QVKFindHosViewController>());
    locManager_->setDesiredAccuracy(pf::kCLLocationAccuracyBest);
    locManager_->setDistanceFilter(100);
    locManager_->requestWhenInUseAuthorization();
    locManager_->startUpdatingLocation();
}

void QVKFindHosViewController::locationManagerDidUpdateLocations(pf::CLLocationManager&,
                                                                 const std::vector<pf::CLLocation>& locations) {
    // Reports can go on arriving while the geocoder is working. geocoding_ allows one lookup at a
    // time, and cityKnown_ ends them once a city or the fallback is settled.
    if (locations.empty() || cityKnown_ || geocoding_) return;
    geocoding_ = true;
    geocoder_ = std::make_shared<pf::CLGeocoder>();
    // The screen owns geocoder_, so a strong pointer in its callback could keep both alive. With
    // the weak one, an answer that comes after the screen is gone does nothing.
    std::weak_ptr<QVKFindHosViewController> weak = self<QVKFindHosViewController>();
    geocoder_->reverseGeocodeLocation(locations.front(), [weak](const auto& places, const pf::NSError*) {
        auto self = weak.lock();
        if (!self) return;
        self->geocoding_ = false;
        // No place, or a place without a city: the failure path, rather
        // than "正在定位" left up.
        std::string city = places.empty() ? std::string() : places.front()->addressDictionary()["City"].stringValue();
        if (city.empty()) return self->failurePath();
        self->foundCity(cityWithoutSuffix(city));
    });
}

void QVKFindHosViewController::locationManagerDidFailWithError(pf::CLLocationManager&, const pf::NSError&) {
    // An error reported after the city is settled must not replace it with 北京.
    if (!cityKnown_) failurePath();
}

// The bar item is built on the first call only. Later calls, like the notification observer, just
// change the text, and the label keeps the frame measured for the first name.
void QVKFindHosViewController::makeCityItem(const std::string& city, bool located) {
    if (cityLabel_) {
        cityLabel_->setText(city);
        return;
    }
    pf::CGFloat W = screenWidth();
    double font = located ? 16 : 14;
    // Measured within half the screen's width. A result of 32 gives a located label 42 wide at x
    // 23, so the box around it becomes 65 wide.
    pf::CGFloat width = pf::TextMetrics::boundingSize(city, pf::UIFont::systemFontOfSize(font), {W / 2, 15}).width;
    cityLabel_ = located ? label(pf::CGRectMake(23, 0, width + 10, 20), city, 18, pf::UIColor::whiteColor())
                         : label(pf::CGRectMake(20, 1.5, width + 10, 15), city, 14, pf::UIColor::whiteColor());
    // The item holds the whole label, so the bar keeps the name on screen.
    auto box = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, pf::CGRectGetMaxX(cityLabel_->frame()), 18));
    auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, 15, 18));
    icon->setImage(pf::UIImage::imageNamed("location"));
    box->addSubview(icon);
    // Labels ignore touches by default, so without this the tap recognizer would never fire. The
    // icon has no recognizer; only the name opens the chooser.
    cityLabel_->setUserInteractionEnabled(true);
    cityLabel_->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "chooseCity", [this](const auto&) { openChooser(); })));
    box->addSubview(cityLabel_);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(box));
}

void QVKFindHosViewController::foundCity(const std::string& city) {
    cityKnown_ = true;
    makeCityItem(city, true);
    pf::NSUserDefaults::standardUserDefaults().setObject(Value(city), "city");
    locManager_->stopUpdatingLocation();
    // 北京 is sent as a province, the same way failurePath does it, and any other name as a city: 杭州
    // goes into cityName and leaves provinceName as it was.
    if (city.find("北京") != std::string::npos) provinceName = city;
    else cityName = city;
    // Has to come before sendList, which puts up its own status; the other way round would take
    // that one down.
    pf::ProgressHUD::dismiss();
    sendList();
}

// Reached when permission is denied, when the manager reports an error and when the geocoder finds
// no city. cityKnown_ is set although no city was found, so later reports do not start another
// lookup and 北京 stays until another place is chosen.
void QVKFindHosViewController::failurePath() {
    cityKnown_ = true;
    pf::ProgressHUD::dismiss();
    makeCityItem("北京", false);
    pf::NSUserDefaults::standardUserDefaults().setObject(Value("北京"), "city");
    provinceName = "北京";
    sendList();
    if (locManager_) locManager_->stopUpdatingLocation();
}

// Nothing is passed to the chooser and no result is awaited here; a new place comes in through the
// LocationNotification observer.
void QVKFindHosViewController::openChooser() {
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<QVKChooseCityViewController>(), true);
}

// ---- Requests

void QVKFindHosViewController::sendList() {
    // Stays up until the answer reaches afOperationAndObject.
    pf::ProgressHUD::showWithStatus("正在搜索", pf::ProgressHUDMaskType::Clear);
    AllMethod::postData(Value(), shared_from_this(), listURL(), AllMethod::GET, kList, Value(), true);
}

void QVKFindHosViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                    const Value&) {
    // Done before any of the returns below, so a refused or unusable answer does not leave the
    // status on screen.
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    // A refusal that brings a msg is shown and the present list stays. One without a msg goes on
    // to the check of data below.
    if (!successIsTrueInAnyCase(answer) && answer.containsKey("msg")) {
        AllMethod::showAltMsg(answer["msg"]);
        return;
    }
    if (!answer["data"].isDict()) return;
    if (tag == kList) {
        // Without a pageData array the list becomes empty instead of keeping the hospitals of the
        // previous query. The array is replaced before the reload, because the row count and the
        // cells are read from it.
        hosArray_ = answer["data"]["pageData"].isArray() ? answer["data"]["pageData"] : Value::array();
        table_->reloadData();
    } else if (tag == kDetail) {
        auto page = std::make_shared<QVKHosInfoViewController>();
        // Handed over before the push, so the page has its record when its view loads.
        page->setHosInfoDic(answer["data"]);
        if (auto nav = navigationController()) nav->pushViewController(page, true);
    }
}

// ---- List

std::int64_t QVKFindHosViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(hosArray_.count());
}

std::shared_ptr<pf::UITableViewCell> QVKFindHosViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<HospitalFinderCell>(
        tableView.dequeueReusableCellWithIdentifier(HospitalFinderCell::kIdentifier));
    if (!cell) cell = std::make_shared<HospitalFinderCell>();
    cell->fill(hosArray_[static_cast<std::size_t>(ip.row)]);
    return cell;
}

void QVKFindHosViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, false);
    Value hospital = hosArray_[static_cast<std::size_t>(ip.row)];
    // Optional, so it is checked first. The hospital page is not pushed here but when the kDetail
    // answer arrives; if that is refused, the user stays on the list.
    if (hospitalBlock) hospitalBlock(hospital);
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/hospitalSearch/getHospitalInfo/%@", restBase(), hospital["id"]), AllMethod::GET,
                        kDetail, Value(), true);
}

// ---- Search field

void QVKFindHosViewController::searchBarTextDidBeginEditing(pf::UISearchBar& bar) {
    bar.setShowsCancelButton(true, true);
}

void QVKFindHosViewController::searchBarSearchButtonClicked(pf::UISearchBar& bar) {
    // The word stays in the query state, so a place chosen afterwards is searched with it too,
    // until the field is searched or cancelled again.
    keyWord = bar.text();
    bar.resignFirstResponder();
    sendList();
}

// Cancel also searches: whatever text the bar still holds becomes the keyword, so an emptied bar
// lifts the narrowing and lists the whole place again.
void QVKFindHosViewController::searchBarCancelButtonClicked(pf::UISearchBar& bar) {
    bar.setShowsCancelButton(false, true);
    bar.resignFirstResponder();
    keyWord = bar.text();
    sendList();
}

}  // namespace qv
