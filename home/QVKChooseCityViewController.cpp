/*
 * Lets the user choose a province and then a city from two tables side by side, and broadcasts the
 * choice. One controller serves both tables, so the table methods compare their argument with
 * `left_` to tell them apart. Tapping a province stores its name and id and asks for its cities; a
 * city tapped later is combined with that stored province. Both tables have a fixed first row, so
 * row n stands for element n - 1 of its list. A final choice leaves through `post`.
 */
#include "home/QVKChooseCityViewController.h"

#include "core/AllMethod.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "home/DoctorQuery.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace qv {

using namespace textkit;
using pf::Value;

void QVKChooseCityViewController::viewDidLoad() {
    setTitle("选择城市");
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "dismissView", [this](const auto&) {
            if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        })));
    pf::CGFloat W = screenWidth(), H = screenHeight();
    left_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, 114.5, H - 64), pf::UITableViewStyle::Plain);
    right_ =
        std::make_shared<pf::UITableView>(pf::CGRectMake(114.5, 0, W - 114.5, H - 64), pf::UITableViewStyle::Plain);
    for (const auto& t : {left_, right_}) {
        t->setDataSource(self<QVKChooseCityViewController>());
        t->setDelegate(self<QVKChooseCityViewController>());
        view()->addSubview(t);
    }
    left_->setBackgroundColor(grey(240));
    // Sent last, when both tables exist, because the answer is shown by reloading them.
    AllMethod::postData(Value(), shared_from_this(), provinceListURL(), AllMethod::GET, kProvinces, Value(), true);
}

std::int64_t QVKChooseCityViewController::tableViewNumberOfRowsInSection(pf::UITableView& t, std::int64_t) {
    // The extra one is the fixed first row, so a table with an empty list still shows a single
    // row.
    return static_cast<std::int64_t>((&t == left_.get() ? provinceArray_ : cityArray_).count()) + 1;
}

std::shared_ptr<pf::UITableViewCell> QVKChooseCityViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& t, const pf::NSIndexPath& ip) {
    auto n = static_cast<std::size_t>(ip.row);
    if (&t == left_.get()) {
        auto cell = t.dequeueReusableCellWithIdentifier("province");
        std::shared_ptr<pf::UILabel> text;
        if (!cell) {
            cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "province");
            text = label(pf::CGRectMake(0, 0, 114.5, 31), "", 12, grey(0));
            text->setTextAlignment(pf::NSTextAlignment::Center);
            text->setTag(10);
            cell->contentView()->addSubview(text);
        } else {
            // A reused cell carries its label from the first time, found again by tag 10.
            text = std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(10));
        }
        text->setText(n == 0 ? std::string("全国") : textOf(provinceArray_[n - 1]["provinceDesc"]));
        // The colours are set on each pass for both cases, because a reused cell may come from a
        // row in the other state.
        bool selected = ip.row == RowOftableView1_;
        text->setBackgroundColor(selected ? pf::UIColor::whiteColor() : grey(240));
        cell->setBackgroundColor(selected ? pf::UIColor::whiteColor() : grey(240));
        return cell;
    }
    auto cell = t.dequeueReusableCellWithIdentifier("city");
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "city");
    cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(12));
    cell->textLabel()->setText(n == 0 ? std::string("全部") : textOf(cityArray_[n - 1]["cityDesc"]));
    return cell;
}

void QVKChooseCityViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& t, const pf::NSIndexPath& ip) {
    auto n = static_cast<std::size_t>(ip.row);
    if (&t == left_.get()) {
        // A province does not close the screen. Its row, name and id are kept for the city choice
        // that follows, and the highlight moves when the city answer reloads the left table. Row
        // 3, for example, reads `provinceArray_[2]`.
        if (n >= 1) {
            RowOftableView1_ = static_cast<std::int32_t>(n);
            const Value& province = provinceArray_[n - 1];
            provinceName = textOf(province["provinceDesc"]);
            provinceId = textOf(province["id"]);
            pf::ProgressHUD::showWithStatus("加载中...", pf::ProgressHUDMaskType::Clear);
            AllMethod::postData(Value(), shared_from_this(), cityListURL(province["id"]), AllMethod::GET, kCities,
                                Value(), true);
            return;
        }
        // The first row means the whole country: the ids and names are empty texts and only
        // `cityLabel` has words to show.
        return post(Value::dict(
            {{"provinceId", ""}, {"cityId", ""}, {"provinceName", ""}, {"cityName", ""}, {"cityLabel", "全国"}}));
    }
    t.deselectRowAtIndexPath(ip, true);
    if (n == 0) {
        // With no cities listed, as before a province is tapped, the first row stands for the
        // whole country. Otherwise it stands for the whole stored province: the city fields stay
        // empty and the province's name serves as the label.
        if (cityArray_.count() == 0)
            return post(Value::dict(
                {{"provinceId", ""}, {"cityId", ""}, {"provinceName", ""}, {"cityName", ""}, {"cityLabel", "全国"}}));
        return post(Value::dict({{"provinceId", provinceId},
                                 {"cityId", ""},
                                 {"provinceName", provinceName},
                                 {"cityName", ""},
                                 {"cityLabel", provinceName}}));
    }
    const Value& city = cityArray_[n - 1];
    cityId = textOf(city["id"]);
    cityName = textOf(city["cityDesc"]);
    post(Value::dict({{"provinceId", provinceId},
                      {"cityId", cityId},
                      {"provinceName", provinceName},
                      {"cityName", cityName},
                      {"cityLabel", cityName}}));
}

// Sends the choice first and goes back afterwards, so the notification goes out while this screen
// is still in place. Callers pass all five entries, with empty texts where nothing is chosen.
void QVKChooseCityViewController::post(const Value& userInfo) {
    pf::NSNotificationCenter::defaultCenter().postNotificationName("LocationNotification", Value(shared_from_this()),
                                                                   userInfo);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKChooseCityViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                       const Value&) {
    // Comes before the success test, so the loading display put up by a province tap also goes
    // away when the answer is a refusal.
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(data);
    if (!successIsTrueInAnyCase(answer)) return;
    // Anything but an array is taken as an empty list, which leaves just the fixed row in the
    // table.
    Value list = answer["data"].isArray() ? answer["data"] : Value::array();
    if (tag == kProvinces) {
        provinceArray_ = list;
        left_->reloadData();
    } else if (tag == kCities) {
        cityArray_ = list;
        // The left table is drawn again too, since the highlighted row has changed with the
        // province.
        left_->reloadData();
        right_->reloadData();
    }
}

}  // namespace qv
