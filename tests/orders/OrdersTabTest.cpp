// The orders tab against the demo: the list requests, the sorting into
// status lists, each row's buttons and actions, the screens a row opens, a
// second payment given back, the login check and the load failure.
#include <gtest/gtest.h>
#include <httplib.h>

#include "core/ListAnswer.h"
#include "core/PaymentConfirmation.h"
#include "orders/OrderLists.h"
#include "orders/QVKAdviceAndMedinceViewController.h"
#include "orders/QVKAdviceOrderViewController.h"
#include "orders/QVKFilterViewController.h"
#include "peers/AlipayPeer.h"
#include "peers/PayNotices.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/WalletAnswer.h"
#include "platform/sdk/WalletSend.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "tests/orders/OrdersTest.h"

namespace {

using pf::Value;
using qv::QVKAdviceAndMedinceViewController;
using qvtest::kRest;

// A consultation order with no more than the fields the sorting test varies. The status is a text
// here.
Value order(const char* id, const char* status, const char* desc, const char* type) {
    return Value::dict({{"id", id}, {"status", status}, {"status_desc", desc}, {"type_code", type}});
}

// The ids keep the list's order, so comparing them checks the order of the rows as well as which
// rows are there.
std::vector<std::string> ids(const Value& list, const char* key = "id") {
    std::vector<std::string> out;
    for (const Value& o : list.arrayValue()) out.push_back(o[key].stringValue());
    return out;
}

TEST(OrderLists, SortsConsultationAndMedicineOrdersByStatus) {
    // The status alone does not decide. "a" and "b" both have status 0, but "b" is described as
    // cancelled and belongs with the paid ones; "e" and "f" both have status 4, but type 6 counts
    // as completed and type 1 as paid.
    Value advice = Value::array({order("a", "0", "未缴费", "1"), order("b", "0", "已取消", "1"),
                                 order("c", "6", "", "2"), order("d", "7", "", "3"), order("e", "4", "", "6"),
                                 order("f", "4", "", "1"), order("g", "13", "退费中", "1")});
    auto lists = qv::sortAdviceOrders(advice);
    EXPECT_EQ(ids(lists[qv::kToPay]), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ids(lists[qv::kPaid]), (std::vector<std::string>{"b", "f", "g"}));
    EXPECT_EQ(ids(lists[qv::kCompleted]), (std::vector<std::string>{"c", "d", "e"}));

    // With lines false the order has no orderDetail key at all, which differs from the empty array
    // the others carry.
    auto medicine = [](const char* id, const char* status, bool lines) {
        Value o = Value::dict({{"id", id}, {"status", status}});
        if (lines) o.setObject(Value::array(), "orderDetail");
        return o;
    };
    auto m = qv::sortMedicineOrders(
        Value::array({medicine("0", "0", true), medicine("1", "1", true), medicine("2", "2", true),
                      medicine("3", "3", true), medicine("4", "4", true), medicine("x", "0", false)}));
    // Orders "4" and "x" turn up in none of the three lists. "x" has the same status as "0", so
    // the missing orderDetail is what keeps it out; "4" has its lines and is left out for its
    // status.
    EXPECT_EQ(ids(m[qv::kToPay]), (std::vector<std::string>{"0"}));
    EXPECT_EQ(ids(m[qv::kPaid]), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ids(m[qv::kCompleted]), (std::vector<std::string>{"3"}));
}

// The tab runs on the fixture's navigation stack against the demo server. Most tests start with
// openTab(), which leaves the medicine orders showing, and go on with toConsultations();
// buttonOf() then finds a row's button by order id and tag.
class OrdersTabTest : public qvtest::OrdersTest {
protected:
    // A new tab begins with the medicine orders, so their list request marks the end of opening. A
    // tab told beforehand to show consultations cannot be opened this way, since that request is
    // not what it sends.
    std::shared_ptr<QVKAdviceAndMedinceViewController> openTab() {
        auto tab = std::make_shared<QVKAdviceAndMedinceViewController>();
        push(tab);
        awaitRequests(kRest + "medicineOrder/orderList/", 1);
        return tab;
    }
    // A touch both moves the control and fires the action, so both are done here. The count is
    // taken first because earlier steps may have asked for the same list already.
    void toConsultations(const std::shared_ptr<QVKAdviceAndMedinceViewController>& tab) {
        std::size_t before = requestsTo(kRest + "order/orderList/").size();
        pf::visibleViewOfClass<pf::UISegmentedControl>()->setSelectedSegmentIndex(1);
        tab->segControlAction(1);
        awaitRequests(kRest + "order/orderList/", before + 1);
    }
    // Needs at least one request under the prefix, so call it after awaitRequests().
    std::string lastQuery(const std::string& prefix) { return requestsTo(prefix).back().decryptedQuery; }
    // The button with the tag on the row of the order, among the rows laid out.
    static std::shared_ptr<pf::UIButton> buttonOf(const std::shared_ptr<QVKAdviceAndMedinceViewController>& tab,
                                                  const std::string& id, std::int64_t tag) {
        // A row scrolled out of sight has no cell here, so null means either that the row has no
        // such button or that the row is not laid out. Scroll to a row far down the list before
        // asking for its button.
        for (const auto& cell : tab->orderTable()->visibleCells()) {
            auto ip = tab->orderTable()->indexPathForCell(cell.get());
            // Each order is a section of its own, so the section number is the index into
            // currentAdvice(). This holds while the consultations are showing, not for the
            // medicine orders.
            if (ip && tab->currentAdvice()[static_cast<std::size_t>(ip->section)]["id"].stringValue() == id)
                return std::dynamic_pointer_cast<pf::UIButton>(cell->viewWithTag(tag));
        }
        return nullptr;
    }
};

TEST_F(OrdersTabTest, FirstAppearanceListsMedicineOrdersToPay) {
    auto tab = openTab();
    auto r = requestsTo(kRest + "medicineOrder/orderList/")[0];
    EXPECT_EQ(r.method, "GET");
    // The path ends in user, page and page size: page 1 with 200 orders.
    EXPECT_EQ(r.decryptedPath, kRest + "medicineOrder/orderList/10001/1/200");
    EXPECT_EQ(r.decryptedQuery, "status=");
    EXPECT_EQ(ids(tab->currentMedicine()), (std::vector<std::string>{"MO1", "MO2"}));
    EXPECT_TRUE(seen("合计:￥46.50（含运费￥8.0）"));
    // Compared with an empty set and not by count, so a failure prints the names of the missing
    // pictures.
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{});
    // The cancelled order MO2 has no buttons: one pair for MO1.
    std::size_t pays = 0;
    // The comparison yields 0 or 1, which adds one for each matching text.
    for (const auto& t : pf::Inspector::visibleTexts()) pays += t == "去支付";
    EXPECT_EQ(pays, 1u);
}

TEST_F(OrdersTabTest, ConsultationListsAndTheirButtons) {
    auto tab = openTab();
    toConsultations(tab);
    // With no filter chosen, all six type codes are sent by name.
    EXPECT_EQ(lastQuery(kRest + "order/orderList/10001"), "pageNo=1&pageSize=300&typeCode=1,2,3,4,5,6");
    EXPECT_EQ(ids(tab->currentAdvice()), (std::vector<std::string>{"AO800007", "AO800002"}));
    EXPECT_TRUE(seen("合计:20.00"));

    // Each case is a status button of the tab, the orders its list must hold in that order, and
    // button titles to be seen on their rows.
    struct Case {
        std::int64_t tag;
        std::vector<std::string> ids;
        std::vector<std::string> texts;
    } cases[] = {
        {10002, {"AO800006", "AO800004", "AO800001"}, {"申请退款"}},
        {10003, {"AO800005", "AO800003"}, {"去评价", "删除订单"}},
    };
    for (const auto& c : cases) {
        // Changing the status asks the server again instead of sorting the orders already held, so
        // each case waits for one more request.
        std::size_t before = requestsTo(kRest + "order/orderList/").size();
        tab->topButtonAction(c.tag);
        awaitRequests(kRest + "order/orderList/", before + 1);
        EXPECT_EQ(ids(tab->currentAdvice()), c.ids) << c.tag;
        for (const auto& t : c.texts) EXPECT_TRUE(seen(t)) << t;
    }
    // The free clinic (type 5) in the paid list offers no refund; the
    // refund under way (13) and the paid picture order do.
    tab->topButtonAction(10002);
    // The fourth request: one from toConsultations(), one from each of the two cases, and this
    // one.
    awaitRequests(kRest + "order/orderList/", 4);
    EXPECT_TRUE(buttonOf(tab, "AO800006", 30003));
    EXPECT_FALSE(buttonOf(tab, "AO800004", 30003));
}

// A screen that sends the person to the tab names the kind of order it
// means: the tab shows that kind's orders to pay at its next appearance,
// whatever the person looked at last, and asks for nothing while hidden.
TEST_F(OrdersTabTest, AKindNamedByAnotherScreenShowsItsOrdersToPayAtTheNextAppearance) {
    // The tab is first taken away from the expected state in both respects, to the other segment
    // and to another status, so that naming a kind has to reset both.
    auto tab = openTab();
    toConsultations(tab);
    tab->topButtonAction(10002);
    awaitRequests(kRest + "order/orderList/", 2);

    // A bare screen on top hides the tab without sending requests of its own.
    nav_->pushViewController(std::make_shared<pf::UIViewController>(), false);
    const std::size_t medicine = requestsTo(kRest + "medicineOrder/orderList/").size();
    const std::size_t advice = requestsTo(kRest + "order/orderList/").size();
    // Counted over every path, so a request for any list while hidden would show, not just one for
    // the kind named.
    const std::size_t all = server.requests().size();
    // The kind is given as its Chinese title through key-value coding, which lets a screen name it
    // without knowing the tab's class.
    tab->setValueForKey(Value("药品订单"), "shownSegment");
    // Without time for the network to settle, the count below could be compared before a wrongly
    // sent request arrived.
    settleNetwork();
    EXPECT_EQ(server.requests().size(), all);
    nav_->popViewControllerAnimated(false);
    awaitRequests(kRest + "medicineOrder/orderList/", medicine + 1);
    // The consultations, the segment left behind, are not read along with the medicine orders.
    EXPECT_EQ(requestsTo(kRest + "order/orderList/").size(), advice);
    EXPECT_EQ(pf::visibleViewOfClass<pf::UISegmentedControl>()->selectedSegmentIndex(), 0);
    EXPECT_EQ(ids(tab->currentMedicine()), (std::vector<std::string>{"MO1", "MO2"}));
    // The status buttons must follow the list: had 已付款 stayed selected, the rows to pay would
    // stand under the wrong heading.
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("待付款")->isSelected());
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("已付款")->isSelected());

    // Named before the tab was ever shown.
    startAfresh();
    const std::size_t before = requestsTo(kRest + "order/orderList/").size();
    // Here the value comes before the tab has appeared, so it has to be kept until the first
    // appearance and then take the place of the usual medicine orders.
    auto fresh = std::make_shared<QVKAdviceAndMedinceViewController>();
    fresh->setValueForKey(Value("咨询订单"), "shownSegment");
    push(fresh);
    // This waits for the consultation list, which is why openTab() is not used.
    awaitRequests(kRest + "order/orderList/", before + 1);
    EXPECT_EQ(pf::visibleViewOfClass<pf::UISegmentedControl>()->selectedSegmentIndex(), 1);
    EXPECT_EQ(ids(fresh->currentAdvice()), (std::vector<std::string>{"AO800007", "AO800002"}));
}

TEST_F(OrdersTabTest, AnotherListStartsAtItsFirstOrder) {
    // The paid consultations, longer than the table, scrolled to their end.
    auto tab = openTab();
    toConsultations(tab);
    tab->topButtonAction(10002);
    awaitRequests(kRest + "order/orderList/", 2);
    auto table = tab->orderTable();
    ASSERT_TRUE(pf::UIEvents::scrollToEnd(table));
    // The table must really have moved, or the check at the end would hold without anything having
    // been reset.
    ASSERT_GT(table->contentOffset().y, 0);

    // Back on the medicine orders, the first order shows from its head,
    // though their list too is a little longer than the table.
    pf::visibleViewOfClass<pf::UISegmentedControl>()->setSelectedSegmentIndex(0);
    tab->segControlAction(0);
    awaitRequests(kRest + "medicineOrder/orderList/", 2);
    // Were the medicine list short enough to fit, its offset could only be the start, and the next
    // check would prove nothing.
    ASSERT_GT(table->maximumContentOffset().y, 0);
    // The start is the table's own minimum offset, which need not be zero when the content has an
    // inset.
    EXPECT_EQ(table->contentOffset().y, table->minimumContentOffset().y);
    auto rows = table->indexPathsForVisibleRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), (pf::NSIndexPath{0, 0}));
}

TEST_F(OrdersTabTest, RowActionsSendTheirRequestsAndReloadFromPageOne) {
    auto tab = openTab();
    toConsultations(tab);
    // Narrowed before the cancel, so that the reload afterwards shows whether it keeps the filter:
    // its query must carry typeCode=1,2 and page 1.
    tab->setFilterType("1,2");
    auto cancelButton = buttonOf(tab, "AO800007", 30001);
    ASSERT_TRUE(cancelButton);
    ASSERT_TRUE(pf::UIEvents::tap(cancelButton));
    awaitRequests(kRest + "order/cancelOrder/", 1);
    auto cancel = requestsTo(kRest + "order/cancelOrder/")[0];
    EXPECT_EQ(cancel.method, "POST");
    // The order is cancelled by user and order number, Q2016060107, and not by the row's id
    // AO800007. The deletes further down go by id instead.
    EXPECT_EQ(cancel.decryptedPath, kRest + "order/cancelOrder/10001/Q2016060107");
    EXPECT_TRUE(cancel.body.empty());
    // The second list request is the reload the cancel brings about; the first came from
    // toConsultations().
    awaitRequests(kRest + "order/orderList/", 2);
    EXPECT_EQ(lastQuery(kRest + "order/orderList/"), "pageNo=1&pageSize=300&typeCode=1,2");
    // Cancelled, the order moved to the paid list, where it offers "删除订单".
    EXPECT_EQ(ids(tab->currentAdvice()), (std::vector<std::string>{"AO800002"}));

    // AO800003 is a video order of type 3, which the filter 1,2 would leave out of the completed
    // list.
    tab->setFilterType("1,2,3,4,5,6");
    tab->topButtonAction(10003);
    awaitRequests(kRest + "order/orderList/", 3);
    // A quick question is deleted by POST with its id; any other by GET with
    // the unified user id.
    // A quick question's delete is hidden in the completed list.
    EXPECT_FALSE(buttonOf(tab, "AO800005", 30005));
    auto del = buttonOf(tab, "AO800003", 30005);
    ASSERT_TRUE(del);
    tab->orderAction(del);
    awaitRequests(kRest + "order/deleteAdvOrder/", 1);
    EXPECT_EQ(requestsTo(kRest + "order/deleteAdvOrder/")[0].method, "GET");
    EXPECT_EQ(requestsTo(kRest + "order/deleteAdvOrder/")[0].decryptedPath,
              kRest + "order/deleteAdvOrder/AO800003/U10001");
    awaitRequests(kRest + "order/orderList/", 4);
    EXPECT_EQ(ids(tab->currentAdvice()), (std::vector<std::string>{"AO800005"}));

    // The row of AO800005 offers no delete button, so one is made by hand to reach the quick
    // question's own request. The tag says which action is meant and the cell it sits in says
    // which order; after the delete above, AO800005 is the one row left, so the first visible cell
    // is its cell.
    auto quick = std::make_shared<pf::UIButton>();
    quick->setTag(30005);
    tab->orderTable()->visibleCells()[0]->contentView()->addSubview(quick);
    tab->orderAction(quick);
    awaitRequests(kRest + "quickOrder/deleteOrder/", 1);
    EXPECT_EQ(requestsTo(kRest + "quickOrder/deleteOrder/")[0].method, "POST");
    EXPECT_EQ(requestsTo(kRest + "quickOrder/deleteOrder/")[0].decryptedPath,
              kRest + "quickOrder/deleteOrder/AO800005");
}

// A row's change whose answer is lost may have been made: the person is
// told that it is not known, never that it failed, and the list is read
// again from the server.
TEST_F(OrdersTabTest, ARowActionWhoseAnswerIsLostSaysSoAndReadsTheListAgain) {
    auto tab = openTab();
    toConsultations(tab);
    tab->setFilterType("1,2,3,4,5,6");
    tab->topButtonAction(10003);
    awaitRequests(kRest + "order/orderList/", 2);
    // The server carries out the delete and just the answer goes missing, so the list read again
    // comes back without AO800003.
    server.fail("GET", kRest + "order/deleteAdvOrder/*", peers::Fault::answerLost());
    auto del = buttonOf(tab, "AO800003", 30005);
    ASSERT_TRUE(del);
    tab->orderAction(del);
    // The third list request, after those of the segment and the status button, is the one the
    // lost answer causes.
    awaitRequests(kRest + "order/orderList/", 3);
    // A counted request has reached the server, but its answer may not be on the screen yet, so
    // the rows are waited for separately.
    until([&] { return ids(tab->currentAdvice()) == std::vector<std::string>{"AO800005"}; }, "the list read again");
    // The whole list of alerts is compared, so a second message beside the right one would fail
    // too.
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常，请稍后查看"});
    EXPECT_NE(pf::Inspector::hud().status, "删除订单失败");
    // The delete is not sent again by itself: with the outcome unknown, reading the list is how
    // the tab finds out.
    EXPECT_EQ(requestsTo(kRest + "order/deleteAdvOrder/").size(), 1u);
}

// An order offered for payment twice and paid twice, a bill each time (its
// wait ended before the first payment was known): the first payment pays
// it, and the second, which the server gave back, shows on its paid row and
// on the order screen the row opens.
TEST_F(OrdersTabTest, APaymentGivenBackShowsOnThePaidRowAndItsOrder) {
    auto tab = openTab();
    toConsultations(tab);
    auto pay = buttonOf(tab, "AO800002", 30002);  // 50.00
    ASSERT_TRUE(pay);
    ASSERT_TRUE(pf::UIEvents::tap(pay));
    awaitRequests(kRest + "order/orderDetail/", 1);
    auto order = std::dynamic_pointer_cast<qv::QVKAdviceOrderViewController>(top());
    ASSERT_TRUE(order);
    // Each round taps 去结算, which records a split and brings up the pay sheet, and then closes the
    // sheet without paying. The order stays open to payment and the next round makes another bill.
    for (std::size_t split = 1; split <= 2; ++split) {
        ASSERT_TRUE(pf::UIEvents::tap(order->bottomView()->viewWithTag(30003)));  // 去结算
        awaitRequests(kRest + "orderPay/addPayList/", split);
        ASSERT_TRUE(paySheet());
        order->closeActionSheet();
        finishAnimations();
    }
    // The notices go to the demo server from outside the app, the way a pay service reports a
    // payment, so the app learns of them only by reading its orders again.
    httplib::Client payService("127.0.0.1", server.port());
    Value bills = demo.bills();
    // One bill for each round; the loop below pays both.
    ASSERT_EQ(bills.count(), 2u);
    for (std::size_t i = 0; i < bills.count(); ++i) {
        // Both notices report the full 50.00 as paid. Bill and trade number differ between them,
        // so the second is a payment of its own and not the first one repeated.
        auto notice = payService.Post(
            "/duveded/pay/notify_mob_url.jsp",
            peers::walletNoticeForm(Value::dict({{"out_trade_no", bills[i]["userBillId"]},
                                                 {"trade_no", Value("202600000000000" + std::to_string(i))},
                                                 {"total_fee", "50.00"},
                                                 {"trade_status", "TRADE_SUCCESS"}})),
            "application/x-www-form-urlencoded");
        ASSERT_TRUE(notice);
        // The second notice too is answered "success", although the order was already paid by the
        // first.
        EXPECT_EQ(notice->body, "success");
    }
    nav_->popViewControllerAnimated(false);

    std::size_t lists = requestsTo(kRest + "order/orderList/").size();
    tab->topButtonAction(10002);  // 已付款
    awaitRequests(kRest + "order/orderList/", lists + 1);
    auto listed = ids(tab->currentAdvice());
    auto row = std::find(listed.begin(), listed.end(), "AO800002");
    // Checked before the position is used as a section number below.
    ASSERT_NE(row, listed.end());
    // The distance from the start of the list is the order's section. The row may lie below the
    // visible part, and both seen() and buttonOf() need it laid out, hence the scroll and the
    // forced layout.
    tab->orderTable()->scrollToRowAtIndexPath({row - listed.begin(), 0}, pf::UITableViewScrollPosition::Top, false);
    tab->orderTable()->layoutIfNeeded();
    EXPECT_TRUE(seen("重复支付￥50.00已退回"));
    // The total stays at one payment of 50.00, not 100.00, since the second was returned.
    EXPECT_TRUE(seen("合计:50.00"));
    auto open = buttonOf(tab, "AO800002", 30003);
    ASSERT_TRUE(open);
    ASSERT_TRUE(pf::UIEvents::tap(open));
    // The second detail request; the first was sent when the unpaid order was opened from its row.
    awaitRequests(kRest + "order/orderDetail/", 2);
    EXPECT_TRUE(seen("已付金额"));
    EXPECT_TRUE(seen("￥50.00"));
    EXPECT_TRUE(seen("重复支付:"));
    EXPECT_TRUE(seen("￥50.00 已退回支付宝"));
}

// An order whose payment is being confirmed is neither paid again nor
// cancelled from its row: the row says so in place of its buttons, and a row
// drawn before its payment went to the wallet says why on a tap.
TEST_F(OrdersTabTest, ARowBeingConfirmedOffersNeitherPayingNorCancelling) {
    using qv::PaymentConfirmation;
    // No wallet is opened here: the callback merely returns true, and what counts is that the bill
    // is pending afterwards. The tests assert handOver()'s own result, because a refused hand-over
    // would leave the rows with their usual buttons.
    auto handOver = [](const std::string& bill) { return PaymentConfirmation::handOver(bill, [] { return true; }); };
    // A medicine bill is named after the order number, a consultation bill after the order's id.
    // This one is handed over before the tab opens, so the row is drawn as pending from the start.
    ASSERT_TRUE(handOver(qv::medicineBill("M2016060101")));  // MO1
    auto tab = openTab();
    EXPECT_FALSE(seen("去支付"));
    EXPECT_FALSE(seen("取消订单"));
    EXPECT_TRUE(seen(PaymentConfirmation::kPending));

    ASSERT_TRUE(handOver(qv::consultBill(Value("AO800002"))));
    toConsultations(tab);
    // Tag 30001 cancels and 30002 pays. AO800007 in the same list keeps both, so it is the bill
    // that takes the buttons away and not the list as a whole.
    for (std::int64_t tag : {30001, 30002}) {
        EXPECT_FALSE(buttonOf(tab, "AO800002", tag)) << tag;
        EXPECT_TRUE(buttonOf(tab, "AO800007", tag)) << tag;
    }

    // The button is fetched before the bill becomes pending and held on to, which gives a button
    // from a row drawn too early. The action must therefore look at the bill again when it runs
    // and not rely on how the row was drawn.
    auto cancel = buttonOf(tab, "AO800007", 30001);
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(handOver(qv::consultBill(Value("AO800007"))));
    tab->orderAction(cancel);
    finishAnimations();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{PaymentConfirmation::kPending});
    // Drawn again, the row offers neither.
    for (std::int64_t tag : {30001, 30002}) EXPECT_FALSE(buttonOf(tab, "AO800007", tag)) << tag;
    // A cancel sent in spite of the alert gets time to arrive before its absence is checked.
    settleNetwork();
    EXPECT_TRUE(requestsTo(kRest + "order/cancelOrder/").empty());
    EXPECT_FALSE(top()->isKindOfClass("QVKAdviceOrderViewController"));
}

TEST_F(OrdersTabTest, PayOpensTheOrderScreenWithThatOrdersValues) {
    auto tab = openTab();
    toConsultations(tab);
    auto pays = std::vector<std::shared_ptr<pf::UIButton>>();
    for (const auto& cell : tab->orderTable()->visibleCells())
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(cell->viewWithTag(30002))) pays.push_back(b);
    // Both orders to pay must be laid out, since the second is used by its index.
    ASSERT_EQ(pays.size(), 2u);
    // The second row is taken on purpose: its order is AO800002, and an action that always opened
    // the first row would hand over AO800007.
    tab->orderAction(pays[1]);
    finishAnimations();
    auto screen = top();
    ASSERT_TRUE(screen && screen->isKindOfClass("QVKAdviceOrderViewController"));
    // The values are read back under the keys the order screen is filled with. Id and order number
    // are separate fields, and mixing them up would show here.
    EXPECT_EQ(screen->valueForKey("orderId").stringValue(), "AO800002");
    EXPECT_EQ(screen->valueForKey("orderNo").stringValue(), "Q2016051202");
    EXPECT_EQ(screen->valueForKey("doctorName").stringValue(), "李明华");
    EXPECT_EQ(screen->valueForKey("adviceType").stringValue(), "2");
    EXPECT_EQ(screen->valueForKey("payStatus").stringValue(), "0");
    EXPECT_EQ(screen->valueForKey("hos_name").stringValue(), "青禾市第一人民医院");
}

TEST_F(OrdersTabTest, TheFilterNarrowsTheConsultationsFromPageOne) {
    auto tab = openTab();
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("筛选")) << "only on consultations";
    toConsultations(tab);
    // The filter comes up as a popup over the tab and is not pushed, so it is looked up through
    // the tab and not through top().
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("筛选")));
    auto filter =
        std::dynamic_pointer_cast<qv::QVKFilterViewController>(pf::UIViewController_Popup::popupViewController(*tab));
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->buttons()[0]->isSelected()) << "全部";
    EXPECT_TRUE(seen("收起"));
    // The chosen one again changes nothing.
    std::size_t before = requestsTo(kRest + "order/orderList/").size();
    // Choosing what is already chosen sends no request and leaves the popup open; a new choice, as
    // below, closes it and loads the list.
    filter->buttonAction(filter->buttons()[0]);
    settleNetwork();
    EXPECT_EQ(requestsTo(kRest + "order/orderList/").size(), before);
    EXPECT_TRUE(pf::UIViewController_Popup::popupViewController(*tab));

    ASSERT_TRUE(pf::UIEvents::tapText("视频咨询"));
    awaitRequests(kRest + "order/orderList/", before + 1);
    EXPECT_EQ(lastQuery(kRest + "order/orderList/"), "pageNo=1&pageSize=300&typeCode=3");
    EXPECT_FALSE(pf::UIViewController_Popup::popupViewController(*tab));
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("筛选")) << "not 收起";
    // No video order waits for payment: the empty picture.
    EXPECT_EQ(tab->currentAdvice().count(), 0u);
    EXPECT_TRUE(pf::viewWithPicture("pic_data_empty"));
}

TEST_F(OrdersTabTest, SignedOutASegmentChangePushesTheLogin) {
    auto tab = openTab();
    signOut();
    // The login is checked before the segment changes, so nothing of the tab may have switched
    // when the login screen appears.
    tab->segControlAction(1);
    finishAnimations();
    EXPECT_TRUE(top()->isKindOfClass("QVKLoginCtrl"));
    nav_->popViewControllerAnimated(false);
    finishAnimations();
    // 筛选 belongs to the consultations; its absence after coming back without signing in shows that
    // the change was dropped.
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("筛选")) << "still on the medicine orders";
}

TEST_F(OrdersTabTest, AFailedListShowsTheAlertAndKeepsTheLists) {
    auto tab = openTab();
    ASSERT_EQ(tab->currentMedicine().count(), 2u);
    // The refusal is set up after the first load, so the tab already holds two orders when the
    // reload fails.
    server.route("GET", kRest + "medicineOrder/orderList/{user}/{page}/{size}", peers::RouteEffect::Reads,
                 peers::demoRefused("系统繁忙"));
    tab->loadData();
    awaitRequests(kRest + "medicineOrder/orderList/", 2);
    // The alert is the tab's own text, not the 系统繁忙 the server sent.
    EXPECT_EQ(alertMessages().back(), "加载数据失败");
    // Reloading the same segment keeps its rows on failure, unlike a change of segment, where the
    // old rows go.
    EXPECT_EQ(tab->currentMedicine().count(), 2u);
}

// The three cases break the answer at different depths: a field inside an order, an order lacking
// what makes it one, and a pageData that is no list. In each the request itself succeeds, so the
// fault must be found while reading the answer.
TEST_F(OrdersTabTest, AListThatCannotBeReadSaysSoAndShowsNoRowsOfIt) {
    struct Case {
        const char* route;
        std::int64_t segment, status;
        Value page;
    } cases[] = {
        // A medicine order whose lines are a text.
        {"medicineOrder/orderList/{user}/{page}/{size}", 0, 10001,
         Value::array({Value::dict(
             {{"id", "MO9"}, {"orderNo", "M9"}, {"status", "0"}, {"shareAmount", "10"}, {"orderDetail", "x"}})})},
        // A consultation with nothing of an order but a sum.
        {"order/orderList/{user}", 1, 10002, Value::array({Value::dict({{"service_cost", 12345.68}})})},
        {"app/myApp/{user}/{size}/{page}", 2, 0, Value("x")},
    };
    for (const Case& c : cases) {
        startAfresh();
        // The route is set before the tab opens, because the medicine case is met by the very
        // first load.
        server.route("GET", kRest + c.route, peers::RouteEffect::Reads,
                     qvtest::ok(Value::dict({{"pageData", c.page}})));
        auto tab = openTab();
        // Segment 0 is already showing after openTab(), and a status of 0 means that no status
        // button is tapped.
        if (c.segment > 0) {
            pf::visibleViewOfClass<pf::UISegmentedControl>()->setSelectedSegmentIndex(c.segment);
            tab->segControlAction(c.segment);
        }
        if (c.status > 0) tab->topButtonAction(c.status);
        settleNetwork();
        finishAnimations();
        EXPECT_TRUE(seen(qv::kListUnreadable)) << c.route;
        // These are texts a row would carry if absent fields were filled with defaults, or if the
        // lone sum were taken for an order.
        for (const char* invented : {"全部科室", "申请退款", "去支付", "合计:12345.68"})
            EXPECT_FALSE(seen(invented)) << c.route;
        EXPECT_FALSE(pf::viewWithPicture("pic_data_empty")) << "not an empty list: " << c.route;
        // A tap on the note reads the list again.
        const std::string sent = kRest + std::string(c.route).substr(0, std::string(c.route).find('{'));
        // The path is cut before its first placeholder, so "order/orderList/{user}" is counted as
        // "order/orderList/" whatever user follows.
        const std::size_t before = requestsTo(sent).size();
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::viewWithText(qv::kListUnreadable))) << c.route;
        awaitRequests(sent, before + 1);
    }
}

// A segment never shows another's rows: the rows of the kind left go at the
// new choice, and a list that gives none, in any way, says so in their place.
TEST_F(OrdersTabTest, ASegmentWhoseListIsNotReadShowsNoneOfAnothersRows) {
    auto tab = openTab();
    // The opening load has to be over, or toSegment() could take one of its requests for the new
    // segment's.
    settleNetwork();
    const std::string medicines = kRest + "medicineOrder/orderList/{user}/{page}/{size}";
    const std::string consultations = kRest + "order/orderList/{user}";
    const char* medicineRow = "合计:￥46.50（含运费￥8.0）";
    const char* consultationRow = "合计:20.00";
    // One helper serves both directions, so it waits for any new request and not for a particular
    // path. A list that fails still sends its request, which lets the wait end in that case too.
    auto toSegment = [&](std::int64_t segment) {
        const std::size_t before = server.requests().size();
        pf::visibleViewOfClass<pf::UISegmentedControl>()->setSelectedSegmentIndex(segment);
        tab->segControlAction(segment);
        until([&] { return server.requests().size() > before; }, "the segment's list");
        settleNetwork();
        // Alerts that have come up are closed after this, so that the following step acts on the
        // list itself.
        finishAnimations();
        while (pf::Inspector::visibleAlert()) pf::UIEvents::chooseAlertButton("确定");
        finishAnimations();
    };
    // Every kind of failure is tried in both directions: from medicine orders to consultations
    // that fail, then from consultations to medicine orders that fail.
    for (const auto& failure : qvtest::listFailures()) {
        SCOPED_TRACE(failure.name);
        // The round before ends with the medicine list failing, and this round needs it to load.
        server.clearFaults();
        toSegment(0);
        // The row must be there first, or finding it gone later would say nothing.
        ASSERT_TRUE(seen(medicineRow));
        server.fail("GET", consultations, failure.fault);
        toSegment(1);
        EXPECT_TRUE(seen(qv::kListUnreadable));
        EXPECT_FALSE(seen(medicineRow));
        EXPECT_FALSE(seen("去支付"));
        // An order takes one section, so no sections means that no order is left under the note,
        // not even one out of sight.
        EXPECT_EQ(tab->orderTable()->numberOfSections(), 0);

        // With the fault lifted, a tap on the note is enough to bring the consultations, without
        // changing the segment. That also puts their rows on the screen for the way back.
        server.clearFaults();
        const std::size_t asked = requestsTo(kRest + "order/orderList/").size();
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::viewWithText(qv::kListUnreadable)));
        awaitRequests(kRest + "order/orderList/", asked + 1);
        settleNetwork();
        finishAnimations();
        ASSERT_TRUE(seen(consultationRow));
        EXPECT_FALSE(seen(qv::kListUnreadable));
        server.fail("GET", medicines, failure.fault);
        toSegment(0);
        EXPECT_TRUE(seen(qv::kListUnreadable));
        EXPECT_FALSE(seen(consultationRow));
        EXPECT_EQ(tab->orderTable()->numberOfSections(), 0);
    }
}

TEST_F(OrdersTabTest, AMedicineRowShowsItsOrdersOwnFreight) {
    auto line = [](const char* price, int n) {
        return Value::dict({{"goodsName", "药"}, {"price", price}, {"buyAmount", n}});
    };
    // A nil total leaves totalAmount out of the order altogether, so the row has to manage with
    // the share and the lines.
    auto order = [](const char* id, const char* share, Value total, Value lines) {
        Value o = Value::dict({{"id", id},
                               {"orderNo", id},
                               {"status", "0"},
                               {"statusDesc", "待付款"},
                               {"disabled", 0},
                               {"shareAmount", share},
                               {"orderDetail", lines}});
        if (!total.isNil()) o.setObject(total, "totalAmount");
        return o;
    };
    server.route("GET", kRest + "medicineOrder/orderList/{user}/{page}/{size}", peers::RouteEffect::Reads,
                 qvtest::ok(Value::dict(
                     {{"pageData", Value::array({
                                       order("A", "249.50", Value("249.50"), Value::array({line("49.90", 5)})),
                                       order("C", "120.00", Value(), Value::array({line("60", 2)})),
                                   })}})));
    openTab();
    // Five at 49.90 make the 249.50 of order A and two at 60 the 120.00 of order C. Neither row
    // may show the ￥8.0 seen on MO1, and C must show 0.0 even without a totalAmount.
    EXPECT_TRUE(seen("合计:￥249.50（含运费￥0.0）"));
    EXPECT_TRUE(seen("合计:￥120.00（含运费￥0.0）"));
}

// A row's 合计 over a figure that is not an amount to pay says so, and the
// money button beside it (去支付, 申请退款) takes no tap; a readable figure
// shows as it did and its button acts.
TEST_F(OrdersTabTest, AMoneyButtonOverAFigureThatCannotBeReadTakesNoTap) {
    // A nil cost leaves service_cost out, for the case of an order without any figure.
    auto advice = [](const char* status, const char* desc, Value cost) {
        Value o = Value::dict({{"id", "AO9"},
                               {"order_no", "Q9"},
                               {"status", status},
                               {"status_desc", desc},
                               {"type_code", "2"},
                               {"name", "李明华"}});
        if (!cost.isNil()) o.setObject(cost, "service_cost");
        return o;
    };
    auto medicine = [](const char* share) {
        return Value::dict(
            {{"id", "MO9"},
             {"orderNo", "M9"},
             {"status", "0"},
             {"disabled", 0},
             {"shareAmount", share},
             {"orderDetail", Value::array({Value::dict({{"goodsName", "药"}, {"price", "46.5"}, {"buyAmount", 1}})})}});
    };
    // A negative or missing figure is unreadable, down to -0.01, while zero is an amount like any
    // other and keeps its button live. The status is the button to tap for the list, or 0 for
    // medicine orders; the tag is the money button on the row.
    struct Case {
        Value order;
        std::int64_t status, tag;
        const char* total;
        bool live;
    } cases[] = {
        {advice("0", "未缴费", Value("-5")), 10001, 30002, "合计:金额无法读取", false},
        {advice("0", "未缴费", Value()), 10001, 30002, "合计:金额无法读取", false},
        {advice("0", "未缴费", Value("20")), 10001, 30002, "合计:20.00", true},
        {advice("0", "未缴费", Value(0)), 10001, 30002, "合计:0", true},
        {advice("1", "已付款", Value(-0.01)), 10002, 30003, "合计:金额无法读取", false},
        {advice("1", "已付款", Value("30")), 10002, 30003, "合计:30.00", true},
        {medicine("-46.5"), 0, 60002, "合计:金额无法读取（含运费￥8.0）", false},
        {medicine("46.5"), 0, 60002, "合计:￥46.50（含运费￥8.0）", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.description());
        startAfresh();
        // Consultation rows use tags in the 30000s and medicine rows 60002, so the tag tells which
        // list and route a case needs.
        const bool consult = c.tag < 60000;
        const peers::Answer page = qvtest::ok(Value::dict({{"pageData", Value::array({c.order})}}));
        server.route("GET",
                     kRest + (consult ? "order/orderList/{user}" : "medicineOrder/orderList/{user}/{page}/{size}"),
                     peers::RouteEffect::Reads, page);
        auto tab = openTab();
        if (consult) {
            toConsultations(tab);
            // The orders to pay (10001) show as soon as the segment changes; another status takes
            // one more tap and a second list request.
            if (c.status != 10001) {
                tab->topButtonAction(c.status);
                awaitRequests(kRest + "order/orderList/", 2);
            }
        }
        settleNetwork();
        finishAnimations();
        EXPECT_TRUE(seen(c.total));
        std::shared_ptr<pf::UIButton> button;
        for (const auto& cell : tab->orderTable()->visibleCells())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(cell->viewWithTag(c.tag))) button = b;
        // The button must be there even over an unreadable figure: it is disabled, not removed.
        ASSERT_TRUE(button);
        EXPECT_EQ(button->isEnabled(), c.live);
        const std::size_t details = requestsTo(kRest + "medicineOrder/orderDetail/").size();
        // Neither a tap nor the action itself does anything over it.
        ASSERT_TRUE(pf::UIEvents::tap(button));
        // The action is also called directly for a dead button, since it must refuse by itself and
        // not depend on the disabled state. A live button has acted on the tap already, and
        // calling it again would open its order twice.
        if (!c.live) tab->orderAction(button);
        settleNetwork();
        finishAnimations();
        // For consultations both paying and the refund lead to the order screen, so one check
        // covers the two.
        EXPECT_EQ(top()->isKindOfClass("QVKAdviceOrderViewController"), consult && c.live);
        // The condition adds 0 or 1: a live medicine button reads that order's detail once, and
        // the other cases do not read it.
        EXPECT_EQ(requestsTo(kRest + "medicineOrder/orderDetail/").size(), details + (!consult && c.live));
    }
}

}  // namespace

namespace {

// A wallet's word about a bill shown pending reads the orders again once:
// at once while the tab shows; under an order's screen, as the tab next
// appears, and not also as the word comes.
TEST_F(OrdersTabTest, AWalletsWordReadsTheOrdersOnceWhetherTheyShowOrNot) {
    // The wallet's server: it never had the trade, and says it closed unpaid.
    peers::AlipayPeer wallet;
    ASSERT_GT(wallet.start(), 0);
    // Sends the questions about a bill to the local peer. Its address is known once it has
    // started, so the start comes first.
    pf::Settings::shared().set("alipay.base", Value(wallet.baseURL()));
    auto tab = openTab();
    toConsultations(tab);
    settleNetwork();
    const std::string lists = kRest + "order/orderList/";
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "under an order");
        // Each round has a bill of its own, so the word about the first cannot settle the second.
        const std::string bill = std::string("consult:word-") + (shown ? "shown" : "hidden");
        if (!shown) {
            // The order screen hides the tab and loads its own data; that is left to finish before
            // the counts below are taken.
            auto order = std::make_shared<qv::QVKAdviceOrderViewController>();
            order->setValueForKey(Value("AO800002"), "orderId");
            nav_->pushViewController(order, false);
            finishAnimations();
            settleNetwork();
        }
        const std::size_t before = requestsTo(lists).size();
        const std::size_t asked = wallet.requests().size();
        // The wallet let the bill go without a word: asked, it says closed.
        ASSERT_TRUE(qv::PaymentConfirmation::handOver(bill, [] { return true; }));
        // Passed on between the hand-over and the letting go: the query names the bill by its
        // out_trade_no, which is what the wallet is asked about once it has let go.
        pf::WalletSend::tell(pf::WalletSend::Step::Leaving,
                             pf::WalletAnswer::query("alipay", Value::dict({{"out_trade_no", Value(bill)}})));
        qv::PaymentConfirmation::walletLetGo(bill);
        // Waiting for the wallet to be asked, and then for the network, puts the answer in place
        // before the bill's state is checked.
        until([&] { return wallet.requests().size() > asked; }, "the wallet asked");
        settleNetwork();
        // Closed unpaid is a final word, so the bill is pending no longer in either round.
        EXPECT_FALSE(qv::PaymentConfirmation::isPending(bill));
        if (!shown) {
            // The word has come, but the hidden tab keeps the reading for later; the pop below
            // makes it appear and read.
            EXPECT_EQ(requestsTo(lists).size(), before) << "not read while under the order";
            nav_->popViewControllerAnimated(false);
            finishAnimations();
            settleNetwork();
        }
        // Exactly one more in both rounds. Reading when the word comes and again on appearing
        // would make two, and forgetting the word while hidden would make none.
        EXPECT_EQ(requestsTo(lists).size(), before + 1);
    }
    wallet.stop();
}

}  // namespace
