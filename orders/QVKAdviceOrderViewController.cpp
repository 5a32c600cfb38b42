/*
 * Shows one consultation order and lets the user pay it, ask for a refund or go on to rate it. The
 * pay record is read first, as it brings the cost, the coin balance and the order number by which
 * the detail is then fetched; the detail fills the rows and decides what the bottom bar offers.
 * Paying posts the split, receives a bill id, then opens the wallet sheet or, with nothing left to
 * pay, confirms the bill directly. After a wallet reports success, PaymentConfirmation takes over,
 * and paidHere_ with the pending state keeps the same payment from being offered twice.
 */
#include "orders/QVKAdviceOrderViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/PaymentConfirmation.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/UnsureChange.h"
#include "orders/ConsultPayment.h"
#include "orders/OrderLists.h"
#include "orders/QVKFavourableViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/TextMetrics.h"
#include "widgets/CNImageCollectionView.h"
#include "widgets/OrderViews.h"

namespace qv {

using pf::Value;

namespace {

constexpr std::int64_t kLeftTag = 10001, kRightTag = 10002, kLineTag = 20001, kGridTag = 20002;
constexpr std::int64_t kCoinLabelTag = 40002, kBalanceTag = 40003, kToggleTag = 40004;
constexpr std::int64_t kTitleTag = 30001, kAmountTag = 30002, kButtonTag = 30003;
constexpr pf::CGFloat kRowHeight = 40, kBarHeight = 65.5;

// A value that is not a string, such as a number or null, gives the empty text, not its digits;
// codes and ids go through orderText instead.
std::string textOf(const Value& v) { return v.isString() ? v.str() : std::string(); }

pf::UIFont valueFont() { return pf::UIFont::systemFontOfSize(17); }

// Decides whether the table has its second section, with the coin switch and the discount chooser.
// isContailCost_ opens it whatever the status is.
bool showsDiscounts(const std::string& payStatus, bool contailCost) {
    return payStatus == "0" || payStatus == "14" || contailCost;
}

}  // namespace

// The values an opening screen may set by name. payStatus is turned into text on the way in
// because the code compares it with texts such as "0"; it holds only until takeDetail replaces it
// with the status of the loaded detail.
const PropertyTable<QVKAdviceOrderViewController>& QVKAdviceOrderViewController::propertyTable() {
    using S = QVKAdviceOrderViewController;
    // Built on first use and then shared by all instances, since it holds member pointers and
    // functions but no screen's values.
    static const PropertyTable<S> table{
        {"orderId", &S::orderId_},
        {"orderNo", &S::orderNo_},
        {"doctorName", &S::doctorName_},
        {"adviceType", &S::adviceType_},
        {"payStatus", [](S& s, const Value& v) { s.payStatus_ = orderText(v); },
         [](const S& s) { return Value(s.payStatus_); }},
        {"isContailCost", [](S& s, const Value& v) { s.isContailCost_ = v.boolValue(); },
         [](const S& s) { return Value(s.isContailCost_); }},
        {"titleName", &S::titleName_},
        {"desc_sub", &S::descSub_},
        {"hos_name", &S::hosName_},
    };
    return table;
}

// Must name the same selectors that performSelector handles itself: a caller that asks here first
// would otherwise never send confirmPayment.
bool QVKAdviceOrderViewController::respondsToSelector(std::string_view selector) const {
    return selector == "confirmPayment" || pf::UIViewController::respondsToSelector(selector);
}

Value QVKAdviceOrderViewController::performSelector(std::string_view selector, const std::vector<Value>& args) {
    if (selector == "confirmPayment") {
        // The application delegate, after WeChat Pay said the user paid.
        confirmPayment();
        return {};
    }
    return pf::UIViewController::performSelector(selector, args);
}

// The first request goes out before the table and the bar are built. takeDetail uses tableView_
// without testing it, so the answer has to arrive after this method has finished.
void QVKAdviceOrderViewController::viewDidLoad() {
    // A wallet's word about the order's payment: the order is read again.
    PaymentConfirmation::watch(*this, [weak = weakSelf<QVKAdviceOrderViewController>()] {
        if (auto self = weak.lock()) self->loadOrderPayDetail();
    });
    setTitle("订单详情");
    view()->setBackgroundColor(grey(240));
    // Goes straight to the root of the navigation stack, so the screens passed on the way here are
    // dropped rather than shown again.
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "Rectangle 180 + Rectangle 181(1)", "返回", pf::action(*this, "backAction", [this](const auto&) {
            if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(false);
        })));
    // Empty dictionaries rather than nil, so that lookups made before the first answer, such as
    // the status, work on a dictionary; the answer handlers fall back to the same.
    orderDetailInfo_ = Value::dict();
    orderPayInfo_ = Value::dict();
    loadOrderPayDetail();

    pf::CGFloat W = screenWidth(), H = screenHeight();
    tableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 64));
    tableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(grey(240));
    tableView_->setDataSource(self<QVKAdviceOrderViewController>());
    tableView_->setDelegate(self<QVKAdviceOrderViewController>());
    // The table runs on beneath the bottom bar. This empty footer, 150 high against the bar's
    // 65.5, lets the last row scroll clear of it.
    tableView_->setTableFooterView(std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 150)));
    view()->addSubview(tableView_);

    // The bar's lower edge meets the table's: on a screen 667 high the table ends at 603 and the
    // bar starts at 537.5.
    bottomView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, H - 64 - kBarHeight, W, kBarHeight));
    bottomView_->setBackgroundColor(pf::UIColor::whiteColor());
    bottomView_->layer()->borderColor = grey(200);
    bottomView_->layer()->borderWidth = 0.5;
    titleLabel_ = orderLabel(pf::CGRectMake(15, 10, 100, 22), "", 17, grey(51), pf::NSTextAlignment::Left, true);
    titleLabel_->setTag(kTitleTag);
    amountLabel_ = orderLabel(pf::CGRectMake(15, 34, 150, 20), "", 14, RGB(246, 60, 88));
    amountLabel_->setTag(kAmountTag);
    // Paying, settling and asking for a refund take one tap until answered.
    payButton_ = orderButton(pf::CGRectMake(W - 100, 0, 100, kBarHeight), "", kButtonTag,
                             oneTap([this](const auto&) { payButtonAction(); }));
    bottomView_->addSubview(titleLabel_);
    bottomView_->addSubview(amountLabel_);
    bottomView_->addSubview(payButton_);
    view()->addSubview(bottomView_);
    updateBottomView();
}

void QVKAdviceOrderViewController::viewWillAppear(bool) {
    pf::ProgressHUD::dismiss();
    setRootTabBarHidden(*this, true);
}

void QVKAdviceOrderViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

// The way out for this screen's own requests. The progress display raised here is taken down in
// afOperationAndObject, where the tag picks the handling and object comes back beside the answer.
void QVKAdviceOrderViewController::request(const std::string& url, long method, long tag, const Value& object) {
    pf::ProgressHUD::show();
    AllMethod::postData(Value(), shared_from_this(), url, method, tag, object, true);
}

// Starts the two-step load. detailInHand travels as the request's object; when it is true the
// chain stops after the pay record, because the caller has already shown the detail.
void QVKAdviceOrderViewController::loadOrderPayDetail(bool detailInHand) {
    request(
        pf::format("%@/orderPay/advOrderPay/%@/%@", restBase(), orderText(orderId_), SignedInUserRecord::userIdText()),
        AllMethod::GET, kPayRecordTag, Value(detailInHand));
}

// Takes the whole answer, not just its data, from the detail request or from a payment
// confirmation's last read. While the status is still "0", paidHere_ is left alone, so a reload
// that lags behind the payment does not bring the pay button back.
void QVKAdviceOrderViewController::takeDetail(const Value& answer) {
    orderDetailInfo_ = answer["data"].isDict() ? answer["data"] : Value::dict();
    // Emptied first because the detail is read again after payments and refunds; otherwise the
    // pictures would pile up with each reload.
    attachments_.clear();
    for (const Value& item : orderDetailInfo_["attachmentList"].arrayValue()) {
        auto image = std::make_shared<pf::UIImageView>();
        pf::setImageWithURL(image, textOf(item["attachmentURL"]), pf::UIImage::imageNamed("pic_placeholder"));
        attachments_.push_back(image);
    }
    buildRows();
    payStatus_ = orderText(orderDetailInfo_["status"]);
    // The server's own word from now on.
    if (payStatus_ != "0") paidHere_ = false;
    // Set before the bar and the table are refreshed: until then the bar shows no button and the
    // table leaves out the discount section.
    loaded_ = true;
    updateBottomView();
    tableView_->reloadData();
    // A payment a restart cut off is asked about again.
    if (payStatus_ == "0" || isContailCost_) PaymentConfirmation::resume(paymentRoad());
}

// The number from the loaded detail, as distinct from payStatus_, which until the detail comes is
// whatever the opening screen passed in.
std::int64_t QVKAdviceOrderViewController::detailStatus() const { return orderDetailInfo_["status"].integerValue(); }

// Drives the screen from one answer to the next: pay record to detail, split to wallet sheet or
// bill confirmation, confirmation or refund to a fresh load. The lost-answer test must come before
// successfulAnswer, or a refund that may have reached the server would be treated as an ordinary
// failure.
void QVKAdviceOrderViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                        const Value& object) {
    pf::ProgressHUD::dismiss();
    // A refund whose answer was lost may have been asked: the order is read
    // again, and its button shows what the server holds.
    // So may a payment split: the order read again shows what it holds.
    if ((tag == kRefundTag || tag == kSplitTag) &&
        readAgainWhenLost(pf::parseJSON(data), [this] { loadOrderPayDetail(); }))
        return;
    std::optional<Value> read = successfulAnswer(data);
    if (!read) {
        // The order did not come (the alert said why): nothing to pay.
        if (tag == kPayRecordTag || tag == kDetailTag) {
            const Value msg = pf::parseJSON(data)["msg"];
            // This also withdraws the button from an order that loaded earlier: after a failed
            // reload the state on hand may be out of date, and payButtonAction refuses to act
            // while loaded_ is false.
            loaded_ = false;
            loadFailure_ = msg.isString() && !msg.str().empty() ? msg.str() : "网络异常";
            updateBottomView();
        }
        return;
    }
    const Value& answer = *read;
    switch (tag) {
        case kPayRecordTag: {
            orderPayInfo_ = answer["data"].isDict() ? answer["data"] : Value::dict();
            // An unreadable cost is kept apart from a cost of zero. The split receives 0 in that
            // case, but costReads_ is false, so the bar neither shows that 0 as a price nor lets
            // it be settled.
            const std::optional<Fen> cost = payableFen(orderPayInfo_["service_cost"]);
            costReads_ = cost.has_value();
            split_.reloadCost(cost.value_or(0), fenOrZero(orderPayInfo_["coin"]));
            // Has to happen before the detail request below, whose address uses orderNo_. A record
            // without a number leaves the one the opening screen gave.
            if (!orderPayInfo_["order_no"].isNilOrNull()) orderNo_ = orderPayInfo_["order_no"];
            // On the first load this writes nothing, as loaded_ is still false; takeDetail fills
            // the bar later. It matters when only the pay record is read again.
            updateAmount();
            if (!object.boolValue())
                request(pf::format("%@/order/orderDetail/%@", restBase(), orderText(orderNo_)), AllMethod::GET,
                        kDetailTag);
            break;
        }
        case kDetailTag:
            takeDetail(answer);
            break;
        case kSplitTag: {
            // Kept for later steps: both wallets and the direct confirmation name the bill by this
            // id.
            userBillId_ = orderText(answer["data"]["userBillId"]);
            // When the discounts cover the whole cost there is nothing for a wallet to charge. For
            // example, a cost of 2000 fen with 2000 fen taken off leaves 0, and the bill is
            // confirmed at once.
            if (split_.realCost() > 0) {
                showActionSheet();
            } else {
                request(confirmBillURL(userBillId_), AllMethod::POST, kConfirmTag);
            }
            break;
        }
        case kConfirmTag:
            AllMethod::showAltMsg(Value("亲，您已支付成功！"));
            // Cleared before the reload because this flag outranks the status: left set, it would
            // make the bar treat the order as payable whatever the server then says.
            isContailCost_ = false;
            loadOrderPayDetail();
            break;
        case kRefundTag:
            AllMethod::showAltMsg(Value("申请退费已经提交！"));
            loadOrderPayDetail();
            break;
        default:
            break;
    }
}

// Fills leftTexts_ and rightTexts_ as parallel lists, so each label needs exactly one value. The
// question must stay the last row, because the height and cell methods give the last row its
// growing text and the attached pictures.
void QVKAdviceOrderViewController::buildRows() {
    const Value& d = orderDetailInfo_;
    std::string type = orderText(adviceType_);
    std::string duration = orderText(d["limitValue"]) + textOf(d["limitUnit"]);
    std::int64_t left = d["leftTimes"].integerValue();
    // A count below 1 shows as 0, so -1 left gives "0" while 3 gives "3".
    std::string followUps = pf::format("%ld", left < 1 ? 0 : left);
    // Any code other than 1, 2 or 5 counts as a video consultation, and the final branch below
    // gives such an order the matching rows. A new type needs an entry in both places.
    auto typeName = [&] {
        if (type == "2") return "电话咨询";
        if (type == "1") return "图文咨询";
        if (type == "5") return "义诊";
        return "视频咨询";
    }();
    leftTexts_ = {"订单编号:", "订单时间:", "订单类型:", "咨询医生:"};
    rightTexts_ = {orderText(orderNo_), textOf(d["addDate"]), typeName, orderText(doctorName_)};
    auto add = [&](const char* l, std::string r) {
        leftTexts_.emplace_back(l);
        rightTexts_.push_back(std::move(r));
    };
    if (type == "2") {
        add("接听电话:", textOf(d["telephone"]));
        add("通话时长:", duration);
    } else if (type == "1" || type == "5") {
        add("追问次数:", followUps);
    } else {
        add("患者姓名:", textOf(d["name"]));
        add("身份证号", "未填写");
        add("通话时长:", duration);
    }
    // A second payment of the order, which the server gave back.
    for (const Value& refund : d["refunds"].arrayValue())
        add("重复支付:", "￥" + yuanText(fenOrZero(refund["amount"])) + " 已退回" + textOf(refund["payWay"]));
    add("病情描述:", textOf(d["question"]));
}


std::int64_t QVKAdviceOrderViewController::numberOfSectionsInTableView(pf::UITableView&) {
    // The discounts are a part of paying: not before the order has come.
    return loaded_ && showsDiscounts(payStatus_, isContailCost_) ? 2 : 1;
}

// The second section has a fixed pair of rows: the coin balance with its switch, then the discount
// chooser.
std::int64_t QVKAdviceOrderViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return section == 0 ? static_cast<std::int64_t>(leftTexts_.size()) : 2;
}

// Rows are 40 high except the last of the first section, which is measured. The added line break
// leaves a spare line under the text; a measured height of 60 gives 80, or 130 with pictures.
pf::CGFloat QVKAdviceOrderViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                           const pf::NSIndexPath& ip) {
    if (ip.section != 0 || ip.row + 1 != static_cast<std::int64_t>(leftTexts_.size())) return kRowHeight;
    pf::CGSize size = pf::TextMetrics::sizeOfText(rightTexts_.back() + "\n ", valueFont(), screenWidth() - 100);
    return size.height + 20 + (attachments_.empty() ? 0 : 50);
}

pf::CGFloat QVKAdviceOrderViewController::tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t section) {
    return section == 0 ? 10 : 0;
}

// Builds a new cell on each call and reuses none, so views hidden or added for one row cannot turn
// up in another. coinLabel_ and coinToggle_ then refer to the views of the most recently built
// coin row.
std::shared_ptr<pf::UITableViewCell> QVKAdviceOrderViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& table, const pf::NSIndexPath& ip) {
    pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    if (ip.section == 0) {
        auto row = static_cast<std::size_t>(ip.row);
        // Asked of the height method rather than worked out again, so that the separator and the
        // picture grid sit at the row's real lower edge.
        pf::CGFloat height = tableViewHeightForRowAtIndexPath(table, ip);
        bool last = row + 1 == leftTexts_.size();
        auto left = orderLabel(pf::CGRectMake(15, 0, 80, kRowHeight), leftTexts_[row], 15, grey(140));
        left->setTag(kLeftTag);
        auto right =
            orderLabel(pf::CGRectMake(105, 0, W - 110, last ? height - (attachments_.empty() ? 0 : 50) : kRowHeight),
                       rightTexts_[row], 17, grey(65));
        right->setNumberOfLines(0);
        right->setTag(kRightTag);
        auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, height - 0.5, W, 0.5));
        line->setBackgroundColor(grey(220));
        line->setTag(kLineTag);
        content->addSubview(left);
        content->addSubview(right);
        content->addSubview(line);
        if (last && !attachments_.empty()) {
            // The grid takes the bottom 60 while the text gives up only 50. In a row 130 high the
            // label covers 0 to 80 and the grid 70 to 130, so the grid reaches 10 into the label's
            // padded end.
            auto grid = CNImageCollectionView::initWithFrame(pf::CGRectMake(95, height - 60, W - 105, 60));
            grid->setTag(kGridTag);
            grid->setDataList(std::make_shared<const CNImageList>(attachments_));
            content->addSubview(grid);
            line->setHidden(true);
        }
        return cell;
    }
    if (ip.row == 0) {
        content->addSubview(orderLabel(pf::CGRectMake(15, 0, 80, kRowHeight), "Qel币余额", 15, grey(65)));
        auto balance = orderLabel(pf::CGRectMake(95, 0, 60, kRowHeight),
                                  pf::format("%.1f", static_cast<double>(split_.balance()) / 100), 15, grey(65));
        balance->setTag(kBalanceTag);
        content->addSubview(balance);
        // Kept as a member so that selectAction and passValue can change the text in place without
        // reloading the table.
        coinLabel_ = orderLabel(pf::CGRectMake(160, 0, 100, kRowHeight),
                                pf::format("可抵%@元", yuanText(split_.coinCost())), 14, RGB(77, 187, 254));
        coinLabel_->setTag(kCoinLabelTag);
        coinLabel_->setHidden(!split_.coinOn());
        content->addSubview(coinLabel_);
        // Takes a plain action rather than oneTap: switching the coins sends no request, so there
        // is no answer to wait for and it may be tapped again at once.
        coinToggle_ =
            orderButton(pf::CGRectMake(W - 35, 10, 20, 20), "", kToggleTag, [this](const auto&) { selectAction(); });
        coinToggle_->setTitle(std::nullopt, pf::UIControlStateNormal);
        coinToggle_->setImage(pf::UIImage::imageNamed("coupon_unsel"), pf::UIControlStateNormal);
        // The button has pictures but no title, so a screen reader needs these words.
        coinToggle_->setAccessibilityLabel("使用积分抵扣");
        coinToggle_->setImage(pf::UIImage::imageNamed("coupon_sel"), pf::UIControlStateSelected);
        coinToggle_->setSelected(split_.coinOn());
        content->addSubview(coinToggle_);
    } else {
        content->addSubview(orderLabel(pf::CGRectMake(15, 0, 120, kRowHeight), "优惠方式", 15, grey(65)));
        cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    }
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, kRowHeight - 0.5, W, 0.5));
    line->setBackgroundColor(grey(220));
    content->addSubview(line);
    return cell;
}

// Only the discount row opens anything. The chooser gets the pay record and the row chosen before,
// and reports back through passValue.
void QVKAdviceOrderViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section != 1 || ip.row != 1) return;
    auto chooser = std::make_shared<QVKFavourableViewController>();
    chooser->setDicDetail(orderPayInfo_);
    chooser->setDelegate(self<QVKAdviceOrderViewController>());
    chooser->setIndex(split_.index());
    if (auto nav = navigationController()) nav->pushViewController(chooser, true);
}

// Switches the coins on or off in the split, then brings the row and the bar into line with it.
// The amount comes last, since it is read from the changed split.
void QVKAdviceOrderViewController::selectAction() {
    split_.setCoinOn(!split_.coinOn());
    if (coinToggle_) coinToggle_->setSelected(split_.coinOn());
    if (coinLabel_) {
        coinLabel_->setText(pf::format("可抵%@元", yuanText(split_.coinCost())));
        coinLabel_->setHidden(!split_.coinOn());
    }
    updateAmount();
}

// Called by the discount chooser as its delegate. The row is stored as the split's index and
// handed back when the chooser is next opened; the coin figure is read again because the split has
// changed.
void QVKAdviceOrderViewController::passValue(const Value&, Fen money, const std::string& type, const Value& couponid,
                                             const pf::NSIndexPath& indexPath) {
    split_.choose(static_cast<long>(indexPath.row), type, money, orderText(couponid));
    if (coinLabel_) coinLabel_->setText(pf::format("可抵%@元", yuanText(split_.coinCost())));
    updateAmount();
}

// Writes only while the order is still to be paid. On a paid order the same label shows the amount
// paid, which a change in the split must not overwrite.
void QVKAdviceOrderViewController::updateAmount() {
    if (amountLabel_ && loaded_ && (payStatus_ == "0" || isContailCost_)) amountLabel_->setText(toPayText());
}

// With an unreadable cost the text is made from no figure at all, so the 0 standing in the split
// is not shown as a price.
std::string QVKAdviceOrderViewController::toPayText() const {
    return orderFigureText(costReads_ ? std::optional<Fen>(split_.realCost()) : std::nullopt);
}

// Redraws the bar from the present state. The order of the cases matters: paid here, then awaiting
// confirmation, then open for payment, and only after these the detail's status. Its cases must
// agree with those in payButtonAction, which decides what a tap does.
void QVKAdviceOrderViewController::updateBottomView() {
    if (!bottomView_) return;
    // Before the order has come, or when its load failed, the bar offers
    // nothing: no amount, no button, the failure's words.
    payButton_->setHidden(!loaded_);
    if (!loaded_) {
        titleLabel_->setText(loadFailure_);
        amountLabel_->setText("");
        return;
    }
    std::int64_t status = detailStatus();
    const std::optional<Fen> paidFen = payableFen(orderDetailInfo_["total_amount"]);
    const std::string paid = orderFigureText(paidFen);
    // Nothing is paid or given back over a figure that cannot be read.
    figureReads_ = true;
    auto set = [&](const char* title, const std::string& amount, const char* button, const pf::UIColor& colour) {
        titleLabel_->setText(title);
        amountLabel_->setText(amount);
        payButton_->setTitle(std::string(button), pf::UIControlStateNormal);
        payButton_->setBackgroundColor(colour);
    };
    const bool toPay = payStatus_ == "0" || isContailCost_;
    if (toPay && paidHere_) {
        // The server knows the payment; its reload has not shown it yet.
        set("已付金额", "￥" + yuanText(split_.realCost()), "已支付", grey(180));
    } else if (toPay && paymentPending()) {
        // Paid at the wallet, not yet known to the server: not offered again.
        set("应付总额", toPayText(), "确认中", grey(180));
    } else if (payStatus_ == "0" || isContailCost_) {
        set("应付总额", toPayText(), "去结算", costReads_ ? RGB(246, 60, 88) : grey(180));
        figureReads_ = costReads_;
    } else if (status == 4 || status == 7 || status == 11 || status == 12) {
        set("已付金额", paid, "去评价", appGreen());
    } else if (status == 13) {
        set("已付金额", paid, "退费中", appGreen());
        tapsDisabled_ = true;
    } else if (orderDetailInfo_["typeCode"].integerValue() == 5) {
        set("已付金额", paid, "义诊", grey(180));
        tapsDisabled_ = true;
    } else {
        set("已付金额", paid, "申请退费", grey(180));
        // A refund depends on the amount paid, not on costReads_, which concerns the price still
        // to be paid.
        figureReads_ = paidFen.has_value();
    }
    // Once disabled, the button stays so while the screen lives.
    payButton_->setUserInteractionEnabled(!tapsDisabled_ && !(toPay && (paidHere_ || paymentPending())) &&
                                          figureReads_);
}

// Repeats the bar's conditions, so a tap that arrives after the state changed does nothing.
// isContailCost_ is tested before the status: such an order at status 4 goes to payment, not to
// rating. Whatever is left falls through to a refund, and it is tapsDisabled_ that keeps status 13
// from asking again.
void QVKAdviceOrderViewController::payButtonAction() {
    if (tapsDisabled_ || !loaded_ || !figureReads_) return;
    if ((payStatus_ == "0" || isContailCost_) && (paidHere_ || paymentPending())) return;
    if (isContailCost_) return recordSplit();
    std::int64_t status = detailStatus();
    if (status == 4 || status == 7 || status == 11 || status == 12) return openRating();
    if (status == 0) return recordSplit();
    sendRefund();
}

// Tells the server how the cost is divided before any money moves; its answer carries the bill id
// that the payment needs.
void QVKAdviceOrderViewController::recordSplit() { request(paySplitURL(orderId_, split_), AllMethod::POST, kSplitTag); }

// The rating screen is found by name and takes its values in one dictionary. The doctor's name and
// the order number come from the loaded detail, the other three from what the opening screen set.
void QVKAdviceOrderViewController::openRating() {
    // A value the order lacks goes as the empty text.
    Value dic = Value::dict({{"doctorName", textOf(orderDetailInfo_["name"])},
                             {"titleName", orderText(titleName_)},
                             {"desc_sub", orderText(descSub_)},
                             {"hospitalName", orderText(hosName_)},
                             {"orderNo", orderText(orderDetailInfo_["orderNo"])}});
    pushScreenNamed(navigationController(), "QVKEvaluateViewController", {{"dataDic", dic}}, false);
}

// The last part of the address depends on the detail's status: "0" at status 1 and "1" at any
// other, so an order at status 2 sends "1".
void QVKAdviceOrderViewController::sendRefund() {
    request(pf::format("%@/orderPay/returnAdvOrder/%@/%@/%@/%@", restBase(), SignedInUserRecord::userIdText(),
                       userDefaultText("qwz_unifiedUserId"), orderText(orderDetailInfo_["orderNo"]),
                       detailStatus() == 1 ? "0" : "1"),
            AllMethod::POST, kRefundTag);
}

// Makes the sheet on first use and keeps it for later taps. It is laid over the navigation
// controller's view, so without such a controller nothing opens.
void QVKAdviceOrderViewController::showActionSheet() {
    pf::ProgressHUD::dismiss();
    auto nav = navigationController();
    if (!nav) return;
    if (!sheet_.sheet)
        sheet_ = PaySheet::make([this](std::int64_t tag) { handlePayMethod(tag); }, [this] { closeActionSheet(); });
    sheet_.show(*nav->view());
}

void QVKAdviceOrderViewController::closeActionSheet() { sheet_.close(); }

std::string QVKAdviceOrderViewController::getOrderInfo(const std::string& billId) const {
    return consultOrderString(billId, split_.realCost());
}

// Tag 1 pays through Alipay and tag 2 through WeChat; any other tag just closes the sheet. Their
// results return by different ways: Alipay's through the callback below, WeChat's through
// performSelector. Both end in confirmPayment.
void QVKAdviceOrderViewController::handlePayMethod(std::int64_t tag) {
    closeActionSheet();
    if (tag == 2) {
        // Held as a member so that it outlives this call, and reused if the person picks WeChat
        // again.
        if (!weChat_) weChat_ = std::make_shared<WeChatPayment>();
        weChat_->wxPayGetPrepayID(split_.realCost(), userBillId_, billKey());
        return;
    }
    if (tag != 1) return;
    // The wallet may answer after the screen has closed; a weak reference neither keeps the screen
    // alive nor touches one that is gone.
    std::weak_ptr<QVKAdviceOrderViewController> weak = self<QVKAdviceOrderViewController>();
    payConsultWithAlipay(userBillId_, split_.realCost(), billKey(), [weak](const Value& result) {
        if (auto screen = weak.lock()) screen->payResultWithObject(result);
    });
}

// Accepts the result itself or one wrapped under "object". A resultStatus of 9000 does not mark
// the order paid; it only starts the confirmation with the server.
void QVKAdviceOrderViewController::payResultWithObject(const Value& result) {
    Value dic = result;
    if (!dic.isDict() && result["object"].isDict()) dic = result["object"];
    if (dic["resultStatus"].integerValue() == 9000) confirmPayment();
    else AllMethod::showAltMsg(Value("支付失败"));
}

// One key for the wallets, the pending test and the confirmation. If they differed, a payment
// under way would not be found and the bar would offer it again.
std::string QVKAdviceOrderViewController::billKey() const { return consultBill(orderId_); }

bool QVKAdviceOrderViewController::paymentPending() const { return PaymentConfirmation::isPending(billKey()); }

// The confirmation starts before the bar is redrawn, because the bar asks paymentPending to choose
// between "确认中" and "去结算".
void QVKAdviceOrderViewController::confirmPayment() {
    PaymentConfirmation::start(paymentRoad());
    updateBottomView();
}

// Describes how a payment of this order is followed up: what to ask and what to do at either
// outcome. Both a new confirmation and one resumed after a restart use it. Its callbacks hold the
// screen weakly, since the asking may go on after it closes.
PaymentConfirmation::Road QVKAdviceOrderViewController::paymentRoad() {
    auto weak = weakSelf<QVKAdviceOrderViewController>();
    PaymentConfirmation::Road road;
    road.bill = billKey();
    // The order detail the road's asks read: shown as the road ends, and
    // not read again.
    auto lastRead = std::make_shared<Value>();
    road.ask = consultPaymentAsk(pf::format("%@/order/orderDetail/%@", restBase(), orderText(orderNo_)),
                                 orderText(orderDetailInfo_["status"]),
                                 [lastRead](const Value& answer) { *lastRead = answer; });
    // The pay record read again, and the detail unless an ask read it.
    auto readAgain = [weak, lastRead] {
        auto s = weak.lock();
        if (!s) return;
        // Nil means that no ask brought a detail, so both parts are loaded. Otherwise the detail
        // in hand is shown and only the pay record is fetched.
        if (lastRead->isNil()) return s->loadOrderPayDetail();
        s->takeDetail(*lastRead);
        s->loadOrderPayDetail(true);
    };
    road.confirmed = [weak, readAgain] {
        // Stands outside the check for a living screen, so the person is told of the payment even
        // after leaving the order.
        AllMethod::showAltMsg(Value("亲，您已支付成功！"));
        if (auto s = weak.lock()) {
            // Nothing offers to pay it again, however slow the reload.
            s->paidHere_ = true;
            // Drawn while isContailCost_ is still set: for an order payable through that flag
            // alone, clearing it first would skip the "已支付" case. If the reload still reports "0",
            // paidHere_ keeps the button shut.
            s->updateBottomView();
            s->isContailCost_ = false;
            readAgain();
        }
    };
    road.whereToLook = kConsultOrderList;
    // An unconfirmed payment also ends in a fresh read, but paidHere_ stays as it was, so the bar
    // follows what the server reports.
    road.unconfirmed = readAgain;
    return road;
}

}  // namespace qv
