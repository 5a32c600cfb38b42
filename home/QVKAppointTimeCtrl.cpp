/*
 * Loads one doctor's clinic times into a two-section table and hands the tapped time to the rest
 * of the program as a notification. The doctor's record has to be set before the view loads,
 * because the request address is built from its `doctor_id`. The answer replaces `appointArry_`
 * and reloads the table. The row count, the cells and the tap handler index that one array by row
 * number, so a change to it has to come with a reload.
 */
#include "home/QVKAppointTimeCtrl.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "widgets/DoctorSummaryRow.h"

namespace qv {

using namespace textkit;
using pf::Value;

const PropertyTable<QVKAppointTimeCtrl>& QVKAppointTimeCtrl::propertyTable() {
    static const PropertyTable<QVKAppointTimeCtrl> table{
        {"curItemDic", [](auto& s, const Value& v) { s.setCurItemDic(v); }},
    };
    return table;
}

void QVKAppointTimeCtrl::viewDidLoad() {
    setTitle("选择门诊时间");
    setDoctorScreenBarItems(*this);
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTableView_->setDelegate(self<QVKAppointTimeCtrl>());
    myTableView_->setDataSource(self<QVKAppointTimeCtrl>());
    view()->addSubview(myTableView_);
    AllMethod::postData(
        Value(), shared_from_this(),
        pf::format("%@/doctorService/getAppTimeList/%@", restBase(), textOf(dicItem_["doctor"]["doctor_id"])),
        AllMethod::GET, kTimes, Value(), true);
}

void QVKAppointTimeCtrl::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& text, long, const Value&) {
    pf::ProgressHUD::dismiss();
    Value answer = pf::parseJSON(text);
    // An answer without `data` or without success leaves the rows as they are; the progress
    // display is already gone by then. Data that is present but not an array becomes an empty
    // list, so the row methods still have an array to count.
    if (answer["data"].isNil() || !successIsTrue(answer)) return;
    appointArry_ = answer["data"].isArray() ? answer["data"] : Value::array();
    myTableView_->reloadData();
}

std::string QVKAppointTimeCtrl::kindName(const Value& code) {
    static const char* names[] = {"普通门诊", "专家门诊", "特需门诊", "专科门诊", "会诊中心", "夜间会诊"};
    std::string c = textOf(code);
    // The length test comes first, so an empty code never reaches `c[0]` and "10" is not read as
    // "1". The digit is then the index: "3" gives "专科门诊", while "6" falls through to "其他门诊".
    if (c.size() == 1 && c[0] >= '0' && c[0] <= '5') return names[c[0] - '0'];
    return "其他门诊";
}

std::int64_t QVKAppointTimeCtrl::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    // The summary row is there from the start; the times section has no rows until an answer
    // brings some.
    return section == 0 ? 1 : static_cast<std::int64_t>(appointArry_.count());
}

std::shared_ptr<pf::UITableViewCell> QVKAppointTimeCtrl::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                        const pf::NSIndexPath& ip) {
    if (ip.section == 0) return doctorSummaryRow(tableView, dicItem_);
    // A reused cell already has its four labels, so they are built only for a new one. The texts
    // are set on both paths below, so no row keeps the words of another.
    auto cell = tableView.dequeueReusableCellWithIdentifier("cells");
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Subtitle, "cells");
        pf::UIColor blue = appBlue();
        auto date = std::make_shared<pf::UILabel>(pf::CGRectMake(15, 12.5, 100, 15));
        date->setTextColor(grey(65));
        date->setFont(AllMethod::getFontWithSize(12));
        date->setTag(101);
        // Each label starts from the right edge of the one before: the date ends at 115, the time
        // runs from 125 to 156, the kind from 168 to 218, and the place starts at 230. A wider
        // label therefore moves those after it.
        auto time = std::make_shared<pf::UILabel>(pf::CGRectMake(pf::CGRectGetMaxX(date->frame()) + 10, 12.5, 31, 15));
        time->setTextColor(RGB(98, 188, 121));
        time->setFont(AllMethod::getFontWithSize(10));
        time->setTextAlignment(pf::NSTextAlignment::Center);
        time->layer()->borderWidth = 0.5;
        time->layer()->borderColor = standardGrey();
        time->setClipsToBounds(true);
        time->setTag(102);
        auto kind = std::make_shared<pf::UILabel>(pf::CGRectMake(pf::CGRectGetMaxX(time->frame()) + 12, 12.5, 50, 15));
        kind->setTextColor(blue);
        kind->setFont(AllMethod::getFontWithSize(12));
        kind->setTag(103);
        auto place = std::make_shared<pf::UILabel>(pf::CGRectMake(pf::CGRectGetMaxX(kind->frame()) + 12, 12.5, 50, 15));
        place->setTextColor(blue);
        place->setFont(AllMethod::getFontWithSize(12));
        place->setTag(104);
        for (const auto& v : {date, time, kind, place}) cell->contentView()->addSubview(v);
    }
    Value record = appointArry_[static_cast<std::size_t>(ip.row)];
    // Finds a label by its tag, so the numbers used here must stay the same as those set when the
    // cell was built.
    auto text = [&](int tag, const std::string& s) {
        std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(tag))->setText(s);
    };
    text(101, textOf(record["schedule_date"]));
    text(102, textOf(record["schedule_time"]));
    text(103, kindName(record["schedule_type"]));
    text(104, textOf(record["schedule_place"]));
    return cell;
}

void QVKAppointTimeCtrl::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section != 1) return;
    Value record = appointArry_[static_cast<std::size_t>(ip.row)];
    Value info = Value::dict();
    for (const char* key : {"schedule_date", "schedule_time", "schedule_place", "sid"})
        info.setObject(textOf(record[key]), key);
    // Holds the chooser until the end of the method, since the pop can drop the navigation stack's
    // own reference to it.
    auto keep = shared_from_this();
    pf::NSNotificationCenter::defaultCenter().postNotificationName(kAppointTimeNotification, keep, info);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
