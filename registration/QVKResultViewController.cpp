/*
 * Shows the result of a booking or a paid registration as a card with doctor, hospital and period,
 * and a button leading to the records. resultDic_ and isPay_ must be set before the view loads,
 * directly or through propertyTable(), because the labels are filled once and not refreshed. The
 * build steps depend on their order: buildHeadView() needs both the table and the card made before
 * it.
 */
#include "registration/QVKResultViewController.h"

#include <cmath>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "platform/ui/TextMetrics.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

// Lets the screen be filled by property name, each entry passing a Value to the matching setter.
// The table is built once, on first use, and shared by all instances.
const PropertyTable<QVKResultViewController>& QVKResultViewController::propertyTable() {
    static const PropertyTable<QVKResultViewController> table{
        {"resultDic", [](auto& s, const Value& v) { s.setResultDic(v); }},
        {"isPay", [](auto& s, const Value& v) { s.setIsPay(v.boolValue()); }},
    };
    return table;
}

void QVKResultViewController::viewDidLoad() {
    // Read before the build steps, as buildOrderView() prints it.
    hospitalName_ = textOrEmpty(HospitalContext::hospitalName());
    setTitle(isPay_ ? "挂号" : "预约");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    buildTableView();
    buildOrderView();
    buildHeadView();
}

void QVKResultViewController::buildTableView() {
    auto table = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight()),
                                                   pf::UITableViewStyle::Plain);
    table->setAccessibilityIdentifier("myTable");
    table->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    table->setBackgroundColor(RGB(239, 239, 247));
    table->setTableFooterView(std::make_shared<pf::UIView>());
    view()->addSubview(table);
    myTable_ = table;
}

void QVKResultViewController::buildOrderView() {
    pf::CGFloat W = screenWidth();
    orderView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 5, W, 320));
    orderView_->setBackgroundColor(pf::UIColor::whiteColor());
    orderView_->layer()->borderColor = RGB(216, 216, 216);
    orderView_->layer()->borderWidth = 0.5;

    auto label = [&](pf::CGRect frame, const std::string& text, double size) {
        auto l = std::make_shared<pf::UILabel>(frame);
        l->setText(text);
        l->setFont(AllMethod::getFontWithSize(size));
        orderView_->addSubview(l);
        return l;
    };
    // A key missing from the result gives an empty text, so its label stays blank and the layout
    // does not shift.
    auto field = [&](const char* key) { return textOrEmpty(resultDic_[key]); };

    auto icon = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("pay_success"));
    icon->setFrame(pf::CGRectMake(W / 5, 20, 40, 40));
    orderView_->addSubview(icon);
    label(pf::CGRectMake(W / 5 + 50, 20, W / 2, 40), isPay_ ? "付款成功" : "预约成功", 20);
    auto dotted = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("dotted_line"));
    dotted->setFrame(pf::CGRectMake(10, 75, W - 20, 1));
    orderView_->addSubview(dotted);
    label(pf::CGRectMake(20, 90, W - 40, 25), field("doctorName"), 18);
    label(pf::CGRectMake(20, 120, W - 40, 20), hospitalName_, 15);
    label(pf::CGRectMake(20, 145, W - 40, 20), field("doctorSessType"), 16);
    // The period: date, weekday, session, start "-" end, each its own label
    // as wide as its text, a little apart.
    constexpr pf::CGFloat kApart = 6;
    // Must match the size 14 passed to label() below, or the measured widths would not fit the
    // drawn text.
    const pf::UIFont periodFont = AllMethod::getFontWithSize(14);
    pf::CGFloat x = 20;
    for (const std::string& part : {field("scheduleDate"), field("weekDay"), field("sessionName"), field("startTime"),
                                    std::string("-"), field("endTime")}) {
        // Rounded up so the text is not cut short. A first part measuring 71.3 takes 72, and the
        // next starts at 20 + 72 + 6 = 98. An empty part still moves x on by kApart.
        const pf::CGFloat w = std::ceil(pf::TextMetrics::widthOfText(part, periodFont));
        label(pf::CGRectMake(x, 170, w, 20), part, 14);
        x += w + kApart;
    }

    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(W / 5, 230, 190, 40));
    button->setBackgroundColor(RGB(96, 145, 234));
    button->setTitle("查看挂号记录", pf::UIControlStateNormal);
    // The screen holds the card and the card holds the button, so a strong reference in the action
    // would form a cycle.
    auto weak = weakSelf<QVKResultViewController>();
    button->addTarget(
        nullptr, "gotoRecord:",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->gotoRecord();
        },
        pf::UIControlEventTouchUpInside);
    orderView_->addSubview(button);
}

void QVKResultViewController::buildHeadView() {
    // The head is as large as the screen and carries the card, so the table serves as a scrolling
    // container; no data source is set for rows.
    auto head = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight()));
    head->addSubview(orderView_);
    if (auto table = myTable()) table->setTableHeaderView(head);
}

void QVKResultViewController::gotoRecord() { pushScreenNamed(navigationController(), "QVKSearchRegViewController"); }

}  // namespace qv
