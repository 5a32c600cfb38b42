/*
 * Lays out one record as a fixed card and offers at most one action on it. viewDidLoad builds
 * everything from dicData_ and dicFlag_, so both must be set before the view loads; the flag
 * selects payment (0), refund (1) or cancellation (2). Payment goes straight to the delegate,
 * while the other two first raise an alert and share one callback, told apart by isApp_. After the
 * delegate has been told, the screen pops itself. showAction may run again at a payment notice to
 * refresh the button.
 */
#include "registration/QVKOrderDetailViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/DateText.h"
#include "core/Look.h"
#include "core/PaymentConfirmation.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/UIViewHelpers.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalScreens.h"
#include "registration/RecordRequests.h"

namespace qv {

using pf::Value;

// Whether admitDate is present decides alone: a record without it gets the placeholder even if it
// has a session and a time range.
std::string QVKOrderDetailViewController::visitTime(const Value& record) {
    if (!record.containsKey("admitDate")) return "暂无就诊时间";
    return pf::format("%@ %@ %@", dateText(record["admitDate"]), record["sessionName"], record["admitTimeRange"]);
}

void QVKOrderDetailViewController::viewDidLoad() {
    // A wallet's word about the locked number's payment: the button says it.
    PaymentConfirmation::watch(*this, [weak = weakSelf<QVKOrderDetailViewController>()] {
        // The weak pointer keeps the watcher from holding the screen alive. A notice that comes
        // when there is no button does no harm, as showAction then returns at once.
        if (auto self = weak.lock()) self->showAction();
    });
    setTitle("详情");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    pf::CGFloat W = screenWidth(), H = screenHeight();
    // The table is given no data source. It is the scrolling ground for its header view, which
    // carries the card, the two notes and the button.
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H));
    myTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    myTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    myTableView_->setBackgroundColor(RGB(239, 239, 247));
    view()->addSubview(myTableView_);

    pf::UIColor dark = grey(74), red = RGB(251, 86, 106);
    auto orderView = std::make_shared<pf::UIView>(pf::CGRectMake(0, 5, W, 175));
    orderView->setBackgroundColor(pf::UIColor::whiteColor());
    orderView->setClipsToBounds(true);
    pf::UIView_Helpers::setBorder(*orderView, grey(216), 0.5);
    pf::CGFloat y = 10;
    // Adds one row and moves y on, the gap before the label and its height after. From y = 10 the
    // four calls put labels at 10, 45, 68 and 91 and leave y at 109, so the dotted line falls at
    // 119 and the price row at 134.
    auto line = [&](const std::string& text, double size, pf::CGFloat gap, pf::CGFloat h) {
        y += gap;
        auto l = std::make_shared<pf::UILabel>(pf::CGRectMake(10, y, W - 20, h));
        l->setText(text);
        l->setTextColor(dark);
        l->setFont(AllMethod::getFontWithSize(size));
        orderView->addSubview(l);
        y += h;
    };
    line(textOrEmpty(dicData_["doctorName"]), 18, 0, 20);
    line(textOrEmpty(HospitalContext::hospitalName()), 16, 15, 18);
    line(textOrEmpty(dicData_["doctorSessType"]), 16, 5, 18);
    line(visitTime(dicData_), 16, 5, 18);
    y += 10;
    auto dots = std::make_shared<pf::UIImageView>(pf::CGRectMake(5, y, W, 0.5));
    dots->setImage(pf::UIImage::imageNamed("dotted_line"));
    orderView->addSubview(dots);
    y += 15;
    auto price = std::make_shared<pf::UILabel>(pf::CGRectMake(10, y, 40, 22));
    price->setText("价格");
    price->setTextColor(red);
    price->setFont(AllMethod::getFontWithSize(18));
    price->sizeToFit();
    orderView->addSubview(price);
    // sizeToFit has changed the caption's width and height, so the icon and the fee start from its
    // real right edge and are aligned to its centre instead of to y. The fee's width, W - px - 28
    // from px + 18, ends it 10 short of the right edge.
    pf::CGFloat px = 10 + price->frame().size.width + 5;
    auto money = std::make_shared<pf::UIImageView>(pf::CGRectMake(px, 0, 8, 8));
    money->setImage(pf::UIImage::imageNamed("money"));
    money->setCenter(pf::CGPointMake(px + 4, price->center().y));
    orderView->addSubview(money);
    auto fee = std::make_shared<pf::UILabel>(pf::CGRectMake(px + 18, y, W - px - 28, 22));
    // feeSum wins whenever the key is present, whatever it holds; Fee is read when the key is
    // absent.
    fee->setText(feeText(dicData_.containsKey("feeSum") ? dicData_["feeSum"] : dicData_["Fee"]));
    fee->setTextColor(red);
    fee->setFont(AllMethod::getFontWithSize(18));
    fee->setCenter(pf::CGPointMake(fee->center().x, price->center().y));
    orderView->addSubview(fee);

    auto head = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, H));
    head->addSubview(orderView);
    for (int i = 0; i < 2; ++i) {
        pf::CGFloat x = i == 0 ? 40 : W / 2 + 40;
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(x, 199, 12, 12));
        icon->setImage(pf::UIImage::imageNamed("prompt"));
        head->addSubview(icon);
        auto note = std::make_shared<pf::UILabel>(pf::CGRectMake(x + 17, 194, 110, 22));
        note->setText(i == 0 ? "支持在线退款" : "支持取消预约");
        note->setTextColor(grey(181));
        note->setFont(AllMethod::getFontWithSize(14));
        head->addSubview(note);
    }
    // No payment or refund over a fee that does not read, no refund of a
    // registration that names no registerId, and no change of a record whose
    // dates do not read.
    bool shown = RecordRequests::datesRead(dicData_) &&
                 ((dicFlag_ == 0 && moneyButtonLive(RecordRequests::recordFee(dicData_))) ||
                  (dicFlag_ == 1 && RecordRequests::refundable(dicData_)) ||
                  (dicFlag_ == 2 && dicData_["appStatusCode"] == "I"));
    // Without a permitted action actionButton_ stays null, which showAction checks for. Since a
    // flag other than 0, 1 or 2 gets no button, showAction's index into its three titles stays in
    // range as long as the flag is not changed after loading.
    if (shown) {
        actionButton_ = std::make_shared<pf::UIButton>(pf::CGRectMake((W - 190) / 2, 240, 190, 40));
        actionButton_->layer()->cornerRadius = 6.6;
        actionButton_->setClipsToBounds(true);
        showAction();
        actionButton_->addTarget(pf::action(*this, "action:",
                                            [this](const auto&) {
                                                dicFlag_ == 0 ? gotoPay() : dicFlag_ == 1 ? backPay() : backApp();
                                            }),
                                 pf::UIControlEventTouchUpInside);
        head->addSubview(actionButton_);
    }
    myTableView_->setTableHeaderView(head);
}

// Safe to repeat, because title, colour and enabled state are all set anew on each run. Confirming
// can be true for flag 0 alone, so a refund or cancellation button keeps its own title and stays
// enabled.
void QVKOrderDetailViewController::showAction() {
    if (!actionButton_) return;
    const char* titles[] = {"立即付款", "申请退款", "取消预约"};
    // A locked number whose payment is being confirmed is not offered for
    // payment again: the button says why, and takes no tap.
    const bool confirming =
        dicFlag_ == 0 && PaymentConfirmation::isPending(RecordRequests::tradeBill(dicData_["HISTradeNo"]));
    actionButton_->setTitle(std::string(confirming ? PaymentConfirmation::kPending : titles[dicFlag_]),
                            pf::UIControlStateNormal);
    actionButton_->setBackgroundColor(confirming ? grey(163) : dicFlag_ == 0 ? RGB(60, 123, 218) : RGB(251, 86, 106));
    actionButton_->setEnabled(!confirming);
}

void QVKOrderDetailViewController::close() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Asks nothing first, unlike a refund or a cancellation. The delegate gets dicData_ by reference,
// so it is called before the pop can let go of this screen.
void QVKOrderDetailViewController::gotoPay() {
    if (delegate_) delegate_->gotoPayEvent(dicData_);
    close();
}

void QVKOrderDetailViewController::backPay() {
    // Must be set before the alert is shown: both alerts answer to the same callback, which has no
    // other way to tell a refund from a cancellation.
    isApp_ = false;
    std::make_shared<pf::UIAlertView>("提示", "是否要申请退款", self<QVKOrderDetailViewController>(), "否",
                                      std::vector<std::string>{"是"})
        ->show();
}

void QVKOrderDetailViewController::backApp() {
    isApp_ = true;
    std::make_shared<pf::UIAlertView>("提示", "是否要取消预约", self<QVKOrderDetailViewController>(), "否",
                                      std::vector<std::string>{"是"})
        ->show();
}

void QVKOrderDetailViewController::alertViewClickedButtonAtIndex(pf::UIAlertView&, std::int64_t buttonIndex) {
    // Index 0 is "否", the cancel button, and 1 is "是". Anything but 1 leaves the screen open and
    // the record untouched.
    if (buttonIndex != 1) return;
    if (delegate_) isApp_ ? delegate_->backAppEvent(dicData_) : delegate_->backPayEvent(dicData_);
    close();
}

}  // namespace qv
