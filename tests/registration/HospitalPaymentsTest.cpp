// The outpatient fee list, a visit's bill and paid items, paying a bill
// through Alipay, and the self-service payment from the card account,
// against the demo hospital.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>

#include "core/MoneyText.h"
#include "core/RegistrationPayment.h"
#include "peers/PayNotices.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "registration/CardAccountCharge.h"
#include "registration/ChargedList.h"
#include "registration/MyAccountBill.h"
#include "registration/OPAdmInfo.h"
#include "registration/QVKPayDetail.h"
#include "registration/QWZPayTableViewCell.h"
#include "registration/QWZPayViewController.h"
#include "registration/TarCateItem.h"
#include "tests/registration/HospitalTestSupport.h"
#include "widgets/DotLineView.h"

namespace {

using namespace hospitaltest;
using pf::Value;

const char* kBillSum = "105.00";  // ADM1001: 10.00 + 10.00 + 25.00 + 18.00 + 42.00

// Fixture for the fee and payment screens. Each test starts with a hospital chosen and cards
// loaded. The static finders look at whatever is on screen at the moment of the call, so their
// results change after a push, a pop or a reload.
class HospitalPaymentsTest : public HospitalTest {
protected:
    // The base class comes first, since readyWithCards works on what it sets up.
    void SetUp() override {
        HospitalTest::SetUp();
        readyWithCards();
    }
    std::shared_ptr<qv::MyAccountBill> openFeeList() {
        auto list = std::make_shared<qv::MyAccountBill>();
        showInNavigation(list);
        settle();
        return list;
    }
    // A visit record as the fee list hands it over.
    static Value visit(const char* admId, const char* needAmt = kBillSum) {
        return Value::dict({{"admId", admId},
                            {"admDate", "2026-12-13"},
                            {"departmentName", "心内科"},
                            {"doctorName", "李明华"},
                            {"needAmt", needAmt}});
    }
    // Opens a visit directly, without going through the fee list. Kind 0 is a bill to pay, which
    // asks for 20711; kind 1 is a paid visit, which asks for 20706. The kind is set before the
    // push, so that it is known when the screen loads. A plain screen lies beneath as the root of
    // the navigation.
    std::shared_ptr<qv::QVKPayDetail> openDetail(const Value& record, std::int64_t kind) {
        showInNavigation(std::make_shared<pf::UIViewController>());
        auto detail = std::make_shared<qv::QVKPayDetail>(record);
        detail->setCurPayType(kind);
        nav->pushViewController(detail, false);
        settle();
        return detail;
    }
    // Pays the bill up to the hand-over to Alipay; the trade number.
    std::string payUntilAlipay(qv::QVKPayDetail& detail) {
        // Each settle lets one exchange finish: the first brings the payment modes (20224) and
        // with them the chooser, the second the hospital's trade (20712). Tests in which the
        // payment stops before Alipay ignore the returned trade number.
        detail.payBtnClicked();
        settle();
        pf::UIEvents::chooseAlertButton("支付宝");
        settle();
        return alipayTrade();
    }
    // Searches anew on each call. After a push this is the table of the new screen, so a reference
    // taken earlier must not be mixed with a later call.
    static std::shared_ptr<pf::UITableView> table() { return pf::visibleViewOfClass<pf::UITableView>(); }
    // The rich text on screen that reads the part.
    static std::shared_ptr<pf::RichTextLabel> richTextWith(const std::string& part) {
        // Matches the plain text, so a part can be found across font tags: "80.5元" is found
        // although the number and the unit stand in separate tags. Null when no label has the
        // part, which the tests also use to show that a text is absent.
        for (auto& l : pf::Inspector::visibleViewsOfClass<pf::RichTextLabel>())
            if (l->plainText().find(part) != std::string::npos) return l;
        return nullptr;
    }
    // A visit row of the card-account screen as the charge's alert names it.
    static std::string visitLine(std::int64_t row) {
        // The cast of a missing cell gives null, and the line is then empty. Otherwise it is
        // department, date and price joined by single spaces, which must stay as the refusal alert
        // writes it because the two are compared as whole strings.
        auto cell = std::dynamic_pointer_cast<qv::QWZPayTableViewCell>(
            table()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0)));
        return cell ? cell->departmentLabel->text() + " " + cell->dateLabel->text() + " " + cell->priceLabel->text()
                    : std::string();
    }
    // Takes a visible text field without asking which one, so it is meant for the moments when the
    // pay window or the pop-up is open.
    static std::shared_ptr<pf::UITextField> passwordField() { return pf::visibleViewOfClass<pf::UITextField>(); }
    // The wallet's signed notice to the hospital's page, of the bill's sum.
    void notice(const std::string& trade) { ASSERT_EQ(walletPaid(trade, kBillSum), "success"); }
    // Returns the markup itself, font tags included, unlike richTextWith, which searches the plain
    // text. The label is looked for exactly two levels below the content view; a change in how the
    // cells nest their views breaks this and the two finders below.
    static std::string markupOf(const std::shared_ptr<pf::UITableViewCell>& cell) {
        for (auto& v : cell->contentView()->subviews())
            for (auto& inner : v->subviews())
                if (auto l = std::dynamic_pointer_cast<pf::RichTextLabel>(inner)) return l->text();
        return {};
    }
    // Null when the row has no button, which is what the bill item rows are expected to give.
    static std::shared_ptr<pf::UIButton> buttonIn(const std::shared_ptr<pf::UITableViewCell>& cell) {
        for (auto& v : cell->contentView()->subviews())
            for (auto& inner : v->subviews())
                if (auto b = std::dynamic_pointer_cast<pf::UIButton>(inner)) return b;
        return nullptr;
    }
    // Finds the mark by its accessibility identifier. It is there in paid rows as well, only
    // hidden, so callers check isHidden and not for null.
    static std::shared_ptr<pf::UIView> toPayImage(const std::shared_ptr<pf::UITableViewCell>& cell) {
        for (auto& v : cell->contentView()->subviews())
            for (auto& inner : v->subviews())
                if (inner->accessibilityIdentifier() == "to_pay") return inner;
        return nullptr;
    }
};

// Follows the fee list from its two loads through the look of both kinds of row to the visit they
// open and back again. Section 0 holds the visits to pay and section 1 the paid ones.
TEST_F(HospitalPaymentsTest, TheFeeListLoadsPaidThenToPayOnEveryAppearanceAndOpensVisits) {
    auto list = openFeeList();
    auto sent = requests("20601");
    ASSERT_EQ(sent.size(), 2u);
    // The two loads run side by side: either may arrive first.
    std::set<std::string> flags;
    // Collected in a set so that the order of arrival does not matter. Together with the count of
    // two above, this shows that each flag was sent once.
    for (auto& r : sent) flags.insert(r.requestFields["payFlag"].stringValue());
    EXPECT_EQ(flags, (std::set<std::string>{"B", "P"}));
    for (auto& r : sent) {
        EXPECT_EQ(r.requestFields["terminalId"], "123");
        EXPECT_EQ(r.requestFields["terminalType"], Value(pf::UIDevice::currentDevice()->model()));
        EXPECT_EQ(r.requestFields["hospitalId"], "H001");
        EXPECT_EQ(r.requestFields["patientCard"], "600001234");
    }
    auto& table = *pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_EQ(table.numberOfRowsInSection(0), 3);
    ASSERT_EQ(table.numberOfRowsInSection(1), 2);
    // Asks the list itself for the cells, so the result does not depend on which rows are scrolled
    // into view.
    auto toPay = list->tableViewCellForRowAtIndexPath(table, pf::NSIndexPath::indexPathForRow(0, 0));
    auto paid = list->tableViewCellForRowAtIndexPath(table, pf::NSIndexPath::indexPathForRow(0, 1));
    EXPECT_EQ(buttonIn(toPay)->titleForState(pf::UIControlStateNormal).value_or(""), "立即缴费 ＞");
    EXPECT_FALSE(toPayImage(toPay)->isHidden());
    EXPECT_EQ(buttonIn(paid)->titleForState(pf::UIControlStateNormal).value_or(""), "查看详情 ＞");
    EXPECT_TRUE(toPayImage(paid)->isHidden());
    EXPECT_NE(markupOf(toPay).find("￥105.00"), std::string::npos);
    // Between the amount and the button, the drawn dashed line, not a picture stretched to its height.
    std::shared_ptr<pf::UIView> line;
    // One walk does two checks: it remembers the drawn line for the size check below, and it makes
    // sure that no image view in the row carries the dotted_line picture. Image views without a
    // picture are skipped, as they have no name to ask for.
    for (auto& v : toPay->contentView()->subviews())
        for (auto& inner : v->subviews()) {
            if (std::dynamic_pointer_cast<qv::DotLineView>(inner)) line = inner;
            if (auto picture = std::dynamic_pointer_cast<pf::UIImageView>(inner); picture && picture->image()) {
                EXPECT_NE(picture->image()->name(), "dotted_line");
            }
        }
    ASSERT_TRUE(line);
    EXPECT_EQ(line->frame().size, pf::CGSizeMake(320, 10));

    // The row button and the row open the visit with the section as its kind.
    struct Case {
        std::int64_t section;
        bool byButton;
        const char* title;
        const char* code;  // what the visit asks for, of the row's visit
        const char* admId;
    } cases[] = {{0, true, "自助交费", "20711", "ADM1001"}, {1, false, "费用明细", "20706", "ADM0901"}};
    for (const auto& c : cases) {
        auto ip = pf::NSIndexPath::indexPathForRow(0, c.section);
        // The two ways in are tested once each, the button on an unpaid visit and the row on a
        // paid one. The section alone decides the title and the code that is asked for.
        if (c.byButton) list->cellBtnClicked(*buttonIn(list->tableViewCellForRowAtIndexPath(table, ip)));
        else list->tableViewDidSelectRowAtIndexPath(table, ip);
        settle();
        auto detail = top<qv::QVKPayDetail>();
        ASSERT_TRUE(detail) << c.title;
        EXPECT_EQ(detail->title(), c.title);
        ASSERT_FALSE(requests(c.code).empty()) << c.title;
        EXPECT_EQ(requests(c.code).back().requestFields["admId"], c.admId);
        // Going back makes the list appear again, and each appearance sends two loads. Opening
        // gives 2 and the two returns 2 each, so 6 in all at the end.
        nav->popViewControllerAnimated(false);
        finish();
    }
    // Back from each visit: both lists again.
    EXPECT_EQ(requests("20601").size(), 6u);
}

TEST_F(HospitalPaymentsTest, ARefusedVisitListAlertsItsCodeAndTheEmptyListSaysSo) {
    // The same refusal answers both loads of the list. The alert is expected to show the
    // ResultCode "5" and not the ResultDesc, unlike a refused 20605, whose description appears in
    // the overlay.
    hospital.setAnswer("20601", "<Response><ResultCode>5</ResultCode><ResultDesc>忙</ResultDesc></Response>");
    auto list = openFeeList();
    EXPECT_EQ(lastAlert(), "5");
    EXPECT_EQ(listedRows(), 0u);
    EXPECT_TRUE(pf::Inspector::viewWithText("没有查询到数据"));
}

// Goes through the item query: missing dates, all dates, a chosen range and a refusal. The items
// take the place of the paid visits in section 1, but have no button and lead nowhere.
TEST_F(HospitalPaymentsTest, BillItemsOfADateRangeHaveTheirOwnRowsAndOpenNothing) {
    auto list = openFeeList();
    // A prompt left: nothing sent.
    list->queryClicked();
    // Settling before the check gives a wrongly sent request time to arrive; without it the empty
    // log would prove nothing.
    settle();
    EXPECT_EQ(pf::Inspector::hud().status, "请选择日期");
    EXPECT_TRUE(requests("20605").empty());

    // The switch's first choice: all dates.
    auto choice = pf::visibleViewOfClass<pf::UISegmentedControl>();
    ASSERT_TRUE(choice);
    // Setting the index from code does not raise the control's change event in UIKit, so the
    // handler is called by hand on the next line.
    choice->setSelectedSegmentIndex(0);
    list->segValChanged(*choice);
    settle();
    ASSERT_EQ(requests("20605").size(), 1u);
    // An empty startDate is how the query for all dates goes out; the element is sent all the
    // same.
    EXPECT_EQ(requests("20605")[0].requestFields["startDate"], "");
    EXPECT_EQ(requests("20605")[0].requestFields["terminalType"], "ios");
    EXPECT_EQ(table()->numberOfRowsInSection(1), 6);

    // Reversed dates go as chosen (noon at UTC+8 of each day).
    pickDay("开始日期", pf::Date(1796875200));  // 2026-12-10
    finish();
    // The value lies 14400 seconds after a UTC midnight, which is 04:00 UTC and 12:00 at UTC+8. At
    // noon a slip of a few hours cannot move the date to a neighbouring day.
    pickDay("结束日期", pf::Date(1793505600));  // 2026-11-01
    finish();
    list->queryClicked();
    settle();
    ASSERT_EQ(requests("20605").size(), 2u);
    EXPECT_EQ(requests("20605")[1].requestFields["startDate"], "2026-12-10");
    EXPECT_EQ(requests("20605")[1].requestFields["endDate"], "2026-11-01");
    // The screen neither swaps the dates nor refuses them; the hospital finds nothing in a
    // reversed range, and the rows of the earlier query are replaced by none.
    EXPECT_EQ(table()->numberOfRowsInSection(1), 0);

    // The first segment is still selected, so this repeats the query for all dates and brings back
    // the rows that the next checks need.
    list->segValChanged(*choice);
    settle();
    auto& table = *pf::visibleViewOfClass<pf::UITableView>();
    auto ip = pf::NSIndexPath::indexPathForRow(0, 1);
    auto cell = list->tableViewCellForRowAtIndexPath(table, ip);
    // Position 0: the markup must begin with the item and the doctor's name. The price and the
    // amount below may stand anywhere after it.
    EXPECT_EQ(markupOf(cell).find("<font size=16 color='#4a4a4a'>心电图 李明华</font>"), 0u);
    EXPECT_NE(markupOf(cell).find("（单价）25.00×（数量）1"), std::string::npos);
    EXPECT_NE(markupOf(cell).find("￥25.00"), std::string::npos);
    EXPECT_FALSE(buttonIn(cell));
    // Selecting the row must leave the list on top, since an item is not a visit and has no detail
    // to open.
    list->tableViewDidSelectRowAtIndexPath(table, ip);
    settle();
    EXPECT_EQ(nav->topViewController(), list);

    // A refusal shows its ResultDesc in the overlay.
    hospital.setAnswer("20605", "<Response><ResultCode>1</ResultCode><ResultDesc>无费用</ResultDesc></Response>");
    list->segValChanged(*choice);
    settle();
    EXPECT_EQ(pf::Inspector::hud().status, "无费用");
}

TEST_F(HospitalPaymentsTest, TheBillShowsItsCategoriesAndThePaidItemsTheVisitsAmount) {
    // The last GetBillInfo counts; a category without OEOrdItems has no rows.
    hospital.setAnswer(
        "20711",
        "<Response><ResultCode>0</ResultCode><ResultList>"
        "<GetBillInfo><AmtSum>1.00</AmtSum></GetBillInfo>"
        "<GetBillInfo><PatNO>P1</PatNO><AmtSum>80.5</AmtSum><TarOCCateItems>"
        "<TarOCCateItem><TarOCCateDesc>检查费</TarOCCateDesc><TarOCCateAmt>80.5</TarOCCateAmt><OEOrdItems>"
        "<OEOrdItem><ArcmiDesc>腹部B超</ArcmiDesc><Price>80.5</Price><Qty>1</Qty><Amt>80.5</Amt></OEOrdItem>"
        "</OEOrdItems></TarOCCateItem>"
        "<TarOCCateItem><TarOCCateDesc>西药费</TarOCCateDesc><TarOCCateAmt>0</TarOCCateAmt></TarOCCateItem>"
        "</TarOCCateItems></GetBillInfo></ResultList></Response>");
    // The visit record carries the default 105.00 while the bill says 80.5, so the amount checked
    // below can only come from the bill.
    auto bill = openDetail(visit("ADM1003"), 0);
    ASSERT_EQ(requests("20711").size(), 1u);
    EXPECT_EQ(requests("20711")[0].requestFields["admId"], "ADM1003");
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("支付"));
    ASSERT_TRUE(richTextWith("80.5元"));
    EXPECT_EQ(richTextWith("80.5元")->text(),
              "<font size=22 color='#ff5597'>80.5</font><font size=12 color='#9b9b9b'>元</font>");
    auto& table = *pf::visibleViewOfClass<pf::UITableView>();
    // One section for each category. The first has one item; the second has no item list at all
    // and must still give a row count of zero.
    ASSERT_EQ(bill->numberOfSectionsInTableView(table), 2);
    EXPECT_EQ(bill->tableViewNumberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(bill->tableViewNumberOfRowsInSection(table, 1), 0);
    auto header = bill->tableViewViewForHeaderInSection(table, 0);
    EXPECT_TRUE(pf::Inspector::describeView(*header).description().find("80.5元") != std::string::npos);

    // Paid: the visit's own amount, no pay button, the categories of 20706.
    auto paid = openDetail(visit("ADM0901", "186.00"), 1);
    ASSERT_EQ(requests("20706").size(), 1u);
    EXPECT_EQ(paid->title(), "费用明细");
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("支付"));
    ASSERT_TRUE(richTextWith("186.00"));
    // The brackets show that the amount fills a font tag of its own, apart from the unit.
    EXPECT_NE(richTextWith("186.00")->text().find(">186.00<"), std::string::npos);
    auto& paidTable = *pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_EQ(paid->numberOfSectionsInTableView(paidTable), 2);
    EXPECT_EQ(paid->tableViewNumberOfRowsInSection(paidTable, 1), 1);
    auto row = paid->tableViewCellForRowAtIndexPath(paidTable, pf::NSIndexPath::indexPathForRow(0, 1));
    // Section 1 is the second paid category, and its single row is read through the description of
    // the whole cell, whatever label holds the amount.
    EXPECT_NE(pf::Inspector::describeView(*row).description().find("金额：150.00"), std::string::npos);
}

// A bill whose total is no amount to pay says so, and 支付 takes no tap
// over it; nor before a bill has come.
TEST_F(HospitalPaymentsTest, NoPaymentOverABillTotalThatCannotBeRead) {
    // A negative sum, a text that is no number, and a number far too large for an amount, although
    // it still fits a double. All three must be treated alike.
    for (const char* sum : {"-80.5", "abc", "1e308"}) {
        SCOPED_TRACE(sum);
        hospital.setAnswer("20711", std::string("<Response><ResultCode>0</ResultCode><ResultList><GetBillInfo>"
                                                "<AmtSum>") +
                                        sum + "</AmtSum></GetBillInfo></ResultList></Response>");
        auto bill = openDetail(visit("ADM1003"), 0);
        EXPECT_TRUE(richTextWith(qv::kAmountUnreadable));
        // The raw text must not be shown either, so that nobody takes it for a price.
        EXPECT_FALSE(richTextWith(sum));
        auto pay = pf::Inspector::buttonWithTitle("支付");
        ASSERT_TRUE(pay);
        EXPECT_FALSE(pay->isEnabled());
        // Both the tap on the disabled button and the direct call of its handler must do nothing,
        // so the handler needs its own check and cannot rely on the button's state. The log is not
        // cleared between rounds, so the check below covers the rounds before it too.
        pf::UIEvents::tap(pay);
        bill->payBtnClicked();
        settle();
        EXPECT_TRUE(requests("20224").empty());
    }
}

// The expected lengths fit this count: the first character is dropped, the rest is cut into pieces
// of the width, and each piece after the first loses one character. 14 at width 6 gives pieces of
// 6, 6 and 2 and keeps 14 - 2 = 12; 25 at width 12 gives 12, 12 and 1 and keeps 23; 6 at width 6
// is one piece and keeps all 6.
TEST_F(HospitalPaymentsTest, UnmaskingCutsPiecesOfTheConfiguredWidths) {
    EXPECT_EQ(qv::RegistrationPayment::partnerBlockWidth(), 6u);
    EXPECT_EQ(qv::RegistrationPayment::keyBlockWidth(), 12u);
    struct Case {
        std::size_t rest, width, kept;
    } cases[] = {{0, 6, 0}, {6, 6, 6}, {14, 6, 12}, {25, 12, 23}};
    for (const auto& c : cases) {
        // One leading character is put before the counted rest; with a rest of 0 nothing remains.
        std::string delivered = "x" + std::string(c.rest, 'a');
        EXPECT_EQ(qv::RegistrationPayment::unmask(delivered, c.width).size(), c.kept) << c.rest << "/" << c.width;
    }
}

// The whole payment of ADM1001: payment modes, chooser, trade number, signed order, the wallet's
// notice to the hospital, the app's result, and the hospital's paid list as confirmation before
// success is reported.
TEST_F(HospitalPaymentsTest, PayingTheBillSignsTheHospitalsTradeAndTheHospitalConfirmsIt) {
    auto list = openFeeList();
    list->tableViewDidSelectRowAtIndexPath(*pf::visibleViewOfClass<pf::UITableView>(),
                                           pf::NSIndexPath::indexPathForRow(0, 0));
    settle();
    auto bill = top<qv::QVKPayDetail>();
    ASSERT_TRUE(bill);
    bill->payBtnClicked();
    settle();
    ASSERT_EQ(requests("20224").size(), 1u);
    EXPECT_EQ(requests("20224")[0].requestFields["terminalId"], "12345");
    EXPECT_EQ(requests("20224")[0].requestFields["payFee"], kBillSum);
    auto chooser = pf::Inspector::visibleAlert();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->title(), "支付");
    EXPECT_EQ(chooser->message(), "选择支付方式");
    EXPECT_EQ(chooser->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(chooser->buttonTitleAtIndex(1), "现场支付");
    EXPECT_EQ(chooser->buttonTitleAtIndex(2), "支付宝");
    // Another mode and cancelling do nothing.
    pf::UIEvents::chooseAlertButton("现场支付");
    // Only the choice of 支付宝 may ask for a trade number. The check on 20712 comes after both other
    // answers of the chooser, so it covers paying on site as well as cancelling.
    settle();
    bill->payBtnClicked();
    settle();
    pf::UIEvents::chooseAlertButton("取消");
    settle();
    EXPECT_TRUE(requests("20712").empty());

    std::string trade = payUntilAlipay(*bill);
    // One trade for the one payment. Its amount is the bill's sum as text, the same that 20224 was
    // given as payFee.
    ASSERT_EQ(requests("20712").size(), 1u);
    EXPECT_EQ(requests("20712")[0].requestFields["admId"], "ADM1001");
    EXPECT_EQ(requests("20712")[0].requestFields["payFee"], kBillSum);
    auto& alipay = pf::AlipaySDK::defaultService();
    ASSERT_TRUE(alipay.hasPendingPayment());
    EXPECT_EQ(alipay.pendingScheme(), "qelvora");
    std::string payment = alipay.pendingOrderString();
    // The delivered partner id is unmasked with width 6, the value of partnerBlockWidth, before it
    // is compared with the order.
    std::string partner = qv::RegistrationPayment::unmask(demo.payKeys()["partnerId"].str(), 6);
    // Compared as one string, because the signature covers this exact text: another order of the
    // fields or another way of writing the amount would be a different order. The subject and the
    // body are fixed wording around the sum.
    EXPECT_EQ(orderOf(payment),
              "partner=\"" + partner + "\"&seller_id=\"pay@hospital.example\"&out_trade_no=\"" + trade +
                  "\"&subject=\"挂号费\"&body=\"金额:105.00\"&total_fee=\"105.00\"&notify_url=\"" + hospital.baseURL() +
                  "h1001/pay/notify_url.jsp\"&service=\"mobile.securitypay.pay\"&payment_type=\"1\""
                  "&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"");
    EXPECT_TRUE(signatureVerifies(payment));

    // The notice must come before the app's result. The app asks the hospital for its paid visits
    // once Alipay reports 9000, and the hospital knows of the payment only through this notice.
    notice(trade);
    alipay.finishPayment(Value::dict({{"resultStatus", "9000"}}));
    settle();
    EXPECT_EQ(lastAlert(), "交费成功");
    // The last 20601 asks for the paid visits; this is the confirmation that the success alert
    // waits for.
    EXPECT_EQ(requests("20601").back().requestFields["payFlag"], "P");
    EXPECT_EQ(nav->topViewController(), bill);
    // The bill is still on top when the alert comes and goes back to the list only later, so the
    // test lets time pass before it looks at the screen.
    finish(1.0);
    finish();
    EXPECT_EQ(nav->topViewController(), list);
    // Back on the list, the visit is among the paid ones.
    EXPECT_EQ(table()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table()->numberOfRowsInSection(1), 3);
    bool amongPaid = false;
    // The place of the newly paid visit among the three rows is not fixed, so any row with its
    // amount will do.
    for (std::int64_t r = 0; r < 3; ++r)
        amongPaid |= rowText(table(), pf::NSIndexPath::indexPathForRow(r, 1)).find("￥105.00") != std::string::npos;
    EXPECT_TRUE(amongPaid);
}

// Results can come through the SDK's own answer or as a notification. They count only while this
// screen has a payment pending, and one payment gives one alert.
TEST_F(HospitalPaymentsTest, OnlyAConfirmedResultOfThisScreensPaymentCounts) {
    auto bill = openDetail(visit("ADM1001"), 0);
    auto& alipay = pf::AlipaySDK::defaultService();
    // Posts a result in the way it arrives when Alipay's application was used, without touching
    // the payment pending in the SDK.
    auto post = [](const char* status) {
        pf::NSNotificationCenter::defaultCenter().postNotificationName("AlipayResult",
                                                                       Value::dict({{"resultStatus", status}}));
    };
    // No payment of this screen pending: a result is not its own.
    post("9000");
    settle();
    EXPECT_TRUE(alertMessages().empty());

    // Cancelled at Alipay.
    payUntilAlipay(*bill);
    // 6001 is Alipay's code for a payment that the user cancelled. The screen reports failure and
    // the bill can be paid again, as the next step does.
    alipay.finishPayment(Value::dict({{"resultStatus", "6001"}}));
    settle();
    EXPECT_EQ(lastAlert(), "交费失败");
    pf::UIEvents::chooseAlertButton("确定");

    // By the notification (Alipay's application was used) while a screen
    // covers the bill, once.
    std::string trade = payUntilAlipay(*bill);
    // The screen above must not keep the bill from hearing the notification, as the user may
    // return from Alipay to any screen.
    nav->pushViewController(std::make_shared<pf::UIViewController>(), false);
    settle();
    notice(trade);
    post("9000");
    settle();
    EXPECT_EQ(lastAlert(), "交费成功");
    // The first result used up the pending payment, so the second 9000 must add no alert. The
    // count is compared because the text would be the same both times.
    std::size_t alerts = alertMessages().size();
    post("9000");
    settle();
    EXPECT_EQ(alertMessages().size(), alerts);
}

// Two ways for a payment to end before Alipay although the hospital answers with code 0: the
// answer has no trade number, or the payment mode has no keys. Each has its own message, and
// nothing may be pending afterwards.
TEST_F(HospitalPaymentsTest, APaymentStopsWithoutATradeOrWithoutKeys) {
    auto bill = openDetail(visit("ADM1001"), 0);
    hospital.setAnswer("20712",
                       "<Response><ResultCode>0</ResultCode><ResultDesc>无交易号</ResultDesc><ResultList/></Response>");
    // The result list is empty, so there is no trade to sign. The alert then shows the ResultDesc,
    // although the code reports success.
    payUntilAlipay(*bill);
    EXPECT_EQ(lastAlert(), "无交易号");
    EXPECT_FALSE(pf::AlipaySDK::defaultService().hasPendingPayment());

    hospital.setAnswer("20712",
                       "<Response><ResultCode>0</ResultCode><ResultList><SetTradeNo><HisTradeNo>T1</HisTradeNo>"
                       "<HisTradeAmt>1.00</HisTradeAmt></SetTradeNo></ResultList></Response>");
    // The 支付宝 mode now comes with its code and name only. The modes are asked for again on each
    // tap of the pay button, so this answer takes effect on the bill that is already open.
    hospital.setAnswer("20224",
                       "<Response><ResultCode>0</ResultCode><ResultList><PayMode><payModeCode>3</payModeCode>"
                       "<payModeDesc>支付宝</payModeDesc></PayMode></ResultList></Response>");
    payUntilAlipay(*bill);
    EXPECT_EQ(lastAlert(), "支付密钥未设置");
    EXPECT_FALSE(pf::AlipaySDK::defaultService().hasPendingPayment());
}

// The total keeps six decimals as text, and that is also the form a charge sends; the display
// rounds it to two. 0.1 and 0.2 must give 0.300000 with no trace of binary fractions, 0.005 is
// shown as 0.01, and no visits at all give zero.
TEST(CardAccountTotalTest, TheTotalIsExactAndShownWithTwoDecimals) {
    struct Case {
        std::vector<const char*> amounts;
        const char *total, *shown;
    } cases[] = {{{"10.00", "2.50"}, "12.500000", "12.50元"},
                 {{"12345.67"}, "12345.670000", "12345.67元"},
                 {{"0.1", "0.2"}, "0.300000", "0.30元"},
                 {{"0.005"}, "0.005000", "0.01元"},
                 {{}, "0.000000", "0.00元"}};
    for (const auto& c : cases) {
        Value visits = Value::array();
        for (const char* a : c.amounts) visits.addObject(Value::dict({{"needAmt", a}}));
        std::string total = qv::CardAccountCharge::total(visits);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(qv::CardAccountCharge::shown(total), c.shown);
    }
}

// The pay window from choosing to settlement. The list holds ADM1001, ADM1002 and ADM1003 with
// 105.00, 45.50 and 80.00; the first two are paid here.
TEST_F(HospitalPaymentsTest, TheCardAccountChargesEachChosenVisitAndShowsTheSettlement) {
    auto screen = std::make_shared<qv::OPAdmInfo>();
    showInNavigation(screen);
    settle();
    ASSERT_EQ(table()->numberOfRowsInSection(0), 3);
    EXPECT_FALSE(pf::Inspector::viewWithText("没有待缴费的就诊记录"));
    ASSERT_EQ(requests("20601").size(), 1u);
    EXPECT_EQ(requests("20601")[0].requestFields["payFlag"], "B");
    EXPECT_EQ(requests("20601")[0].requestFields["hospitalId"], "H001");

    // A radio button twice leaves the row unchosen.
    screen->cellSelect(1);
    screen->cellSelect(1);
    // cellSelect counts rows from 1, so the two calls above concern row 0, the one looked at here.
    auto cell = std::dynamic_pointer_cast<qv::QWZPayTableViewCell>(
        screen->tableViewCellForRowAtIndexPath(*table(), pf::NSIndexPath::indexPathForRow(0, 0)));
    EXPECT_EQ(cell->radioButton->imageForState(pf::UIControlStateNormal)->name(), "btn_pay_unselected");

    // Nothing chosen: no window, no request.
    screen->payClicked();
    // Without a choice the button only shows a hint. The pop-up behaves differently and opens with
    // a total of zero.
    EXPECT_EQ(pf::Inspector::hud().status, "未选中支付项");
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("确认支付"));

    // Two visits: the exact total, then one charge per visit in list order.
    screen->btnSelOneClicked(101);
    // The toggle's number is 100 plus the row, so 101 is ADM1002 and 100 is ADM1001. They are
    // chosen in reverse, and the charges checked below must still go in list order.
    screen->btnSelOneClicked(100);
    screen->payClicked();
    EXPECT_TRUE(pf::Inspector::viewWithText("150.50元"));  // 105.00 + 45.50
    ASSERT_TRUE(passwordField());
    EXPECT_TRUE(passwordField()->isSecureTextEntry());
    pf::UIEvents::type(passwordField(), "123456");
    auto confirm = pf::Inspector::buttonWithTitle("确认支付");
    ASSERT_TRUE(confirm);
    screen->confirmToPay();
    // Checked before settle, while the charges are still running: the button must stop taking
    // touches at once, or a second tap could charge the same visits again.
    EXPECT_FALSE(confirm->isUserInteractionEnabled());
    settle();
    auto charges = requests("20604");
    ASSERT_EQ(charges.size(), 2u);
    EXPECT_EQ(charges[0].requestFields["admId"], "ADM1001");
    // Each charge carries the amount of its own visit in the six-decimal form, and not the 150.50
    // that the window showed.
    EXPECT_EQ(charges[0].requestFields["needAmt"], "105.000000");
    EXPECT_EQ(charges[1].requestFields["admId"], "ADM1002");
    EXPECT_EQ(charges[1].requestFields["needAmt"], "45.500000");
    EXPECT_EQ(charges[0].requestFields["password"], "123456");
    // While it charged, its overlay took the screen's touches.
    const auto& shows = pf::ProgressHUD::history();
    // The overlay is gone by now, so the history of shown states is searched for the spinner with
    // this text.
    auto charging = std::find_if(shows.begin(), shows.end(), [](const pf::ProgressHUDState& s) {
        return s.kind == pf::ProgressHUDKind::Spinner && s.status == "正在支付...";
    });
    // Fatal, because the iterator is dereferenced on the next line.
    ASSERT_NE(charging, shows.end());
    EXPECT_EQ(charging->maskType, pf::ProgressHUDMaskType::Clear);
    finish();
    // The settlement covers both visits: 500.00 before, 349.50 after.
    auto settlement = top<qv::ChargedList>();
    ASSERT_TRUE(settlement);
    ASSERT_EQ(settlement->tableViewNumberOfRowsInSection(*table(), 0), 5);
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::int64_t i = 0; i < 5; ++i) {
        auto cell = settlement->tableViewCellForRowAtIndexPath(*table(), pf::NSIndexPath::indexPathForRow(i, 0));
        rows.emplace_back(cell->textLabel()->text(), cell->detailTextLabel()->text());
    }
    EXPECT_EQ(rows[0], std::make_pair(std::string("结算前帐户金额"), std::string("500.00")));
    EXPECT_EQ(rows[1], std::make_pair(std::string("当前帐户余额"), std::string("349.50")));
    // The three figures agree with each other: 500.00 - 349.50 = 150.50, the sum of both charges
    // and not just of the last one.
    EXPECT_EQ(rows[2], std::make_pair(std::string("结算金额"), std::string("150.50")));
    EXPECT_NE(rows[3].second.find("ADM1001"), std::string::npos);
    EXPECT_NE(rows[3].second.find("ADM1002"), std::string::npos);
    // The paid visits left the list beneath: only ADM1003 (80.00) is
    // offered, and nothing is chosen.
    nav->popViewControllerAnimated(false);
    finish();
    // One row is left of three, which also shows that the list was loaded again after the payment.
    ASSERT_EQ(table()->numberOfRowsInSection(0), 1);
    EXPECT_NE(visitLine(0).find("￥80.00"), std::string::npos);
    screen->payClicked();
    EXPECT_EQ(pf::Inspector::hud().status, "未选中支付项");
}

// The toggle and the radio button are two controls for one choice, and the pop-up and the pay
// window are two ways to pay it. Each control is tried against both ways and must be able to undo
// its choice.
TEST_F(HospitalPaymentsTest, TheVisitsShownChosenAreTheOnesBothWaysOfPayingCharge) {
    auto screen = std::make_shared<qv::OPAdmInfo>();
    showInNavigation(screen);
    settle();
    // What the second row shows of the choice: its radio button and toggle.
    auto shown = [&] {
        auto row = std::dynamic_pointer_cast<qv::QWZPayTableViewCell>(
            table()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(1, 0)));
        // Gives both marks as one text, "radio,已选" when chosen and "-,-" when not, so a row on
        // which the two disagree fails in one comparison. The toggle's title is looked for on the
        // whole screen, which is enough while a single visit is chosen.
        if (!row) return std::string("no row");
        const bool radio = row->radioButton->imageForState(pf::UIControlStateNormal)->name() == "btn_pay_selected";
        return std::string(radio ? "radio" : "-") + "," + (pf::Inspector::buttonWithTitle("已选 ✓") ? "已选" : "-");
    };
    // Both numbers mean the second row, ADM1002 with 45.50: the toggle takes 100 plus the index
    // (101), the radio button the row counted from 1 (2).
    struct Case {
        const char* how;
        std::function<void()> choose;
    } cases[] = {{"the toggle", [&] { screen->btnSelOneClicked(101); }}, {"the radio", [&] { screen->cellSelect(2); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.choose();
        EXPECT_EQ(shown(), "radio,已选");
        // The pop-up offers it...
        screen->payAction();
        finish();
        EXPECT_TRUE(pf::Inspector::viewWithText("45.50元"));
        // Closing the pop-up must keep the choice, since the pay window is opened next without
        // choosing again.
        screen->dismissPopup();
        finish();
        // ...and so does the pay window.
        screen->payClicked();
        EXPECT_TRUE(pf::Inspector::viewWithText("45.50元"));
        // Cancelling keeps the choice as well. If it were cleared here, the same control would set
        // it again below instead of taking it back.
        screen->cancelToPay();
        // Either control takes the choice back.
        c.choose();
        EXPECT_EQ(shown(), "-,-");
    }
}

TEST_F(HospitalPaymentsTest, AChargeRefusedMidwaySaysWhichVisitsWerePaidAndReloadsTheList) {
    // The hospital refuses every second charge.
    std::atomic<int> charges{0};
    // Replaces the server's answers but passes the rest on to the demo hospital, so that charges
    // that are not refused are really booked and the paid visits leave the list.
    hospital.setHandler([this, &charges](const auto& r) -> std::optional<std::string> {
        // The counter moves only for 20604, because the code is compared first. Over the two
        // rounds, charges 1 and 3 go through and charges 2 and 4 are refused.
        if (r.requestCode == "20604" && ++charges % 2 == 0)
            return "<Response><ResultCode>-1</ResultCode><ResultDesc>余额不足</ResultDesc></Response>";
        Value a = demo.answer(r.path, r.requestCode.value_or(""), r.requestFields);
        return a.isString() ? std::optional<std::string>(a.str()) : std::nullopt;
    });
    auto screen = std::make_shared<qv::OPAdmInfo>();
    showInNavigation(screen);
    settle();
    // The pay window reports its own general text, while the pop-up passes on the ResultDesc of
    // the refusal.
    struct Case {
        bool popup;
        const char* why;
    } cases[] = {{false, "支付失败"}, {true, "余额不足"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::int64_t visits = table()->numberOfRowsInSection(0);
        // The first round starts with three visits and pays one, which leaves two for the second
        // round, just enough for one paid and one refused.
        ASSERT_GE(visits, 2);
        // Read before paying, because the list is loaded again afterwards and the paid visit can
        // no longer be looked up.
        std::string first = visitLine(0), second = visitLine(1);
        std::size_t loads = requests("20601").size();
        if (c.popup) {
            screen->cellSelect(1);
            screen->cellSelect(2);
            screen->payAction();
            finish();
            auto popup = std::dynamic_pointer_cast<qv::QWZPayViewController>(
                pf::UIViewController_Popup::popupViewController(*screen));
            ASSERT_TRUE(popup);
            pf::UIEvents::type(passwordField(), "123456");
            popup->payAction();
        } else {
            screen->btnSelOneClicked(100);
            screen->btnSelOneClicked(101);
            screen->payClicked();
            pf::UIEvents::type(passwordField(), "123456");
            screen->confirmToPay();
        }
        finish();
        // The alert names the reason, then the paid visits, then the unpaid ones, each in the
        // wording of its row.
        EXPECT_EQ(lastAlert(), std::string(c.why) + "\n已缴费：\n" + first + "\n未缴费：\n" + second);
        // No settlement screen; the window or pop-up closed, the choices
        // gone, the list asked again without the paid visit.
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_FALSE(pf::Inspector::buttonWithTitle("确认支付"));
        EXPECT_FALSE(pf::UIViewController_Popup::popupViewController(*screen));
        EXPECT_EQ(requests("20601").size(), loads + 1);
        // Only the paid visit is gone; the refused one moves up to the first row and can be paid
        // again.
        EXPECT_EQ(table()->numberOfRowsInSection(0), visits - 1);
        EXPECT_EQ(visitLine(0), second);
        pf::UIEvents::chooseAlertButton("确定");
        // No choice is left: no radio ticked, nothing for the pay button.
        for (std::int64_t r = 0; r < visits - 1; ++r) {
            auto row = std::dynamic_pointer_cast<qv::QWZPayTableViewCell>(
                table()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(r, 0)));
            ASSERT_TRUE(row);
            EXPECT_EQ(row->radioButton->imageForState(pf::UIControlStateNormal)->name(), "btn_pay_unselected");
        }
        // The pay button must find nothing chosen. A choice kept by row number would now point to
        // another visit.
        screen->payClicked();
        EXPECT_EQ(pf::Inspector::hud().status, "未选中支付项");
    }
}

// Here the very first charge is refused because of the password. Nothing has been paid, so there
// is no list of paid visits to report: the overlay shows the failure and the window stays open for
// another try.
TEST_F(HospitalPaymentsTest, ARefusedChargeStopsAtThatVisit) {
    auto screen = std::make_shared<qv::OPAdmInfo>();
    showInNavigation(screen);
    settle();
    screen->selAll();
    screen->payClicked();
    pf::UIEvents::type(passwordField(), "000000");
    screen->confirmToPay();
    settle();
    // All three visits were chosen, yet one request went out; the visits after a refusal are not
    // tried.
    EXPECT_EQ(requests("20604").size(), 1u);
    EXPECT_EQ(pf::Inspector::hud().status, "支付失败");
    ASSERT_TRUE(pf::Inspector::buttonWithTitle("确认支付"));
    // The button was switched off when the charging began and must be given back, or the window
    // could not be used again.
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("确认支付")->isUserInteractionEnabled());
    EXPECT_EQ(nav->topViewController(), screen);
}

// The pop-up's course: opened without a choice, then with ADM1003, its button waiting for the
// password, its place with and without the keyboard, and the charge with its settlement.
TEST_F(HospitalPaymentsTest, ThePopUpChargesTheRadioChosenVisitsAndClosesAfterSuccess) {
    auto screen = std::make_shared<qv::OPAdmInfo>();
    showInNavigation(screen);
    settle();
    screen->payAction();
    finish();
    // Fetched as its own class, which also shows that the pop-up in place is the payment one and
    // not some other.
    auto empty =
        std::dynamic_pointer_cast<qv::QWZPayViewController>(pf::UIViewController_Popup::popupViewController(*screen));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(pf::Inspector::viewWithText("0.00元"));
    screen->dismissPopup();
    finish();
    EXPECT_FALSE(pf::UIViewController_Popup::popupViewController(*screen));
    EXPECT_FALSE(pf::Inspector::viewWithText("0.00元"));

    // Row 3 counted from 1 is ADM1003, whose 80.00 is the total shown and the one charge sent.
    screen->cellSelect(3);
    screen->payAction();
    finish();
    auto popup =
        std::dynamic_pointer_cast<qv::QWZPayViewController>(pf::UIViewController_Popup::popupViewController(*screen));
    ASSERT_TRUE(popup);
    EXPECT_TRUE(pf::Inspector::viewWithText("80.00元"));
    auto ok = pf::Inspector::buttonWithTitle("确认支付");
    ASSERT_TRUE(ok);
    // With no password the button takes no touches; typing one switches it on and changes its
    // background picture.
    EXPECT_FALSE(ok->isUserInteractionEnabled());
    pf::UIEvents::type(passwordField(), "123456");
    EXPECT_TRUE(ok->isUserInteractionEnabled());
    EXPECT_EQ(ok->backgroundImageForState(pf::UIControlStateNormal)->name(), "btn_pay_ok1");
    // Above the keyboard while it shows, its buttons too.
    finish();
    // The lower edge of each button is converted to window coordinates, the same ones the
    // keyboard's frame is given in, and must not lie below the keyboard's top.
    for (const auto& button : {ok, pf::Inspector::buttonWithTitle("取消")})
        EXPECT_LE(pf::CGRectGetMaxY(button->convertRectToView(button->bounds(), nullptr)),
                  pf::UIKeyboard::frame().origin.y);
    ASSERT_TRUE(pf::UIEvents::dismissKeyboard());
    finish();
    // The title shows whole on its ground, and the pop-up in the screen's middle.
    ok->layoutIfNeeded();
    EXPECT_FALSE(ok->currentImage());
    // The label must be at least as wide as its text needs, or the title would be cut short. It
    // must be laid out first for its frame to be current.
    EXPECT_GE(ok->titleLabel()->frame().size.width, ok->titleLabel()->sizeThatFits(pf::CGSizeZero).width);
    pf::CGRect shown = popup->view()->frame(), host = screen->view()->bounds();
    // Compares the centres with half a point of tolerance, as centring an odd size can give a
    // fraction.
    EXPECT_NEAR(pf::CGRectGetMidX(shown), pf::CGRectGetMidX(host), 0.5);
    EXPECT_NEAR(pf::CGRectGetMidY(shown), pf::CGRectGetMidY(host), 0.5);
    // The settlement is read whatever its element is called.
    hospital.setAnswer("20604",
                       "<Response><ResultCode>0</ResultCode><ResultDesc>ok</ResultDesc><ResultList><Settle>"
                       "<beforeBalance>500.00</beforeBalance><currentBalance>420.00</currentBalance>"
                       "<chargeAmt>80.00</chargeAmt></Settle></ResultList></Response>");
    popup->payAction();
    settle();
    ASSERT_EQ(requests("20604").size(), 1u);
    EXPECT_EQ(requests("20604")[0].requestFields["admId"], "ADM1003");
    EXPECT_EQ(requests("20604")[0].requestFields["needAmt"], "80.000000");
    finish();
    EXPECT_FALSE(pf::UIViewController_Popup::popupViewController(*screen));
    auto settlement = top<qv::ChargedList>();
    ASSERT_TRUE(settlement);
    // Row 1 is the current balance, 500.00 - 80.00 = 420.00, taken from an answer whose element is
    // named Settle.
    EXPECT_EQ(settlement->tableViewCellForRowAtIndexPath(*table(), pf::NSIndexPath::indexPathForRow(1, 0))
                  ->detailTextLabel()
                  ->text(),
              "420.00");
}

// The second round is the point: the pop-up's own 取消 must release it from the screen completely,
// or the pay button would not open it again. The taps go through the visible buttons, not the
// handlers.
TEST_F(HospitalPaymentsTest, ThePopUpClosedByItsOwnCancelOpensAgainFromThePayButton) {
    auto screen = std::make_shared<qv::OPAdmInfo>();
    showInNavigation(screen);
    settle();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("缴费")));
        finish();
        ASSERT_TRUE(pf::UIViewController_Popup::popupViewController(*screen));
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("取消")));
        finish();
        EXPECT_FALSE(pf::UIViewController_Popup::popupViewController(*screen));
    }
}

// Visits whose amount is no amount to pay make no total: both ways of
// paying say so, and neither charges anything.
TEST_F(HospitalPaymentsTest, NoCardAccountChargeOverAnAmountThatCannotBeRead) {
    // The first visit has a good amount and the second does not. The total must be refused as a
    // whole and not shrink to the 105.00 that can be read.
    for (const char* amount : {"-45.50", "abc", "1e308"}) {
        SCOPED_TRACE(amount);
        hospital.setAnswer(
            "20601", std::string("<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc><ResultList>"
                                 "<OPAdmInfo><admId>ADM1001</admId><admDate>2026-12-13</admDate>"
                                 "<departmentName>心内科</departmentName><doctorName>李明华</doctorName>"
                                 "<needAmt>105.00</needAmt></OPAdmInfo>"
                                 "<OPAdmInfo><admId>ADM1002</admId><admDate>2026-12-13</admDate>"
                                 "<departmentName>心内科</departmentName><doctorName>李明华</doctorName><needAmt>") +
                         amount + "</needAmt></OPAdmInfo></ResultList></Response>");
        auto screen = std::make_shared<qv::OPAdmInfo>();
        showInNavigation(screen);
        settle();
        ASSERT_EQ(table()->numberOfRowsInSection(0), 2);
        screen->selAll();
        screen->payClicked();
        EXPECT_TRUE(pf::Inspector::viewWithText(qv::kAmountUnreadable));
        EXPECT_FALSE(pf::Inspector::buttonWithTitle("确认支付")->isEnabled());
        // The password is filled in so that its absence cannot be the reason why nothing is
        // charged. The handler is then called directly, past the disabled button.
        pf::UIEvents::type(passwordField(), "123456");
        screen->confirmToPay();
        settle();
        // The window has to be closed before the pop-up is tried, as both show the same message
        // and a button of the same title.
        screen->cancelToPay();

        screen->payAction();
        finish();
        ASSERT_TRUE(pf::UIViewController_Popup::popupViewController(*screen));
        EXPECT_TRUE(pf::Inspector::viewWithText(qv::kAmountUnreadable));
        pf::UIEvents::type(passwordField(), "123456");
        auto ok = pf::Inspector::buttonWithTitle("确认支付");
        ASSERT_TRUE(ok);
        EXPECT_FALSE(ok->isUserInteractionEnabled());
        // Calls the pop-up's handler past its inactive button; like the window's, it must refuse
        // by itself.
        std::dynamic_pointer_cast<qv::QWZPayViewController>(pf::UIViewController_Popup::popupViewController(*screen))
            ->payAction();
        settle();
        EXPECT_TRUE(requests("20604").empty());
    }
}

TEST_F(HospitalPaymentsTest, AVisitListAnswerWithoutItsListIsAFailedLoad) {
    // Code 0 but no ResultList at all. This is not the same as an empty list, which would truly
    // mean that there is nothing to pay.
    hospital.setAnswer("20601", "<Response><ResultCode>0</ResultCode><ResultDesc>ok</ResultDesc></Response>");
    auto screen = std::make_shared<qv::OPAdmInfo>();
    showInNavigation(screen);
    settle();
    EXPECT_EQ(pf::Inspector::hud().status, "获取失败");
    EXPECT_FALSE(pf::Inspector::viewWithText("没有待缴费的就诊记录"));  // not "no visits to pay"
}

// One request for the categories, then one for the items of each category, C01 to C03 in their
// order. The codes are compared as a sequence, so nothing else may be sent in between.
TEST_F(HospitalPaymentsTest, TheCategoriesAskForTheirItemsInTurnAndKeepTheLast) {
    showInNavigation(std::make_shared<pf::UIViewController>());
    auto categories = std::make_shared<qv::TarCateItem>(visit("ADM1001"));
    nav->pushViewController(categories, false);
    finish();
    EXPECT_EQ(codes(), (std::vector<std::string>{"20602", "20603", "20603", "20603"}));
    auto items = requests("20603");
    EXPECT_EQ(items[0].requestFields["cateItemId"], "C01");
    EXPECT_EQ(items[2].requestFields["cateItemId"], "C03");
    // A row for each category, with its last item.
    ASSERT_EQ(table()->numberOfRowsInSection(0), 3);
    // The third row is brought into view first, so that its cell is on screen when its text is
    // read.
    table()->scrollToRowAtIndexPath(pf::NSIndexPath::indexPathForRow(2, 0), pf::UITableViewScrollPosition::Bottom,
                                    false);
    pf::UIEvents::settle();
    EXPECT_NE(rowText(table(), pf::NSIndexPath::indexPathForRow(2, 0)).find("血脂四项"), std::string::npos);
    // The overlay must be gone once the last category's items have come.
    EXPECT_FALSE(pf::Inspector::hud().visible);

    // A visit without categories: no rows, no overlay left.
    hospital.setAnswer("20602", "<Response><ResultCode>0</ResultCode><ResultList/></Response>");
    auto none = std::make_shared<qv::TarCateItem>(visit("ADM1003"));
    nav->pushViewController(none, false);
    // With no categories no item request follows, so the overlay must be taken down without
    // waiting for one.
    finish();
    EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(pf::Inspector::hud().visible);
}

}  // namespace
