/*
 * Keeps four paged lists of records, one for each kind, and shows the one chosen by kind_ in a
 * single table. Requests go out through sendPage with the kind as tag and the page as object, so
 * an answer finds its own list whichever kind is on show by then. lists_, counters_ and unread_
 * share the index kind - 1: the rows read, the next page to ask for, and whether the first page
 * gave no list. Taps on rows and their buttons open other screens or delete a record.
 */
#include "consult/records/QVKMyAskRecordCOntrollerViewController.h"

#include <cstdlib>

#include "consult/records/LoadedAnswer.h"
#include "consult/records/QVKMyAskRecordCell.h"
#include "consult/records/QVKYuYueCell.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/ConsultOrderRows.h"
#include "core/ListAnswer.h"
#include "core/Look.h"
#include "core/PaymentConfirmation.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

using pf::Value;
using textkit::textOf;

const PropertyTable<QVKMyAskRecordCOntrollerViewController>& QVKMyAskRecordCOntrollerViewController::propertyTable() {
    static const PropertyTable<QVKMyAskRecordCOntrollerViewController> table{};
    return table;
}

// Kind 1 asks for two type codes in one list. Kind 4 has an address of its own and must not be
// passed here, where it would get "3".
std::string QVKMyAskRecordCOntrollerViewController::typeCode(long kind) {
    return kind == 1 ? "1,6" : kind == 2 ? "2" : "3";
}

void QVKMyAskRecordCOntrollerViewController::viewDidLoad() {
    // A wallet's word about a payment shown pending: the records are read again.
    PaymentConfirmation::watch(*this, [weak = weakSelf<QVKMyAskRecordCOntrollerViewController>()] {
        if (auto self = weak.lock()) self->refresh();
    });
    setTitle("咨询记录");
    for (long k = 1; k <= 4; ++k) lists_[k - 1] = Value::array();
    // The first three lists ask for page 1 directly, so their counters hold 2, the page after it.
    // The appointments use the counter for their first page too and so start at 1.
    counters_[0] = counters_[1] = counters_[2] = 2;
    counters_[3] = 1;
    kind_ = 1;
    view()->setBackgroundColor(grey(242));
    const pf::CGFloat W = screenWidth(), H = screenHeight();

    auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 40));
    bar->setBackgroundColor(pf::UIColor::whiteColor());
    const char* titles[] = {"图文咨询", "电话咨询", "视频咨询", "预约加号"};
    for (long k = 1; k <= 4; ++k) {
        auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        button->setFrame(pf::CGRectMake((k - 1) * W / 4, 0, W / 4, 40));
        button->setTitle(titles[k - 1], pf::UIControlStateNormal);
        button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
        button->setTitleColor(k == 1 ? RGB(77, 187, 254) : pf::UIColor::blackColor(), pf::UIControlStateNormal);
        button->setTag(k);
        button->addTarget(pf::action(*this, "chooseKind:", [this, k](const auto&) { chooseKind(k); }),
                          pf::UIControlEventTouchUpInside);
        kindButtons_[k - 1] = button;
        bar->addSubview(button);
    }
    blueLine_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 38, W / 4, 2));
    blueLine_->setBackgroundColor(RGB(77, 187, 254));
    bar->addSubview(blueLine_);
    view()->addSubview(bar);

    recordTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 40, W, H - 64 - 40));
    recordTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    recordTableView_->setBackgroundColor(grey(242));
    recordTableView_->setDataSource(self<QVKMyAskRecordCOntrollerViewController>());
    recordTableView_->setDelegate(self<QVKMyAskRecordCOntrollerViewController>());
    view()->addSubview(recordTableView_);
    header_ = AllMethod::initRefreshControlWithScrollView(
        recordTableView_, pf::action(*this, "refresh", [this](const auto&) { refresh(); }));
    footer_ = std::make_shared<pf::RefreshFooter>();
    footer_->setRefreshingTarget(pf::action(*this, "loadMore", [this](const auto&) { loadMore(); }));
    recordTableView_->setRefreshFooter(footer_);
    // Takes the table's frame and is added after it, so it covers the rows when shown. Its action
    // is the same refresh as the pull.
    unreadableNote_ =
        listUnreadableNote(recordTableView_->frame(), pf::action(*this, "refresh", [this](const auto&) { refresh(); }));
    view()->addSubview(unreadableNote_);

    auto back = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    back->setFrame(pf::CGRectMake(0, 0, 18, 30));
    back->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    back->setAccessibilityLabel("返回");
    back->addTarget(pf::action(*this, "doClickBackAction", [this](const auto&) { doClickBackAction(); }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(back));
}

// Runs on the way in and again on return from a pushed screen, so a payment or rating made there
// shows up. The resets come before the requests, since answers are merged into what a list already
// holds.
void QVKMyAskRecordCOntrollerViewController::viewWillAppear(bool) {
    setRootTabBarHidden(*this, true);
    for (long k = 1; k <= 4; ++k) resetKind(k);
    for (long k = 1; k <= 4; ++k) loadFirstPage(k);
}

// Emptying matters because an incoming row whose id is already listed is dropped: without it a
// changed record would keep its old text.
void QVKMyAskRecordCOntrollerViewController::resetKind(long kind) {
    lists_[kind - 1] = Value::array();
    unread_[kind - 1] = false;
    counters_[kind - 1] = kind == 4 ? 1 : 2;
}

// For kind 4 the page sent is the one in its counter, which is 1 after resetKind.
void QVKMyAskRecordCOntrollerViewController::loadFirstPage(long kind) {
    if (kind == 4) loadYuYueRecord();
    else loadRecordDataWithCode(typeCode(kind));
}

// The page travels with the request and comes back as object, which tells a first page from a
// further one and says how far the counter may move. The kind itself serves as the tag.
void QVKMyAskRecordCOntrollerViewController::sendPage(long kind, long page, bool overlay) {
    if (overlay) pf::ProgressHUD::showWithStatus("加载中...");
    std::string url = kind == 4
                          ? pf::format("%@/app/myApp/%@/10/%ld", restBase(), SignedInUserRecord::userIdText(), page)
                          : pf::format("%@/order/orderList/%@?pageNo=%ld&pageSize=10&typeCode=%@", restBase(),
                                       SignedInUserRecord::userIdText(), page, typeCode(kind));
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kind, Value(page), true);
}

// Turns a type code back into a kind: "1,6" is 1, while "2" and "3" are their own numbers.
void QVKMyAskRecordCOntrollerViewController::loadRecordDataWithCode(const std::string& code) {
    long kind = code == "1,6" ? 1 : std::atol(code.c_str());
    sendPage(kind, 1, true);
}

void QVKMyAskRecordCOntrollerViewController::loadYuYueRecord() { sendPage(4, counters_[3], true); }

void QVKMyAskRecordCOntrollerViewController::refresh() {
    resetKind(kind_);
    loadFirstPage(kind_);
}

// The counter is not raised here, so a page that fails is asked for again at the next pull. The
// consultation lists load without the overlay; the appointments share the loader of their first
// page and show it.
void QVKMyAskRecordCOntrollerViewController::loadMore() {
    if (kind_ == 4) loadYuYueRecord();
    else sendPage(kind_, counters_[kind_ - 1], false);
}

void QVKMyAskRecordCOntrollerViewController::chooseKind(long kind) {
    if (kind < 1 || kind > 4) return;
    kind_ = kind;
    for (long k = 1; k <= 4; ++k)
        kindButtons_[k - 1]->setTitleColor(k == kind ? RGB(77, 187, 254) : grey(65), pf::UIControlStateNormal);
    const pf::CGFloat W = screenWidth();
    // The line is captured by its own shared pointer, so the block does not need the controller.
    // For W = 375, kind 3 moves it to 2 x 375 / 4 = 187.5.
    auto line = blueLine_;
    pf::UIView::animateWithDuration(0.1, [line, kind, W] {
        pf::CGRect f = line->frame();
        f.origin.x = (kind - 1) * W / 4;
        line->setFrame(f);
    });
    showKind();
    // An empty list is asked for again, which also retries a kind whose first page gave none. Rows
    // already read are shown as they are.
    if (lists_[kind - 1].count() == 0) loadFirstPage(kind);
}

void QVKMyAskRecordCOntrollerViewController::showKind() {
    unreadableNote_->setHidden(!unread_[kind_ - 1]);
    recordTableView_->reloadData();
}

void QVKMyAskRecordCOntrollerViewController::doClickBackAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKMyAskRecordCOntrollerViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data,
                                                                  long tag, const Value& object) {
    // Ends the pull before the branches that return early, so that the header does not stay open
    // after a delete or a failure.
    if (header_) header_->endRefreshing();
    // Checked before the general failure path, since a lost answer leaves open whether the record
    // was deleted.
    if (tag == kDelete && outcomeNotKnown(pf::parseJSON(data))) {
        // The record may be gone: said so, and the list read again.
        pf::ProgressHUD::dismiss();
        showOutcomeUnknown();
        if (kind_ != 4) refresh();
        return;
    }
    if (tag == kDelete) {
        auto loaded = loadedAnswer(data);
        if (!loaded) return;
        AllMethod::showAltMsg((*loaded)["msg"]);
        if (kind_ != 4) refresh();
        return;
    }
    if (tag < kPhoto || tag > kYuyue) return;
    loadedAnswer(data);  // the overlay dismissed, or its failure said
    if (footer_) footer_->endRefreshing();
    const std::optional<Value> rows =
        readListAnswer(pf::parseJSON(data), tag == kYuyue ? kAppointRowShape : kAdviceRowShape);
    const long page = static_cast<long>(object.integerValue());
    Value& list = lists_[tag - 1];
    if (!rows) {
        // A first page that gives no list leaves none to show: said in its
        // place. A further page's leaves the rows read, and is asked again.
        if (page <= 1) {
            list = Value::array();
            unread_[tag - 1] = true;
        }
    } else {
        unread_[tag - 1] = false;
        for (const Value& row : rows->arrayValue()) {
            // Pages can overlap when records are added or removed between two requests, so a row
            // whose id is already listed is skipped. The ids are compared as text, so that a
            // number and a string of the same digits match.
            std::string id = textOf(row["id"]);
            bool known = false;
            for (const Value& have : list.arrayValue())
                if (textOf(have["id"]) == id) known = true;
            if (!known) list.addObject(row);
        }
        // The counter moves past a page only once it arrived.
        if (page + 1 > counters_[tag - 1]) counters_[tag - 1] = page + 1;
    }
    // An answer for a list not on show is just stored; chooseKind draws it when its tab is picked.
    if (tag == kind_) showKind();
}

std::int64_t QVKMyAskRecordCOntrollerViewController::numberOfSectionsInTableView(pf::UITableView&) {
    return static_cast<std::int64_t>(lists_[kind_ - 1].count());
}

// Short rows are 93 high, the others 140. Appointments and cancelled records are short, and so is
// one further status in each consultation kind. In kind 1 that status counts only together with
// type_code 5, so 待答复 with type_code 1 gets 140.
pf::CGFloat QVKMyAskRecordCOntrollerViewController::rowHeight(long kind, const Value& record) {
    std::string status = textOf(record["status_desc"]);
    if (kind == 4) return 93;
    if (status == "已取消") return 93;
    if (kind == 1 && status == "待答复" && record["type_code"].integerValue() == 5) return 93;
    if (kind == 2 && status == "通话中") return 93;
    if (kind == 3 && status == "待审核") return 93;
    return 140;
}

pf::CGFloat QVKMyAskRecordCOntrollerViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                                     const pf::NSIndexPath& ip) {
    return rowHeight(kind_, lists_[kind_ - 1][static_cast<std::size_t>(ip.section)]);
}

// Each record is a section of one row, of the list's kind.
Value QVKMyAskRecordCOntrollerViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&,
                                                                                  const pf::NSIndexPath& ip) {
    const Value& record = lists_[kind_ - 1][static_cast<std::size_t>(ip.section)];
    // Ids of different lists may coincide, so the kind is part of the key: 7 in list 1 and 7 in
    // list 4 stay apart. A record without an id gets no key.
    return record["id"].isNilOrNull() ? Value() : Value::array({Value(static_cast<std::int64_t>(kind_)), record["id"]});
}

std::shared_ptr<pf::UITableViewCell> QVKMyAskRecordCOntrollerViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    Value record = lists_[kind_ - 1][static_cast<std::size_t>(ip.section)];
    std::shared_ptr<pf::UITableViewCell> cell;
    if (kind_ == 4) {
        cell = std::make_shared<QVKYuYueCell>(record);
    } else {
        auto row = std::make_shared<QVKMyAskRecordCell>(record);
        // The table keeps the cell and this controller keeps the table, so the block holds the
        // controller weakly to avoid a cycle.
        std::weak_ptr<QVKMyAskRecordCOntrollerViewController> weak = self<QVKMyAskRecordCOntrollerViewController>();
        row->setAdviceRecordBlock([weak](const Value& r, long action) {
            if (auto s = weak.lock()) s->rowAction(r, action);
        });
        cell = row;
    }
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    return cell;
}

void QVKMyAskRecordCOntrollerViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&,
                                                                              const pf::NSIndexPath& ip) {
    Value r = lists_[kind_ - 1][static_cast<std::size_t>(ip.section)];
    auto nav = navigationController();
    if (kind_ == 1) {
        // The cost goes over as text with two decimals, so 0 becomes "0.00", which the thread
        // screen treats as a free clinic. Other type codes, such as 6, open the detail screen,
        // which is given no cost.
        std::string type = textOf(r["type_code"]);
        if (type == "1" || type == "5")
            pushScreenNamed(nav, "QVKClinicPicturesViewController",
                            {{"orderNo", r["order_no"]},
                             {"evalute_status", r["evalute_status"]},
                             {"service_cost", Value(pf::format("%.2f", r["service_cost"].floatValue()))},
                             {"statusDesc", r["status_desc"]}},
                            false);
        else
            pushScreenNamed(
                nav, "QVKAdviceDetailViewController",
                {{"orderNo", r["order_no"]}, {"evalute_status", r["evalute_status"]}, {"statusDesc", r["status_desc"]}},
                false);
    } else if (kind_ == 4) {
        pushScreenNamed(nav, "QVKAppointOrderViewController", {{"appoinId", r["id"]}}, true);
    } else {
        pushScreenNamed(nav, "QVKAdviceOrderViewController",
                        {{"orderId", r["id"]},
                         {"orderNo", r["order_no"]},
                         {"doctorName", r["name"]},
                         {"adviceType", r["type_code"]},
                         {"payStatus", r["status"]},
                         {"titleName", r["title_name"]},
                         {"desc_sub", r["desc_sub"]},
                         {"hos_name", r["hos_name"]}},
                        false);
    }
}

void QVKMyAskRecordCOntrollerViewController::rowAction(const Value& r, long action) {
    auto nav = navigationController();
    switch (action) {
        case QVKMyAskRecordCell::kDelete:
            deleteTap_.run([&] {
                pf::ProgressHUD::showWithStatus("加载中...");
                // Type code 6 in the first list is deleted by a POST that names the record alone;
                // the other records go by a GET that carries the stored user id as well.
                bool quick = kind_ == 1 && r["type_code"].integerValue() == 6;
                std::string url =
                    quick ? pf::format("%@/quickOrder/deleteOrder/%@", restBase(), textOf(r["id"]))
                          : pf::format("%@/order/deleteAdvOrder/%@/%@", restBase(), textOf(r["id"]),
                                       pf::NSUserDefaults::standardUserDefaults().stringForKey("qwz_unifiedUserId"));
                // kDelete in this call is the screen's own request tag, not the cell's action of
                // the same name in the case above.
                AllMethod::postData(Value(), shared_from_this(), pf::replacingPercentEscapes(url),
                                    quick ? AllMethod::POST : AllMethod::GET, kDelete, Value(), true);
            });
            return;
        case QVKMyAskRecordCell::kPay:
        case QVKMyAskRecordCell::kRefund:
            // Paying and refunding open the same order screen with the same values; payStatus
            // alone tells them apart, "0" for paying and "1" for a refund.
            pushScreenNamed(nav, "QVKAdviceOrderViewController",
                            {{"orderId", r["id"]},
                             {"orderNo", r["order_no"]},
                             {"adviceType", r["type_code"]},
                             {"doctorName", r["name"]},
                             {"payStatus", action == QVKMyAskRecordCell::kPay ? "0" : "1"}},
                            false);
            return;
        case QVKMyAskRecordCell::kRate:
            // The keys are renamed to those the rating screen reads: name becomes doctorName and
            // hos_name becomes hospitalName.
            pushScreenNamed(nav, "QVKEvaluateViewController",
                            {{"dataDic", Value::dict({{"doctorName", r["name"]},
                                                      {"titleName", r["title_name"]},
                                                      {"desc_sub", r["desc_sub"]},
                                                      {"hospitalName", r["hos_name"]},
                                                      {"orderNo", r["order_no"]}})}},
                            false);
            return;
        default:
            return;
    }
}

}  // namespace qv
