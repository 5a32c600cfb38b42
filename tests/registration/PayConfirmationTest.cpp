// Alipay's "9000" on every hospital pay road counts only once the hospital
// lists the payment (the visits paid, the locked numbers gone): until then
// the road says "支付结果确认中", never a failure or a success, and offers
// no second payment of the same bill.
#include <gtest/gtest.h>

#include "core/PaymentConfirmation.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/QVKOrderViewController.h"
#include "registration/QVKPayDetail.h"
#include "registration/QVKResultViewController.h"
#include "registration/QVKSearchAppReg.h"
#include "registration/QVKSearchRegViewController.h"
#include "tests/registration/HospitalTestSupport.h"

namespace {

using namespace hospitaltest;
using pf::Value;
using qv::PaymentConfirmation;

// The order of the enumerators matters: caseName uses each value as an index into its table of
// names. A road added or moved here needs the same change there, and a branch in payUntilAlipay
// and in the closing switch of the test.
enum class Road { Visit, Records, OlderRecords, NewRegistration };

// When the wallet's notice reaches the hospital: before Alipay returns
// "9000", while the road asks, or never.
enum class Notice { OnTime, Late, Dropped };

// One run of the test: a road paired with the moment the hospital hears of the payment. cases()
// builds the pairs.
struct Case {
    Road road;
    Notice notice;
};

// The screen that payUntilAlipay opens stays in a member, because the test returns to that same
// screen at the end and tries to pay a second time.
class PayConfirmationTest : public HospitalTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        HospitalTest::SetUp();
        readyWithCards();
        // Set before a road opens: three tries at an interval of 2, so a confirmation whose notice
        // never comes ends within the few clock steps of runConfirmation.
        pf::Settings::shared().set("pay.confirmTries", Value(3));
        pf::Settings::shared().set("pay.confirmInterval", Value(2));
    }
    // Pays the road's bill up to the hand-over to Alipay; its trade number.
    std::string payUntilAlipay() {
        // Two roads choose "支付宝" in an alert. The other two pay a number that is already locked,
        // so they return its fixed trade number.
        switch (GetParam().road) {
            case Road::Visit: {
                // The needAmt of 105.00 is the sum that notice() reports for this road, and
                // ADM1001 comes back in the pending key checked by the test.
                if (!visit) {
                    showInNavigation(std::make_shared<pf::UIViewController>());
                    visit =
                        std::make_shared<qv::QVKPayDetail>(Value::dict({{"admId", "ADM1001"}, {"needAmt", "105.00"}}));
                    nav->pushViewController(visit, false);
                    settle();
                }
                visit->payBtnClicked();
                settle();
                pf::UIEvents::chooseAlertButton("支付宝");
                settle();
                return alipayTrade();
            }
            case Road::Records:
                if (!records) {
                    records = std::make_shared<qv::QVKSearchRegViewController>();
                    showInNavigation(records);
                    settle();
                }
                records->gotoPay(0);
                settle();
                return "HIS20261213001";
            case Road::OlderRecords:
                if (!older) {
                    older = std::make_shared<qv::QVKSearchAppReg>();
                    showInNavigation(std::make_shared<pf::UIViewController>());
                    nav->pushViewController(older, false);
                    finish();
                    // Segment 2 lists the locked numbers still to be paid. The tap on row 0 below
                    // needs that list, hence the settle in between.
                    pf::UIEvents::chooseSegment(pf::visibleViewOfClass<pf::UISegmentedControl>(), 2);
                    settle();
                }
                pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(),
                                        pf::NSIndexPath::indexPathForRow(0, 0));
                pf::UIEvents::chooseAlertButton("继续交费");
                settle();
                return "HIS20261213001";
            case Road::NewRegistration: {
                if (!order) {
                    order = std::make_shared<qv::QVKOrderViewController>();
                    // The feeSum of 15.00 has to agree with the sum notice() sends for this road.
                    order->setDicData(Value::dict({{"doctorName", "李明华"},
                                                   {"doctorSessType", "专家门诊"},
                                                   {"sessionName", "上午"},
                                                   {"feeSum", "15.00"},
                                                   {"startTime", "08:00"},
                                                   {"endTime", "11:30"},
                                                   {"scheduleDate", "2026-01-06"},
                                                   {"scheduleCode", "S_D001_2026-01-06_0"},
                                                   {"payFlag", "Y"}}));
                    order->setDepartmentCode("0101");
                    showInNavigation(order);
                    settle();
                }
                order->getPayTypeAction();
                settle();
                pf::UIEvents::chooseAlertButton("支付宝");
                settle();
                return alipayTrade();
            }
        }
        // No enumerator leads here. An empty trade number would stop the test at its first
        // assertion.
        return {};
    }
    // Plays the wallet's notice to the hospital with the sum of the bill: 105.00 for the visit,
    // 15.00 for a registration. The reply is checked here, so a refused notice is not mistaken for
    // a confirmation that failed.
    void notice(const std::string& trade) {
        const char* sum = GetParam().road == Road::Visit ? "105.00" : "15.00";
        EXPECT_EQ(walletPaid(trade, sum), "success");
    }
    // Lets the confirmation run its asks to the end on the virtual clock.
    void runConfirmation() {
        // Each round lets the answers arrive, then moves the clock by 2, the interval from SetUp.
        // Four rounds cover 8, while three tries at that interval lie only 4 apart from first to
        // last.
        for (int i = 0; i < 4; ++i) {
            settle();
            pf::RunLoop::main().advance(2);
        }
        finish();
    }
    // What tells the user the bill is paid.
    bool saysPaid(std::size_t alertsBefore) {
        // alertsBefore is a count taken earlier and serves as an index: after 2 old alerts, the
        // new ones start at element 2.
        std::vector<std::string> all = alertMessages();
        std::vector<std::string> said(all.begin() + static_cast<std::ptrdiff_t>(alertsBefore), all.end());
        // A new registration tells its success by the result screen on top, not by an alert.
        if (GetParam().road == Road::NewRegistration) return static_cast<bool>(top<qv::QVKResultViewController>());
        // The whole list is compared, so a second alert beside "交费成功", or none at all, gives
        // false.
        return said == std::vector<std::string>{"交费成功"};
    }
    std::shared_ptr<qv::QVKPayDetail> visit;
    std::shared_ptr<qv::QVKSearchRegViewController> records;
    std::shared_ptr<qv::QVKSearchAppReg> older;
    std::shared_ptr<qv::QVKOrderViewController> order;
};

TEST_P(PayConfirmationTest, NineThousandIsPaidOnlyOnceTheHospitalListsIt) {
    const Notice when = GetParam().notice;
    std::string trade = payUntilAlipay();
    ASSERT_FALSE(trade.empty());
    auto& alipay = pf::AlipaySDK::defaultService();
    ASSERT_TRUE(alipay.hasPendingPayment());
    // Sent before the count and the clearing below, so that whatever the notice sets off is not
    // taken for the road's response to "9000".
    if (when == Notice::OnTime) notice(trade);
    const std::size_t alertsBefore = alertMessages().size();
    hospital.clearRequests();
    alipay.finishPayment(Value::dict({{"resultStatus", "9000"}}));
    settle();
    // With the notice on time the first ask can already find the payment, so the waiting state is
    // checked only for the other two cases.
    if (when != Notice::OnTime) {
        // Asking the hospital: the overlay says so; nothing is said yet.
        EXPECT_EQ(pf::ProgressHUD::state().status, PaymentConfirmation::kPending);
        EXPECT_EQ(alertMessages().size(), alertsBefore);
    }
    if (when == Notice::Late) {
        // The first ask found nothing; the notice comes before the next.
        EXPECT_FALSE(saysPaid(alertsBefore));
        notice(trade);
    }
    if (when != Notice::Dropped) {
        runConfirmation();
        EXPECT_TRUE(saysPaid(alertsBefore));
        // The key carries the admId of the Visit road: once its payment is confirmed, no pending
        // entry may remain for that bill.
        EXPECT_FALSE(PaymentConfirmation::isPending("visit:ADM1001"));
        return;
    }
    runConfirmation();
    std::vector<std::string> all = alertMessages();
    std::vector<std::string> said(all.begin() + static_cast<std::ptrdiff_t>(alertsBefore), all.end());
    ASSERT_FALSE(said.empty());
    // rfind from position 0 looks only at the beginning: the result 0 means the alert starts with
    // the pending text, and more words may follow it.
    EXPECT_EQ(said.back().rfind(PaymentConfirmation::kPending, 0), 0u) << said.back();
    for (const std::string& a : said) {
        EXPECT_EQ(a.find("成功"), std::string::npos) << a;
        EXPECT_EQ(a.find("失败"), std::string::npos) << a;
    }
    EXPECT_FALSE(saysPaid(alertsBefore));
    // The count adds both codes, so a road may ask with either one. Three is the value of
    // pay.confirmTries, and the requests were cleared just before "9000", so earlier loads do not
    // count.
    EXPECT_GE(requests("20601").size() + requests("20709").size(), 3u);  // asked again

    // The same bill is not offered for payment again.
    pf::UIEvents::chooseAlertButton("确定");
    // Cleared so that a payment request found at the end can only come from the second attempt
    // below.
    hospital.clearRequests();
    switch (GetParam().road) {
        case Road::Visit:
            ASSERT_TRUE(pf::Inspector::buttonWithTitle(PaymentConfirmation::kPending));
            EXPECT_FALSE(pf::Inspector::buttonWithTitle(PaymentConfirmation::kPending)->isEnabled());
            // Called directly, past the disabled button: the method itself must refuse too.
            visit->payBtnClicked();
            break;
        case Road::Records: {
            auto cell = pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath(
                pf::NSIndexPath::indexPathForRow(0, 0));
            ASSERT_TRUE(cell);
            EXPECT_TRUE(cell->contentView()->viewWithTag(2)->isHidden());
            EXPECT_EQ(std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(3))->text(),
                      PaymentConfirmation::kPending);
            records->gotoPay(0);
            break;
        }
        case Road::OlderRecords:
            pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 0));
            break;
        case Road::NewRegistration:
            // Pointed to the records, where the number waits for the hospital.
            EXPECT_TRUE(top<qv::QVKSearchRegViewController>());
            // The order screen is no longer on top but lives on in the member, so its pay action
            // can still be tried.
            order->getPayTypeAction();
            break;
    }
    settle();
    // 20224 is the request that starts a payment. The first payment ended with "9000", so a
    // pending one here would be new.
    EXPECT_TRUE(requests("20224").empty());
    EXPECT_FALSE(alipay.hasPendingPayment());
}

// Four roads times three notices give twelve runs, in the order Visit on time, Visit late, Visit
// dropped, then the next road.
std::vector<Case> cases() {
    std::vector<Case> all;
    for (Road road : {Road::Visit, Road::Records, Road::OlderRecords, Road::NewRegistration})
        for (Notice notice : {Notice::OnTime, Notice::Late, Notice::Dropped}) all.push_back({road, notice});
    return all;
}

// Joins the two names, for example "VisitNoticeOnTime". GoogleTest wants such names unique and
// made of letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const roads[] = {"Visit", "Records", "OlderRecords", "NewRegistration"};
    static const char* const notices[] = {"NoticeOnTime", "NoticeLate", "NoticeDropped"};
    return std::string(roads[static_cast<int>(info.param.road)]) + notices[static_cast<int>(info.param.notice)];
}

INSTANTIATE_TEST_SUITE_P(Roads, PayConfirmationTest, ::testing::ValuesIn(cases()), caseName);

}  // namespace
