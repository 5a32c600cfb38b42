/*
 * Draws the four services of a doctor's record as one table row and passes taps on to a delegate.
 * The constructor does the whole job: it reads the record into a small table, draws the columns
 * from it, then lays clear buttons over them. The record is not kept, so a changed record needs a
 * new cell. The delegate gets the cell and the button, whose tag tells the column.
 */
#include "home/QVKAskHistory.h"

#include "core/Look.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {
// An empty dictionary counts as a service not offered, just like a missing one.
bool hasFields(const Value& v) { return v.isDict() && v.count() > 0; }
bool hasElements(const Value& v) { return v.isArray() && v.count() > 0; }
}  // namespace

bool QVKAskHistory::freeClinicOpen(const Value& record) {
    const Value& yizhen = record["yizhen"];
    Value id = yizhen["id"];
    // A missing `id` and a JSON null are different values, so both are tested. An open clinic with
    // `waiting_num` 0 still counts as closed.
    return !id.isNil() && !id.isNull() && yizhen["isopenclinic"].integerValue() == 1 &&
           yizhen["waiting_num"].integerValue() > 0;
}

QVKAskHistory::QVKAskHistory(const Value& record) : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {
    pf::CGFloat W = screenWidth(), column = W / 4, height = 89.5;
    struct Service {
        bool offered;
        const char *icon, *title;
        std::string price, absentPrice;
    };
    const Value &tuwen = record["tuwen"], &phone = record["phonezx"], &video = record["videozx"];
    Service services[4] = {
        {hasFields(tuwen), "图文", "图文咨询", pf::format("¥%@/次", tuwen["service_cost"]), "¥0/次"},
        {hasElements(phone), "电话", "电话咨询", pf::format("¥%@/次", phone[0]["service_cost"]), "￥0/次"},
        {hasElements(video), "视频", "视频咨询", pf::format("¥%@/次", video[0]["service_cost"]), "￥0/次"},
        {hasElements(record["yuyue"]), "加号", "预约加号", "", ""},
    };
    bool freeClinic = freeClinicOpen(record);

    for (int k = 0; k < 4; ++k) {
        const Service& s = services[k];
        // Boxes step by the column plus half a point, which leaves room for the separator: on a
        // width of 320 they start at 0, 80.5, 161 and 241.5.
        auto box = std::make_shared<pf::UIView>(pf::CGRectMake(k * (column + 0.5), 0, column, height));
        box->setBackgroundColor(pf::UIColor::whiteColor());
        if (k == 0) box->setTag(10001);
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake((column - 29) / 2, 12.5, 29, 29));
        // The picture of an offered service has the same name with a 1 added, such as "图文1".
        icon->setImage(pf::UIImage::imageNamed(s.offered ? pf::format("%@1", s.icon) : s.icon));
        box->addSubview(icon);
        auto title = label(pf::CGRectMake(0, 12.5 + 29 + 8, column, 12), s.title, 12, grey(140));
        title->setTextAlignment(pf::NSTextAlignment::Center);
        box->addSubview(title);
        auto price = label(pf::CGRectMake(0, pf::CGRectGetMaxY(title->frame()) + 4.5, column, 10),
                           s.offered ? s.price : s.absentPrice, 10, s.offered ? grey(65) : grey(140));
        price->setTextAlignment(pf::NSTextAlignment::Center);
        box->addSubview(price);
        if (k == 0 && freeClinic) {
            auto badge = label(pf::CGRectMake(column - 30, 5, 20, 11), "义诊", 8, pf::UIColor::whiteColor());
            badge->setTag(9999);
            badge->setBackgroundColor(RGB(247, 108, 108));
            badge->setTextAlignment(pf::NSTextAlignment::Center);
            box->addSubview(badge);
        }
        contentView()->addSubview(box);
        auto separator = std::make_shared<pf::UIView>(pf::CGRectMake(pf::CGRectGetMaxX(box->frame()), 0, 0.5, height));
        separator->setBackgroundColor(grey(201));
        contentView()->addSubview(separator);
    }
    // The buttons are added after all the boxes, so they lie on top and take the touches.
    for (int i = 0; i < 4; ++i) {
        auto button = pf::UIButton::buttonWithType(pf::UIButtonType::System);
        button->setFrame(pf::CGRectMake(i * column, 0, column, height));
        button->setBackgroundColor(pf::UIColor::clearColor());
        button->setTag(11 + i);
        button->setAccessibilityLabel(services[i].title);
        // An open free clinic enables the first column even when the picture service itself is not
        // offered.
        button->setEnabled(services[i].offered || (i == 0 && freeClinic));
        // The button owns this handler, so a strong pointer to the button inside it would keep
        // both alive for good. A tap does nothing once the delegate is gone.
        std::weak_ptr<pf::UIButton> weak = button;
        button->addTarget(pf::action(*this, "modelClick:",
                                     [this, weak](const auto&) {
                                         auto b = weak.lock();
                                         if (auto d = delegate_.lock(); d && b) d->modelClick(*this, b);
                                     }),
                          pf::UIControlEventTouchUpInside);
        contentView()->addSubview(button);
    }
}

}  // namespace qv
