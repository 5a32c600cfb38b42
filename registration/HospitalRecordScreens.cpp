/*
 * Builds the shared pieces of the record screens: tables with a label for the empty state,
 * catalogue calls with their failure texts, and the date search bar. A call starts from its
 * catalogue row in recordCall, receives the screen's own handlers, and is then wrapped by
 * tellEmptyList so that each outcome also sets the empty label. That order matters, because
 * wrapping takes over the handlers present at that moment.
 */
#include "registration/HospitalRecordScreens.h"

#include "core/Look.h"
#include "platform/ui/kit/EmptyDataSet.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalCatalogue.h"

namespace qv {

std::shared_ptr<pf::UILabel> tableEmptyLabel(const std::string& text, const pf::UIFont& font, pf::UIColor color) {
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, screenWidth(), 100));
    label->setText(text);
    label->setTextAlignment(pf::NSTextAlignment::Center);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

void setTableEmptyView(pf::UITableView& table, std::shared_ptr<pf::UIView> view, bool emptyFooter) {
    table.setEmptyDataSet(std::make_shared<pf::EmptyDataSet>(std::move(view)));
    if (emptyFooter) table.setTableFooterView(std::make_shared<pf::UIView>());
}

// The row is looked up at once, so a code and sender pair that the catalogue lacks throws here,
// before a call exists. The handler copies the failure text because it runs after this function
// has returned.
HospitalCall recordCall(const std::string& code, const std::string& sender, const std::string& label,
                        const std::string& failure, pf::Value given) {
    HospitalCall call = HospitalCall::ofRow(HospitalCatalogue::row(code, sender), std::move(given));
    call.label = label;
    call.unreadable = HospitalCall::errorText(failure);
    call.noAnswer = [failure](const std::string&) { pf::ProgressHUD::showErrorWithStatus(failure); };
    return call;
}

std::shared_ptr<pf::UITableView> filledTable(pf::UIView& host, pf::UITableViewStyle style) {
    auto table = std::make_shared<pf::UITableView>(host.bounds(), style);
    table->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    host.addSubview(table);
    return table;
}

// The handler holds `into` by reference, so the owner must keep it alive until the call is
// finished. Records are appended without clearing: 3 held and 2 received make 5, so a fresh load
// needs an emptied list.
HospitalCall diagnosesCall(const std::string& sender, pf::Value& into, const std::shared_ptr<pf::UITableView>& table,
                           const std::shared_ptr<pf::UILabel>& emptyLabel) {
    HospitalCall call = recordCall("20701", sender, "_LOAD_DATA_LIST", "信息获取失败");
    call.status = "正在获取信息...";
    call.refused = HospitalCall::errorDesc();
    call.succeeded = [&into, table](const HospitalAnswer&, const pf::Value& records) {
        for (const pf::Value& r : records.arrayValue()) into.addObject(r);
        if (into.count() > 0) table->reloadData();
    };
    // Must follow the assignments above; a handler set afterwards would replace its wrapper and
    // leave the label unchanged for that outcome.
    tellEmptyList(call, emptyLabel, "没有查询到数据", "信息获取失败");
    return call;
}

void tellEmptyList(HospitalCall& call, const std::shared_ptr<pf::UILabel>& label, const std::string& noData,
                   const std::string& failure) {
    label->setText("");
    auto say = [weak = std::weak_ptr<pf::UILabel>(label)](const std::string& text) {
        if (auto l = weak.lock()) l->setText(text);
    };
    // The old handler is moved into the capture before the assignment, so the wrapper calls the
    // original and not itself. The text is set first, ready for a reload done by that handler.
    call.succeeded = [say, noData, then = std::move(call.succeeded)](const HospitalAnswer& a, const pf::Value& r) {
        say(noData);
        if (then) then(a, r);
    };
    auto presentation = [say](const std::string& text, HospitalCall::Presentation then) {
        return [say, text, then = std::move(then)](const HospitalAnswer* a, const std::string& problem) {
            say(text);
            if (then) then(a, problem);
        };
    };
    call.refused = presentation(noData, std::move(call.refused));
    call.unreadable = presentation(failure, std::move(call.unreadable));
    // Set, the handler stands in for the call's standard alert: it keeps it.
    call.noAnswer = [say, failure, then = std::move(call.noAnswer),
                     alert = call.alertNoAnswer](const std::string& why) {
        say(failure);
        // The call's own handler takes precedence. The standard alert is the substitute only if
        // there was none and alertNoAnswer was set when the call was wrapped.
        if (then) then(why);
        else if (alert) HospitalCall::alertWhy()(why);
    };
}

namespace {
std::shared_ptr<pf::UIButton> dateButton(pf::CGFloat x, pf::CGFloat w) {
    auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    b->setFrame(pf::CGRectMake(x, 10, w, 36));
    b->setBackgroundColor(pf::UIColor::whiteColor());
    b->setTitleColor(grey(74), pf::UIControlStateNormal);
    b->layer()->borderColor = RGB(216, 216, 216);
    b->layer()->borderWidth = 0.5;
    return b;
}
}  // namespace

DateSearchBar::DateSearchBar(const std::shared_ptr<pf::UIView>& host) {
    const pf::CGFloat W = screenWidth();
    // 40 is four gaps of 10 and 70 the search button. At a width of 320 each date button gets 105:
    // start spans 10 to 115, end 125 to 230, search 240 to 310.
    const pf::CGFloat w = (W - 40 - 70) / 2;
    auto start = dateButton(10, w), end = dateButton(20 + w, w);
    search = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    search->setFrame(pf::CGRectMake(W - 80, 10, 70, 36));
    search->setTitle("查询", pf::UIControlStateNormal);
    search->setBackgroundColor(appBlue());
    for (auto& b : {start, end, search}) host->addSubview(b);
    dates = std::make_unique<DateRangePicker>(host, start, end);
}

}  // namespace qv
