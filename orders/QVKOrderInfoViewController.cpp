/*
 * Loads one consultation order, shows it in a table, and takes its payment or refund through a
 * single bottom button. Server replies arrive in afOperationAndObject, where the request's tag
 * picks the next step; a load goes on to takeOrder, which fills dicDetail_, the split and the
 * status before the table and footer are drawn from them. Paying has a fixed order: record the
 * split, keep the bill number it returns, then open the pay sheet, or confirm the bill at once
 * when nothing is left to pay. A wallet's yes goes to PaymentConfirmation, whose last answer is
 * shown through takeOrder again.
 */
#include "orders/QVKOrderInfoViewController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/PaymentConfirmation.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/UnsureChange.h"
#include "orders/ConsultPayment.h"
#include "orders/OrderLists.h"
#include "orders/QVKFavourableViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "widgets/OrderViews.h"
#include "widgets/VoiceDownload.h"

namespace qv {

using pf::Value;

namespace {

constexpr pf::CGFloat kDiscountRowHeight = 45;

// A field as the composed texts write it: a missing one as "(null)", a JSON
// null as "<null>"; both are taken out of the composed text afterwards.
std::string fieldText(const Value& v) {
    if (v.isNil()) return "(null)";
    if (v.isNull()) return "<null>";
    return orderText(v);
}

// The cost as the order cell shows it: the server's text, or where one is
// there but not an amount to pay, kAmountUnreadable in its place.
std::string costMarkup(const Value& cost) {
    // A missing or null cost does not count as unreadable: it falls through to fieldText, whose
    // mark withoutNulls later removes, so the cell shows "￥元" with no figure between.
    if (!cost.isNilOrNull() && !payableFen(cost))
        return pf::format("<font color='#458cfa' size=16>%@</font>", kAmountUnreadable);
    return pf::format(
        "<font color='#535353'>￥</font><font color='#458cfa' size=16>%@</font><font size=16 "
        "color='#535353'>元</font>",
        fieldText(cost));
}

// Must run on the finished text, after fieldText has put its marks in. The erase length of 6 fits
// both marks, so a new mark of another length would need its own count. "a(null)b" becomes "ab",
// and the search resumes at the cut, so repeated marks go in one pass.
std::string withoutNulls(std::string text) {
    for (const char* gap : {"(null)", "<null>"})
        for (auto at = text.find(gap); at != std::string::npos; at = text.find(gap, at)) text.erase(at, 6);
    return text;
}

bool oneOf(const std::string& s, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (s == v) return true;
    return false;
}

// The part after the last dot, in lower case: "scan.01.JPG" gives "jpg". A name with no dot, or
// one ending in a dot, gives an empty string, which matches no picture type.
std::string lowerExtension(const std::string& name) {
    auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : pf::lowercase(name.substr(dot + 1));
}

// Fetches and decodes a picture off the main thread, then appends it to the
// grid's list on the main queue; what does not load adds nothing.
void appendPicture(const std::shared_ptr<CNImageCollectionView>& grid, const std::string& url) {
    // Held weakly because updateFootView builds a new grid each time: a download still running for
    // a replaced grid must not keep it alive, and its picture is dropped once that grid is gone.
    std::weak_ptr<CNImageCollectionView> weak = grid;
    pf::DispatchQueue::global()->async([weak, url] {
        // The blocking read of the voice notes serves pictures as well.
        auto bytes = downloadVoice(url);
        auto image = bytes ? pf::UIImage::imageWithData(*bytes) : nullptr;
        if (!image) return;
        // The list is read, copied and set back on the main queue alone. Done on the download
        // threads, two pictures finishing together could both copy the same old list and one would
        // be lost. Pictures therefore appear in the order they finish loading, not in the order of
        // the attachments.
        pf::DispatchQueue::main()->async([weak, image] {
            auto g = weak.lock();
            if (!g) return;
            // A fresh copy is handed over instead of changing the list the grid already holds; a
            // grid without a list starts from an empty one.
            auto list = std::make_shared<CNImageList>(g->dataList() ? *g->dataList() : CNImageList{});
            auto view = std::make_shared<pf::UIImageView>();
            view->setImage(image);
            list->push_back(view);
            g->setDataList(list);
        });
    });
}

}  // namespace

// Status and orderFrom have their own setters because the rest of the class compares them as a
// string and an integer, whatever form the caller's value has. Both getters wrap the stored form,
// so reading back gives the converted value.
const PropertyTable<QVKOrderInfoViewController>& QVKOrderInfoViewController::propertyTable() {
    using S = QVKOrderInfoViewController;
    static const PropertyTable<S> table{
        {"orderId", &S::orderId_},
        {"status", [](S& s, const Value& v) { s.status_ = orderText(v); }, [](const S& s) { return Value(s.status_); }},
        {"evaluateStatus", &S::evaluateStatus_},
        {"orderFrom", [](S& s, const Value& v) { s.orderFrom_ = v.integerValue(); },
         [](const S& s) { return Value(s.orderFrom_); }},
        {"doctorName", &S::doctorName_},
        {"orderNo", &S::orderNo_},
    };
    return table;
}

QVKOrderInfoViewController::~QVKOrderInfoViewController() = default;

void QVKOrderInfoViewController::viewDidLoad() {
    // A wallet's word about the order's payment: the order is read again.
    PaymentConfirmation::watch(*this, [weak = weakSelf<QVKOrderInfoViewController>()] {
        // A weak reference, so a watch that outlives the screen neither keeps it alive nor calls
        // into a freed object.
        if (auto self = weak.lock()) self->getOrderAndPayInfo();
    });
    split_.reset(0, 0);
    split_.setCoinOn(true);
    setTitle("(老版本)订单详情");
    const pf::CGFloat W = screenWidth(), H = screenHeight();
    // The table stops where the button begins: with H = 568 it is 454 high, and the button fills
    // 454 to 504. The two frames use the same H - 64 - 50 and have to change together.
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 64 - 50));
    myTable_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    myTable_->setBackgroundColor(pf::UIColor::clearColor());
    myTable_->setDataSource(self<QVKOrderInfoViewController>());
    myTable_->setDelegate(self<QVKOrderInfoViewController>());
    view()->addSubview(myTable_);
    btnPay_ = orderButton(pf::CGRectMake(0, H - 64 - 50, W, 50), "", 0,
                          payTap_.action([this](const auto&) { payBtnClicked(); }));
    btnPay_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    // Hidden until upateBottomButtonState knows a status and a type that call for a button.
    btnPay_->setHidden(true);
    view()->addSubview(btnPay_);

    auto back = [this](const auto&) { backUp(); };
    // orderFrom_ has to be set before the view loads, since it picks the back button, the way back
    // and the first request. A value other than 0, 1 or 2 adds no back button and loads nothing.
    switch (orderFrom_) {
        case 0:
            navigationItem()->setLeftBarButtonItem(
                AllMethod::getButtonBarItemWithImageName("back_up", "返回", pf::action(*this, "backUp", back)));
            getOrderAndPayInfo();
            break;
        case 1:
            navigationItem()->setLeftBarButtonItem(
                AllMethod::getButtonBarItemWithTitle("< 首页", pf::action(*this, "backUp", back)));
            getOrderAndPayInfo();
            break;
        case 2:
            setTitle("会诊详情");
            navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
                "back_up", "返回", pf::action(*this, "pop", [this](const auto&) {
                    // Pops directly because backUp acts on orderFrom_ 0 and 1 and would do nothing
                    // for 2.
                    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
                })));
            updateHuiZhenInfo();
            break;
        default:
            break;
    }
    view()->setBackgroundColor(RGB(239, 239, 247));
    std::weak_ptr<QVKOrderInfoViewController> weak = self<QVKOrderInfoViewController>();
    // An Alipay result can also arrive as a notification. It goes to the same handler as the pay
    // call's own callback, and alipayPending_ there keeps one payment from being counted twice.
    observers_.add("AlipayResult", [weak](const pf::NSNotification& n) {
        if (auto s = weak.lock()) s->payResultWithObject(n.object);
    });
}

void QVKOrderInfoViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

void QVKOrderInfoViewController::willMoveToParentViewController(pf::UIViewController* parent) {
    // A null parent means the screen is being taken out of its container, so it stops listening
    // then and does not wait for its destructor.
    if (!parent) observers_.remove();
}

void QVKOrderInfoViewController::backUp() {
    auto nav = navigationController();
    if (!nav) return;
    if (orderFrom_ == 0) nav->popViewControllerAnimated(true);
    else if (orderFrom_ == 1) nav->popToRootViewControllerAnimated(true);
}

void QVKOrderInfoViewController::request(const std::string& url, long method, long tag) {
    AllMethod::postData(Value(), shared_from_this(), url, method, tag, Value(), true);
}

void QVKOrderInfoViewController::getOrderAndPayInfo() {
    pf::ProgressHUD::show();
    request(orderURL(), AllMethod::GET, kLoadTag);
}

// Shows the order handed over by initWithOrderInfo straight away, while the request is still out.
// typeCode_ is not set here, so the discount rows and the bottom button wait for the kJointTag
// reply.
void QVKOrderInfoViewController::updateHuiZhenInfo() {
    request(pf::format("%@/consOrderPay/orderPay/%@/%@", restBase(), orderText(orderId_),
                       userDefaultText("qwz_unifiedUserId")),
            AllMethod::GET, kJointTag);
    dicDetail_ = dicOrder_;
    takeCost(dicOrder_["pay_money"], dicOrder_["coin"], true);
    // Marks the split as made, so that a later takeOrder reloads the cost and does not reset the
    // split.
    loadedOnce_ = true;
    myTable_->reloadData();
    updateFootView();
}

// With afresh the split starts over with the coin switched on; without it the cost and balance are
// renewed through reloadCost and the coin switch is not touched here. An unreadable cost enters
// the split as 0 fen, so costReads_ must be checked before the split's amount is shown or paid: 0
// there does not mean free.
void QVKOrderInfoViewController::takeCost(const Value& cost, const Value& coin, bool afresh) {
    const std::optional<Fen> fen = payableFen(cost);
    costReads_ = fen.has_value();
    if (afresh) {
        split_.reset(fen.value_or(0), fenOrZero(coin));
        split_.setCoinOn(true);
    } else {
        split_.reloadCost(fen.value_or(0), fenOrZero(coin));
    }
}

void QVKOrderInfoViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                      const Value&) {
    pf::ProgressHUD::dismiss();
    // The refund or the payment split may have been recorded: said so, and
    // the order read again.
    if ((tag == kRefundTag || tag == kSplitTag) &&
        readAgainWhenLost(pf::parseJSON(data), [this] { getOrderAndPayInfo(); }))
        return;
    std::optional<Value> read = successfulAnswer(data);
    if (!read) return;
    const Value& answer = *read;
    switch (tag) {
        case kLoadTag:
            takeOrder(answer);
            break;
        case kJointTag: {
            // The reply serves as the signal to go on; the type and cost are taken from the
            // advOrder part of the order handed over earlier. In this case order_type fills
            // typeCode_ as well, which the layout and button rules read.
            const Value& adv = dicOrder_["advOrder"];
            orderType_ = typeCode_ = orderText(adv["order_type"]);
            takeCost(adv["service_cost"], dicOrder_["coin"], false);
            status_ = orderText(adv["status"]);
            myTable_->reloadData();
            updateFootView();
            break;
        }
        // The bill number has to be stored before either branch, as the wallets and the confirm
        // request both use it. If coin, points or a coupon cover the whole cost, realCost() is 0
        // and the bill is confirmed without a wallet.
        case kSplitTag:
            uBillId_ = orderText(answer["data"]["userBillId"]);
            if (split_.realCost() > 0) {
                auto nav = navigationController();
                if (!nav) break;
                // A sheet of its own for each split.
                sheet_ = PaySheet::make([this](std::int64_t t) { handlePayMethod(t); }, [this] { closeActionSheet(); });
                sheet_.show(*nav->view());
            } else {
                request(confirmBillURL(uBillId_), AllMethod::POST, kConfirmTag);
            }
            break;
        case kConfirmTag:
            AllMethod::showAltMsg(Value("亲，您已支付成功！"));
            getOrderAndPayInfo();
            break;
        case kRefundTag:
            pf::ProgressHUD::showSuccessWithStatus("已申请退费");
            getOrderAndPayInfo();
            break;
        default:
            break;
    }
}

// Runs for a plain load and also when a payment confirmation ends. The status, type and remaining
// times must be in place before the table reloads, because payingLayout decides the number of
// sections from them.
void QVKOrderInfoViewController::takeOrder(const Value& answer) {
    // Data that is not a dictionary is replaced by an empty one, so the lookups below and in the
    // cells still work on a dictionary.
    dicDetail_ = answer["data"].isDict() ? answer["data"] : Value::dict();
    leftTimes_ = dicDetail_["left_times"].integerValue();
    orderType_ = orderText(dicDetail_["order_type"]);
    // The first load resets the split; later ones keep what the user has chosen. loadedOnce_ is
    // read here and set on the next line, so the two must stay in this order.
    takeCost(dicDetail_["service_cost"], dicDetail_["coin"], !loadedOnce_);
    loadedOnce_ = true;
    status_ = orderText(dicDetail_["status"]);
    typeCode_ = orderText(dicDetail_["type_code"]);
    myTable_->reloadData();
    updateFootView();
    // A payment a restart cut off is asked about again.
    if (status_ == "0" || continuePaying()) PaymentConfirmation::resume(paymentRoad());
}

// A type "1" order can be paid for again at status "7", or at status "4" once no times are left.
// Type "1", status "4" with left_times 2 is false; with left_times 0 it is true.
bool QVKOrderInfoViewController::continuePaying() const {
    return typeCode_ == "1" && (status_ == "7" || (leftTimes_ == 0 && status_ == "4"));
}

// Decides whether the discount section exists. The section count, row count, heights, cells and
// taps all ask it, so that the sections stay matched: discounts 0, order 1, patient 2 while
// paying, otherwise order 0, patient 1.
bool QVKOrderInfoViewController::payingLayout() const {
    return continuePaying() || (oneOf(typeCode_, {"1", "2", "3"}) && status_ == "0");
}

void QVKOrderInfoViewController::updateFootView() {
    // updateHuiZhenInfo does not set status_ itself, so it is taken from dicDetail_ here, before
    // the button is chosen by it.
    status_ = orderText(dicDetail_["status"]);
    upateBottomButtonState(status_, typeCode_);

    const pf::CGFloat W = screenWidth();
    // A new, empty grid on each call; otherwise reading the order again would append the same
    // pictures a second time.
    grid_ = CNImageCollectionView::initWithFrame(pf::CGRectMake(0, 5, W, 150));
    grid_->setDataList(std::make_shared<const CNImageList>());
    const Value& list = dicDetail_["attachmentList"];
    for (const Value& item : list.arrayValue()) {
        // Attachments come under one of two sets of keys, so the name and the address each have a
        // second key to fall back on.
        const Value& named = item["attachmentName"];
        std::string name = orderText(named.isNilOrNull() ? item["upload_attachment_name"] : named);
        std::string ext = lowerExtension(name);
        // "a.JPG" passes through lowerExtension; a voice note or a name without an extension is
        // skipped.
        if (ext != "jpg" && ext != "png") continue;
        const Value& address = item["attachmentURL"];
        std::string url = orderText(address.isNil() ? item["upload_attachment_url"] : address);
        appendPicture(grid_, pf::addingPercentEscapes(url));
    }
    const bool pictures = list.count() > 0;
    // The height counts every attachment, not just the pictures, in whole groups of three: 2 give
    // 170, 4 give 275 and 6 give 380. With no attachments it is 65.
    auto footer = std::make_shared<pf::UIView>(
        pf::CGRectMake(0, 0, W, pictures ? static_cast<pf::CGFloat>(list.count() / 3) * 105 + 170 : 65));
    footer->addSubview(grid_);
    auto date = orderLabel(pf::CGRectMake(0, pictures ? 75 : 5, W, 20), orderText(dicDetail_["add_date"]), 14,
                           grey(131), pf::NSTextAlignment::Center);
    date->setBackgroundColor(pf::UIColor::clearColor());
    footer->addSubview(date);
    myTable_->setTableFooterView(footer);
}

// Later steps override earlier ones: the title by status, then 继续缴费, then grey for an unreadable
// cost, then the pending text. Type "1" at status "4" with no times left is first set to 评价 and
// then to 继续缴费. An unlisted type leaves the button as it was.
void QVKOrderInfoViewController::upateBottomButtonState(const std::string& status, const std::string& typeCode) {
    // buttonGone_ is never set back to false, so once it is set no later load can show the button
    // again.
    if (buttonGone_) return;
    auto set = [this](const char* title, const pf::UIColor& colour) {
        btnPay_->setTitle(std::string(title), pf::UIControlStateNormal);
        btnPay_->setBackgroundColor(colour);
        btnPay_->setHidden(false);
    };
    if (oneOf(typeCode, {"3", "2", "1", "5"})) {
        if (status == "0") set("缴费", RGB(175, 223, 121));
        else if (oneOf(status, {"1", "14"})) set("申请退费", RGB(255, 123, 139));
        else if (oneOf(status, {"4", "7", "11", "12"})) set("评价", RGB(255, 197, 102));
        else if (status == "13") set("退费中", grey(163));
        else if (status == "6") set("退费成功", grey(163));
        else buttonGone_ = true;
    }
    if (continuePaying() && !buttonGone_) set("继续缴费", RGB(175, 223, 121));
    // Nothing is paid or given back over a cost that cannot be read.
    const bool money = !buttonGone_ && (status == "0" || continuePaying() || oneOf(status, {"1", "14"}));
    btnPay_->setEnabled(!money || costReads_);
    if (money && !costReads_) btnPay_->setBackgroundColor(grey(163));
    // Paid at the wallet, not yet known to the server: not offered again.
    if (!buttonGone_ && (status == "0" || continuePaying()) && PaymentConfirmation::isPending(consultBill(orderId_)))
        set(PaymentConfirmation::kPending, grey(163));
    if (buttonGone_) btnPay_->setHidden(true);
}

// Repeats the checks behind the button's look, because the pending state changes title and colour
// but does not disable it. Paying is decided before the refund; 评价 and the plain state titles fall
// through and do nothing.
void QVKOrderInfoViewController::payBtnClicked() {
    if (buttonGone_) return;
    bool consult = oneOf(typeCode_, {"3", "2", "1"});
    bool payable = continuePaying() || (consult && status_ == "0");
    if (payable && PaymentConfirmation::isPending(consultBill(orderId_))) return;
    if ((payable || (consult && oneOf(status_, {"1", "14"}))) && !costReads_) return;
    if (continuePaying() || (consult && status_ == "0")) return payAction();
    if (consult && oneOf(status_, {"1", "14"}))
        std::make_shared<pf::UIAlertView>("提示", "确认退费么", self<QVKOrderInfoViewController>(), "取消",
                                          std::vector<std::string>{"确定"})
            ->show();
}

void QVKOrderInfoViewController::alertViewClickedButtonAtIndex(pf::UIAlertView&, std::int64_t buttonIndex) {
    // Index 0 is 取消 and 1 is 确定, so dismissing the alert sends no refund.
    if (buttonIndex != 1) return;
    // Goes through the same OneTap as the bottom button, so the two share one guard.
    payTap_.run([this] {
        pf::ProgressHUD::show();
        request(pf::format("%@/zorvApi/adv/returnAdvOrder/%@/%@/%@/%@", restBase(), SignedInUserRecord::userIdText(),
                           userDefaultText("qwz_unifiedUserId"), orderText(dicDetail_["order_no"]),
                           status_ == "14" ? "1" : "0"),
                AllMethod::GET, kRefundTag);
    });
}

std::int64_t QVKOrderInfoViewController::numberOfSectionsInTableView(pf::UITableView&) {
    return payingLayout() ? 3 : 2;
}

std::int64_t QVKOrderInfoViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return payingLayout() && section == 0 ? 3 : 1;
}

pf::CGFloat QVKOrderInfoViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) {
    // The first section's header carries the status text; the others are a 10-point gap with no
    // view.
    return section == 0 ? 40 : 10;
}

std::shared_ptr<pf::UIView> QVKOrderInfoViewController::tableViewViewForHeaderInSection(pf::UITableView&,
                                                                                        std::int64_t section) {
    if (section != 0) return nullptr;
    const pf::CGFloat W = screenWidth();
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 40));
    header->setBackgroundColor(pf::UIColor::whiteColor());
    // Centres the icon 38 points left of the middle: at W = 320 it starts at 115.5 and its centre
    // is at 122.
    auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(W / 2 - 38 - 6.5, 13.5, 13, 13));
    icon->setImage(pf::UIImage::imageNamed("icon_state.png"));
    header->addSubview(icon);
    header->addSubview(orderLabel(pf::CGRectMake(0, 0, W, 40),
                                  status_.empty() ? "" : orderText(dicDetail_["status_desc"]), 15, RGB(251, 120, 120),
                                  pf::NSTextAlignment::Center));
    return header;
}

std::string QVKOrderInfoViewController::cellText(bool order) const {
    const Value& d = dicDetail_;
    if (!order) {
        return withoutNulls(pf::format(
            "<font size=16 color='#838383'>患者姓名：</font><font color='#458cfa' size=16>%@</font><p "
            "indent=1><font size=15 color='#458cfa'>问题描述：</font><font size=15 color='#838383'>%@</font></p>",
            d["uname"].isString() ? d["uname"].str() : std::string("未填写"), fieldText(d["question"])));
    }
    // Types "2" and "3" label left_times as call time, the rest as follow-up questions.
    std::string type = orderText(d["type_code"]);
    std::string followUps = type == "2" || type == "3" ? "通话时长：" : "追问次数：";
    // Takes four values in this order: cost markup, label, remaining count, unit. Head takes one
    // before them, and type "3" puts the call's time in between, so the argument lists below must
    // follow the same order.
    std::string price =
        "<p><font size=16 color='#838383'>应付金额：</font>%@"
        "<font color='#838383' size=14>     %@</font><font "
        "color='#458cfa' size=14>%@</font><font color='#535353' size=14>%@</font></p>";
    std::string head = "<font color='#838383' size=16>咨询类型：</font><font color='#535353' size=16>%@</font>";
    if (type == "3") {
        return withoutNulls(pf::format(
            head + "<p><font color='#838383' size=16>咨询时间：</font><font color='#535353' size=16>%@</font>" + price,
            fieldText(d["type_desc"]), fieldText(d["telephone_time"]), costMarkup(d["service_cost"]), followUps,
            fieldText(d["left_times"]), fieldText(d["limitUnit"])));
    }
    return withoutNulls(pf::format(head + price, fieldText(d["type_desc"]), costMarkup(d["service_cost"]), followUps,
                                   fieldText(d["left_times"]), fieldText(d["limitUnit"])));
}

// Measures with a label of the same width, line spacing and text as the cell builds; if one side
// changes alone, text is cut off or leaves a gap. The 20 added is the 10-point margin above and
// below.
pf::CGFloat QVKOrderInfoViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    const bool paying = payingLayout();
    if (paying && ip.section == 0) return kDiscountRowHeight;
    auto label = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(15, 10, screenWidth() - 30, 44));
    label->setLineSpacing(6.6);
    label->setText(cellText(ip.section == (paying ? 1 : 0)));
    return label->optimumSize().height + 20;
}

std::shared_ptr<pf::UITableViewCell> QVKOrderInfoViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    const bool paying = payingLayout();
    if (paying && ip.section == 0) return discountRow(ip.row);
    const bool order = ip.section == (paying ? 1 : 0);
    const pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "order_detail_cell_id");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    auto text = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(15, 10, W - 30, 44));
    text->setLineSpacing(6.6);
    text->setText(cellText(order));
    text->setFrame(pf::CGRectMake(15, 10, W - 30, text->optimumSize().height));
    content->addSubview(text);
    const Value& phone = dicDetail_["telephone"];
    auto small = orderLabel(pf::CGRectMake(W - 175, 10, 140, 20), phone.isString() ? phone.str() : "未填写", 16,
                            grey(131), pf::NSTextAlignment::Right);
    auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 32, 11.5, 17, 17));
    icon->setImage(pf::UIImage::imageNamed("icon_phone.png"));
    // The phone number and its icon belong to the patient cell; both cells share this layout, so
    // the order cell hides them.
    small->setHidden(order);
    icon->setHidden(order);
    content->addSubview(small);
    content->addSubview(icon);
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKOrderInfoViewController::discountRow(std::int64_t row) {
    const pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    std::string leftText = row == 0   ? pf::format("Qel币余额： %@元", orderText(dicDetail_["coin"]))
                           : row == 1 ? "优惠方式"
                                      : "";
    content->addSubview(orderLabel(pf::CGRectMake(10, 12, 200, 20), leftText, 15, grey(155)));
    // Row 0's text is narrower, ending at W - 80, to leave room for the check mark at W - 35; the
    // other rows end at W - 40.
    auto right = orderLabel(pf::CGRectMake(W - 260, 12, row == 0 ? 180 : 220, 20), "", 15, RGB(97, 155, 252),
                            pf::NSTextAlignment::Right);
    right->setTag(kRightTextTag);
    content->addSubview(right);
    if (row == 0) {
        auto check = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 35, 12, 21, 21));
        check->setTag(2);
        content->addSubview(check);
    } else if (row == 1) {
        cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    }
    // Cells are kept by row so that refreshDiscountTexts can rewrite them in place. The table asks
    // for them one at a time, so slots for rows not built yet stay null.
    if (discountCells_.size() < 3) discountCells_.resize(3);
    discountCells_[static_cast<std::size_t>(row)] = cell;
    refreshDiscountTexts();
    return cell;
}

void QVKOrderInfoViewController::refreshDiscountTexts() {
    auto rightOf = [this](std::size_t row) -> std::shared_ptr<pf::UILabel> {
        if (row >= discountCells_.size() || !discountCells_[row]) return nullptr;
        return std::dynamic_pointer_cast<pf::UILabel>(discountCells_[row]->contentView()->viewWithTag(kRightTextTag));
    };
    if (auto coin = rightOf(0)) {
        coin->setText("可抵" + yuanText(split_.coinCost()) + "元");
        coin->setHidden(!split_.coinOn());
        if (auto check = std::dynamic_pointer_cast<pf::UIImageView>(discountCells_[0]->contentView()->viewWithTag(2)))
            check->setImage(pf::UIImage::imageNamed(split_.coinOn() ? "coupon_sel" : "coupon_unsel"));
    }
    if (auto chosen = rightOf(1)) chosen->setText(chosenText_);
    if (auto amount = rightOf(2))
        amount->setText("实际支付金额" + amountColon_ +
                        moneyFigureText(costReads_ ? std::optional<Fen>(split_.realCost()) : std::nullopt,
                                        [](Fen fen) { return yuanText(fen) + "元"; }));
}

void QVKOrderInfoViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // Row 0 switches the coin and row 1 opens the chooser; the amount row and the other sections
    // take no tap.
    if (!payingLayout() || ip.section != 0) return;
    if (ip.row == 0) return toggleCoin();
    if (ip.row != 1) return;
    auto chooser = std::make_shared<QVKFavourableViewController>();
    chooser->setDicDetail(dicDetail_);
    chooser->setDelegate(self<QVKOrderInfoViewController>());
    // Hands over the current choice so the chooser can open on it.
    chooser->setIndex(split_.index());
    if (auto nav = navigationController()) nav->pushViewController(chooser, true);
}

void QVKOrderInfoViewController::toggleCoin() {
    split_.setCoinOn(!split_.coinOn());
    amountColon_ = ":";
    refreshDiscountTexts();
}

void QVKOrderInfoViewController::passValue(const Value&, Fen money, const std::string& type, const Value& couponid,
                                           const pf::NSIndexPath& indexPath) {
    // The chosen row comes back as an index path; kNone means nothing is chosen. The split must
    // take the choice before the text is made, since sourceCost() and coupCost() are read from it.
    const long row = static_cast<long>(indexPath.row);
    if (type == "score" || type == "coupon" || row == PaymentSplit::kNone)
        split_.choose(row, type, money, orderText(couponid));
    if (type == "score") chosenText_ = "积分可抵" + yuanText(split_.sourceCost()) + "元";
    else if (row == PaymentSplit::kNone && type != "coupon") chosenText_.clear();
    else chosenText_ = yuanText(money) + "元优惠券可抵" + yuanText(split_.coupCost()) + "元";
    amountColon_ = "：";
    refreshDiscountTexts();
}

// Sends the split first; the wallet step waits for the kSplitTag reply, which brings the bill
// number.
void QVKOrderInfoViewController::payAction() {
    pf::ProgressHUD::show();
    request(paySplitURL(orderId_, split_), AllMethod::POST, kSplitTag);
}

void QVKOrderInfoViewController::closeActionSheet() { sheet_.close(); }

// Tag 1 is Alipay and 2 is WeChat Pay; another tag just closes the sheet. Both pay realCost()
// against the uBillId_ from the split reply.
void QVKOrderInfoViewController::handlePayMethod(std::int64_t tag) {
    closeActionSheet();
    if (tag == 2) {
        // The overlay stays while the pay request is out; the application
        // delegate takes it away with the pay response.
        if (!weChat_) weChat_ = std::make_shared<WeChatPayment>(WeChatPayment::Overlay::KeepWhilePayRequestOut);
        weChat_->wxPayGetPrepayID(split_.realCost(), uBillId_, consultBill(orderId_));
        return;
    }
    if (tag != 1) return;
    std::weak_ptr<QVKOrderInfoViewController> weak = self<QVKOrderInfoViewController>();
    // The returned flag opens the gate in payResultWithObject: while it is false, a result there
    // is ignored.
    alipayPending_ =
        payConsultWithAlipay(uBillId_, split_.realCost(), consultBill(orderId_), [weak](const Value& result) {
            if (auto s = weak.lock()) s->payResultWithObject(result);
        });
}

void QVKOrderInfoViewController::payResultWithObject(const Value& result) {
    // Only this screen's own payment, and only its first result.
    if (!alipayPending_) return;
    // Cleared before acting, so the same result arriving by the other path is dropped.
    alipayPending_ = false;
    // 9000 is Alipay's status for a completed payment; other values show the failure message and
    // leave the order as it is.
    if (result["resultStatus"].integerValue() == 9000) confirmPayment();
    else AllMethod::showAltMsg(Value("支付失败"));
}

// Must name the same selector as performSelector, since a caller asks here before sending it.
bool QVKOrderInfoViewController::respondsToSelector(std::string_view selector) const {
    return selector == "confirmPayment" || pf::UIViewController::respondsToSelector(selector);
}

Value QVKOrderInfoViewController::performSelector(std::string_view selector, const std::vector<Value>& args) {
    if (selector != "confirmPayment") return pf::UIViewController::performSelector(selector, args);
    // The application delegate, after WeChat Pay said the user paid.
    confirmPayment();
    return {};
}

std::string QVKOrderInfoViewController::orderURL() const {
    return pf::format("%@/orderPay/advOrderPay/%@/%@", restBase(), orderText(orderId_),
                      SignedInUserRecord::userIdText());
}

void QVKOrderInfoViewController::confirmPayment() {
    PaymentConfirmation::start(paymentRoad());
    // Runs after start so that a pending bill turns the button grey at once, without waiting for a
    // load.
    upateBottomButtonState(status_, typeCode_);
}

// Everything the confirmation needs, built anew for each start or resume. Its callbacks hold the
// screen weakly, because the asking may go on after the user has left.
PaymentConfirmation::Road QVKOrderInfoViewController::paymentRoad() {
    auto weak = weakSelf<QVKOrderInfoViewController>();
    PaymentConfirmation::Road road;
    road.bill = consultBill(orderId_);
    // The road's asks are the screen's own load: the order the last one
    // read is shown as the road ends, and not read again.
    auto lastRead = std::make_shared<Value>();
    road.ask = consultPaymentAsk(orderURL(), status_, [lastRead](const Value& answer) { *lastRead = answer; });
    auto show = [weak, lastRead] {
        auto s = weak.lock();
        if (!s) return;
        if (lastRead->isNil()) s->getOrderAndPayInfo();
        else s->takeOrder(*lastRead);
    };
    road.confirmed = [weak, show] {
        // Outside the lock, so the user is told of the payment even if this screen is gone.
        AllMethod::showAltMsg(Value("亲，您已支付成功！"));
        if (auto s = weak.lock()) {
            // This screen's own step: the paid order's button goes.
            s->buttonGone_ = true;
            s->btnPay_->setHidden(true);
            show();
        }
    };
    road.whereToLook = kConsultOrderList;
    // Without a confirmation the button is not retired: the last order read decides what it
    // offers.
    road.unconfirmed = show;
    return road;
}

}  // namespace qv
