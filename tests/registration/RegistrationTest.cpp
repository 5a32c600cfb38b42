// Doctors of a day, the confirmation screen, paying a registration through
// Alipay, and the registration records with their detail.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>

#include "core/DateText.h"
#include "core/MoneyText.h"
#include "core/PaymentConfirmation.h"
#include "core/RegistrationPayment.h"
#include "peers/AlipayPeer.h"
#include "peers/DemoSupport.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/NSURLRequest.h"
#include "platform/sdk/AlipayFace.h"
#include "platform/sdk/WalletAnswer.h"
#include "platform/sdk/WalletSend.h"
#include "platform/ui/ViewFinders.h"
#include "registration/HospitalAnswer.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"
#include "registration/QVKDoctorListViewController.h"
#include "registration/QVKOrderDetailViewController.h"
#include "registration/QVKOrderViewController.h"
#include "registration/QVKResultViewController.h"
#include "registration/QVKSearchRegViewController.h"
#include "registration/RecordRequests.h"
#include "tests/registration/HospitalTestSupport.h"
#include "tests/support/ShellSupport.h"

namespace {

using namespace hospitaltest;
using pf::Value;
using qv::RegistrationPayment;

// The fixture the registration tests share. openDoctors brings up the list of doctors the way the
// app does, openOrder goes straight to the confirmation screen with a schedule made by hand, and
// schedule builds that record. Each opener settles before it returns, so a test can look at the
// screen or at the recorded requests right after the call.
class RegistrationTest : public HospitalTest {
protected:
    // The doctors the list shows, each as its header reads: name, title and
    // clinic, joined by ",".
    static std::vector<std::string> doctorsOf(qv::QVKDoctorListViewController& list) {
        std::vector<std::string> out;
        // The table is looked up on screen, not through the controller, so the result belongs to
        // whichever table is visible. Call this only while the doctors' list is showing and
        // settled; with no table on screen the result is empty.
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        if (!table) return out;
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section) {
            auto head = table->headerViewForSection(section);
            std::shared_ptr<pf::RichTextLabel> label;
            // A std::function, since the search has to call itself for the subviews. It goes depth
            // first and does not stop at a hit, so with several rich text labels in a header the
            // last one met is read.
            std::function<void(const std::shared_ptr<pf::UIView>&)> find = [&](const std::shared_ptr<pf::UIView>& v) {
                if (auto l = std::dynamic_pointer_cast<pf::RichTextLabel>(v)) label = l;
                for (const auto& c : v->subviews()) find(c);
            };
            if (head) find(head);
            // The parts stand apart by a tab and a new paragraph.
            std::string joined, part;
            // The added newline flushes the last part, which would otherwise be lost.
            // "李明华\t主任医师\n专家门诊" becomes "李明华,主任医师,专家门诊", and two separators in a row add no empty
            // part. Going byte by byte is sound for UTF-8 text, as no byte of a Chinese character
            // equals a tab or a newline.
            for (char ch : (label ? label->plainText() : std::string()) + "\n") {
                if (ch != '\t' && ch != '\n') {
                    part += ch;
                } else if (!part.empty()) {
                    joined += (joined.empty() ? "" : ",") + part;
                    part.clear();
                }
            }
            // A section without a header, or with an empty one, adds nothing, so the result can be
            // shorter than the number of sections.
            if (!joined.empty()) out.push_back(joined);
        }
        return out;
    }
    std::shared_ptr<qv::QVKDoctorListViewController> openDoctors(const char* code = "0101",
                                                                 const char* name = "心内科") {
        // A blank root goes in first, so that the doctors' list is pushed onto an existing stack,
        // as in the app, and is not itself the root.
        showInNavigation(std::make_shared<pf::UIViewController>());
        // As the departments screen pushes it: made by name, given its
        // department by key-value coding.
        auto doctors = std::dynamic_pointer_cast<qv::QVKDoctorListViewController>(
            qv::pushHospitalScreen(nav, "QVKDoctorListViewController",
                                   {{"departmentCode", Value(code)}, {"departmentName", Value(name)}}, true, false));
        settle();
        return doctors;
    }
    // The schedule, the day and the department are set before the screen is shown, as its button
    // and texts depend on them. The department is always 0101, which the lock request repeats as
    // departmentCode.
    std::shared_ptr<qv::QVKOrderViewController> openOrder(const Value& schedule, bool today) {
        auto order = std::make_shared<qv::QVKOrderViewController>();
        order->setDicData(schedule);
        order->setIsToday(today);
        order->setDepartmentCode("0101");
        showInNavigation(order);
        settle();
        return order;
    }
    // The flag becomes payFlag, and the date goes into both scheduleDate and scheduleCode:
    // "2026-01-06" gives "S_D001_2026-01-06_0". The other fields are fixed, the weekday too, so it
    // does not follow another date. The fee is the sum of its parts, 5.00 + 10.00 = 15.00.
    Value schedule(const char* flag, const char* date = "2026-01-06") {
        return Value::dict({{"doctorName", "李明华"},
                            {"doctorSessType", "专家门诊"},
                            {"doctorTitle", "主任医师"},
                            {"sessionName", "上午"},
                            {"availableNum", "30"},
                            {"availableAppNum", "30"},
                            {"feeSum", "15.00"},
                            {"regFee", "5.00"},
                            {"checkFee", "10.00"},
                            {"startTime", "08:00"},
                            {"endTime", "11:30"},
                            {"weekDay", "星期二"},
                            {"scheduleDate", Value(date)},
                            {"scheduleCode", Value(std::string("S_D001_") + date + "_0")},
                            {"payFlag", Value(flag)}});
    }
};

TEST_F(RegistrationTest, TheDayStripAndTheDoctorsOfADay) {
    readyWithCards();
    auto doctors = openDoctors();
    ASSERT_TRUE(doctors);
    // The day buttons carry the tags 8000 and up, counted from today. Today is 2026-01-05, a
    // Monday, as the schDate below shows, so button 1 is Tuesday the 6th and button 6 is Sunday
    // the 11th.
    auto title = [&](int i) {
        return std::dynamic_pointer_cast<pf::UIButton>(doctors->view()->viewWithTag(8000 + i))->currentTitle();
    };
    EXPECT_EQ(title(0), "今天");
    EXPECT_EQ(title(1), "01-06\n 周二");
    EXPECT_EQ(title(6), "01-11\n 周天");
    // Opening the list asks once, for today, without a tap on the strip. The XML is compared as a
    // whole, so the order of the elements counts as well as their values.
    ASSERT_EQ(requests("20203").size(), 1u);
    EXPECT_EQ(*requests("20203")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
              "terminalType><hospitalId>H001</hospitalId><departmentCode>0101</departmentCode><schDate>2026-01-05</"
              "schDate></Request>");
    EXPECT_EQ(doctorsOf(*doctors), std::vector<std::string>{"李明华,主任医师,专家门诊"});

    // Each department lists its own doctors only; one without doctors,
    // known or not, lists none.
    struct Case {
        const char *code, *name;
        std::vector<std::string> doctors;
    } cases[] = {{"0102", "消化内科", {"严志强,主任医师,普通门诊", "韩秀兰,主任医师,专家门诊"}},
                 {"0301", "小儿内科", {"施伟东,主任医师,专家门诊"}},
                 {"0103", "呼吸内科", {}},
                 {"9999", "无此科室", {}}};
    // The recorded requests pile up over the rounds, so back() is the one the list just opened has
    // sent. The unknown department 9999 has to give an empty list and not a failure.
    for (const auto& c : cases) {
        auto other = openDoctors(c.code, c.name);
        EXPECT_EQ(requests("20203").back().requestFields["departmentCode"], c.code);
        EXPECT_EQ(doctorsOf(*other), c.doctors) << c.code;
    }

    // A count of 0 has no number left: 严志强's morning.
    auto digestive = openDoctors("0102", "消化内科");
    // Section 0 is 严志强, the first doctor listed for 0102 above, and row 0 is his morning. The
    // refusal shows in the overlay, and the list must still be the top screen.
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(pf::ProgressHUD::state().status, "没有号了");
    EXPECT_EQ(nav->topViewController(), digestive);

    // Days chosen in quick succession: only the last one's answer stays.
    doctors = openDoctors();
    // There is no settle between the two taps, so the second day is chosen before the first has
    // been dealt with. Tag 8001 is the 6th and 8002 the 7th; an answer for the 6th that still
    // filled the table would show in the order opened below.
    doctors->selectDate(std::dynamic_pointer_cast<pf::UIButton>(doctors->view()->viewWithTag(8001)));
    doctors->selectDate(std::dynamic_pointer_cast<pf::UIButton>(doctors->view()->viewWithTag(8002)));
    settle();
    // The rows are the 7th's: their entry opens with that day.
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 0));
    finish();
    ASSERT_TRUE(top<qv::QVKOrderViewController>());
    EXPECT_TRUE(seenPart("2026-01-07"));
}

TEST_F(RegistrationTest, CountsColourTheRowsAndOnlyTheTextZeroRefuses) {
    struct Case {
        // The colour goes by the number: 21 is above the limit, 20 down to 1 share the middle
        // colour, and "0" and "00" are both none left. Whether a tap is refused goes by the text
        // instead, which is why "00" appears here and again below.
        const char* count;
        const char* colour;
    } cases[] = {{"21", "78b035"}, {"20", "f5a623"}, {"1", "f5a623"}, {"0", "fb566a"}, {"00", "fb566a"}};
    for (const auto& c : cases) EXPECT_EQ(qv::QVKDoctorListViewController::countColour(Value(c.count)), c.colour);

    readyWithCards();
    // The text stops inside an open Schedule element, so each answer below can add its own counts,
    // or none, before closing the tags.
    std::string doc = "<Response><ResultCode>0</ResultCode><ResultDesc/><Doctor><scheduleList><Schedule>";
    // All the fields but availableNum and availableAppNum, each with the value "v". The two counts
    // are left out so that the answers below decide about them.
    for (const char* k : {"doctorName", "doctorSessType", "doctorTitle", "sessionName", "feeSum", "regFee", "checkFee",
                          "startTime", "endTime", "weekDay", "scheduleDate", "scheduleCode"})
        doc += std::string("<") + k + ">v</" + k + ">";
    hospital.setAnswer("20203", doc +
                                    "<availableNum>00</availableNum><availableAppNum>00</availableAppNum>"
                                    "</Schedule></scheduleList></Doctor></Response>");
    auto doctors = openDoctors();
    ASSERT_EQ(doctorsOf(*doctors).size(), 1u);
    // "00" is coloured like "0", but it is not the text "0", so the tap opens the order instead of
    // showing "没有号了".
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 0));
    finish();
    EXPECT_TRUE(top<qv::QVKOrderViewController>());

    // A schedule lacking a field: the whole answer fails.
    hospital.setAnswer("20203", doc + "</Schedule></scheduleList></Doctor></Response>");
    // The order opened above is taken off first, so that the doctors' list is on screen again.
    // createDoctorList then asks anew, and this time the one schedule lacks both counts.
    nav->popViewControllerAnimated(false);
    doctors->createDoctorList();
    settle();
    EXPECT_EQ(lastAlert(), "信息获取失败");
    // No doctor is left on screen.
    EXPECT_TRUE(pf::visibleViewOfClass<pf::UITableView>()->visibleCells().empty());

    // A doctor without a pay flag does not pay now.
    struct Flag {
        // The pay flag belongs to the Doctor element, next to its scheduleList, and readDoctors
        // copies it into the doctor's schedule rows. An empty element string here leaves the flag
        // out, which has to read as "N".
        const char *element, *payFlag;
    } flags[] = {{"<PayFlag>Y</PayFlag>", "Y"}, {"", "N"}};
    for (const auto& f : flags) {
        // The answer is put together from the flag and the part of doc that starts at
        // <scheduleList>, so that the flag lands in the Doctor ahead of its schedules. No screen
        // is needed, as readDoctors is static and takes the parsed answer.
        Value read = qv::QVKDoctorListViewController::readDoctors(qv::HospitalAnswer::read(
            std::string("<Response><ResultCode>0</ResultCode><ResultDesc/><Doctor>") + f.element +
            doc.substr(doc.find("<scheduleList>")) +
            "<availableNum>1</availableNum><availableAppNum>1</availableAppNum></Schedule></scheduleList></Doctor>"
            "</Response>"));
        // The first index is the doctor and the second the schedule within that doctor, the same
        // section and row the table uses.
        EXPECT_EQ(read["rows"][0][0]["payFlag"], f.payFlag) << f.element;
    }
}

TEST_F(RegistrationTest, PayNowOrBookIsDecidedByTheFlagAndTheDay) {
    readyWithCards();
    // Either condition alone is enough to pay now: a flag of "Y" for another day, or "N" for
    // today. Only when both are missing does the screen offer a booking.
    struct Case {
        const char* flag;
        bool today, paysNow;
        const char* button;
    } cases[] = {{"Y", false, true, "立即付款"}, {"N", true, true, "立即付款"}, {"N", false, false, "立即预约"}};
    for (const auto& c : cases) {
        auto order = openOrder(schedule(c.flag), c.today);
        EXPECT_EQ(order->paysNow(), c.paysNow);
        EXPECT_TRUE(pf::Inspector::buttonWithTitle(c.button)) << c.button;
        // "明细" with its arrow just right of the text.
        auto detail = std::dynamic_pointer_cast<pf::UILabel>(pf::Inspector::viewWithText("明细"));
        ASSERT_TRUE(detail);
        // The text rectangle is in the label's own coordinates, so the label's origin is added
        // before it is compared with the arrow. With a label at x 200 whose text ends at 40 and an
        // arrow at 244, the gap is 244 - (200 + 40) = 4, within the allowed 0 to 8.
        pf::CGRect text = detail->textRectForBounds(detail->bounds(), 1);
        std::shared_ptr<pf::UIImageView> arrow;
        // The arrow is a sibling of the label, not its child, so it is searched among the subviews
        // of their common parent and told from other images by its name.
        for (const auto& v : detail->superview()->subviews())
            if (auto i = std::dynamic_pointer_cast<pf::UIImageView>(v);
                i && i->image() && i->image()->name() == "img_setting_arrow")
                arrow = i;
        ASSERT_TRUE(arrow) << c.button;
        pf::CGFloat gap = arrow->frame().origin.x - (detail->frame().origin.x + pf::CGRectGetMaxX(text));
        EXPECT_GE(gap, 0);
        EXPECT_LE(gap, 8);
        EXPECT_NEAR(pf::CGRectGetMidY(arrow->frame()), pf::CGRectGetMidY(detail->frame()), 1);
    }
}

TEST_F(RegistrationTest, BookingForASwitchedPatientLeavesTheCurrentCard) {
    readyWithCards();
    auto order = openOrder(schedule("N"), false);
    // The switch holds for this order only. The request below has to carry the card and patient
    // number of 张小明, while the patient in HospitalContext, checked at the end, stays 张三.
    order->changeUser(card("张小明"));
    EXPECT_TRUE(seenPart("张小明"));
    EXPECT_TRUE(pf::Inspector::viewWithText("138****8000"));
    order->appointment();
    order->appointment();  // a second tap while the call runs starts nothing
    settle();
    ASSERT_EQ(requests("20208").size(), 1u);
    // The terminal fields differ from call to call: 20208 sends 123 with ios, 20224 and 20226 send
    // 12345 with iOS, and 20203 sends feedc0de with ios. The expected texts pin each of them, so
    // do not even them out.
    EXPECT_EQ(*requests("20208")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>123</terminalId><terminalType>ios</"
              "terminalType><scheduleCode>S_D001_2026-01-06_0</scheduleCode><hospitalId>H001</"
              "hospitalId><patientCard>600001235</patientCard><patientId>0000123457</patientId></Request>");
    auto result = nav->topViewController();
    auto shown = std::dynamic_pointer_cast<qv::QVKResultViewController>(result);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(pf::Inspector::viewWithText("预约成功"));
    // The booked entry: the doctor and the period.
    for (const char* part : {"李明华", "专家门诊", "2026-01-06", "星期二", "上午", "08:00", "11:30"})
        EXPECT_TRUE(pf::Inspector::viewWithText(part)) << part;
    EXPECT_EQ(qv::HospitalContext::patient(), card("张三"));
}

// The cases show the rule. The first character goes, the rest is cut into blocks of the given
// width, and each block but the last loses its final character. With width 4, "x123a567b9" leaves
// "123a", "567b" and "9", which become "123", "567" and "9".
TEST(RegistrationPaymentUnmasking, BlocksLoseTheirFillers) {
    struct Case {
        std::string delivered, expected;
    } cases[] = {
        {"", ""},                   // nothing to drop: no failure
        {"x1234", "1234"},          // w + 1
        {"x123a567b", "123567b"},   // 2w + 1: the first block shortened, 2w - 1 remain
        {"x123a567b9", "1235679"},  // 2w + 2: blocks of w, w and 1, the first two shortened
        {"x123", "123"},
    };
    // The width is passed in as 4 to keep the cases short; the payment test takes the real one
    // from partnerBlockWidth().
    for (const auto& c : cases) EXPECT_EQ(RegistrationPayment::unmask(c.delivered, 4), c.expected) << c.delivered;
}

TEST_F(RegistrationTest, PayingNowLocksSignsAndHandsOverTheOrder) {
    readyWithCards();
    auto order = openOrder(schedule("N", "2026-01-05"), true);
    // The pay modes are asked for first, with the schedule's fee as payFee. Nothing is locked
    // until a mode has been chosen from the sheet.
    order->getPayTypeAction();
    settle();
    ASSERT_EQ(requests("20224").size(), 1u);
    EXPECT_EQ(*requests("20224")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>12345</terminalId><terminalType>iOS</"
              "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
              "patientId><payFee>15.00</payFee></Request>");
    auto sheet = pf::Inspector::visibleAlert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "现场支付");
    EXPECT_FALSE(pf::Inspector::viewWithText("实付"));  // the pay bar is hidden while the modes are offered
    pf::UIEvents::chooseAlertButton("现场支付");        // code 1 goes nowhere
    settle();
    // Paying on site sends no lock request, so no number is held for a person who has chosen it.
    // The pay bar comes back, and the same action can be started again.
    EXPECT_TRUE(requests("20226").empty());
    EXPECT_TRUE(pf::Inspector::viewWithText("实付"));

    order->getPayTypeAction();
    settle();
    pf::UIEvents::chooseAlertButton("支付宝");
    settle();
    // Choosing Alipay locks the number first, and the payment is built from the lock's answer.
    // payModeCode is the code of the mode chosen on the sheet.
    ASSERT_EQ(requests("20226").size(), 1u);
    EXPECT_EQ(*requests("20226")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>12345</terminalId><terminalType>iOS</"
              "terminalType><hospitalId>H001</hospitalId><departmentCode>0101</departmentCode><patientId>0000123456</"
              "patientId><scheduleCode>S_D001_2026-01-05_0</scheduleCode><payModeCode>3</payModeCode></Request>");
    auto& alipay = pf::AlipaySDK::defaultService();
    // The payment stays pending in the SDK until finishPayment is called. That gives the test time
    // to read the order string and to let the hospital learn of the payment first.
    ASSERT_TRUE(alipay.hasPendingPayment());
    EXPECT_EQ(alipay.pendingScheme(), "qelvora");
    std::string payment = alipay.pendingOrderString();
    std::string orderString = orderOf(payment);
    std::string trade = alipayTrade();  // the hospital's lock, checked by its notice page below
    ASSERT_FALSE(trade.empty());
    // The partner id arrives from the hospital with fillers. It is unmasked here with the width
    // the payment code uses, so the expected text does not depend on the demo's key.
    std::string partner =
        RegistrationPayment::unmask(demo.payKeys()["partnerId"].str(), RegistrationPayment::partnerBlockWidth());
    // The whole string is compared, as the signature covers this exact text: a field moved, or a
    // space lost around the line breaks in the body, would make it a different order. The trade
    // number and the notice address both come from the hospital's side.
    EXPECT_EQ(orderString,
              "partner=\"" + partner + "\"&seller_id=\"pay@hospital.example\"&out_trade_no=\"" + trade +
                  "\"&subject=\"挂号费\"&body=\"挂号日期:2026-01-05 \n 金额:15.00 \n 联系电话:13800138000\""
                  "&total_fee=\"15.00\"&notify_url=\"" +
                  hospital.baseURL() +
                  "h1001/pay/notify_url.jsp\"&service=\"mobile.securitypay.pay\"&payment_type=\"1\""
                  "&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"");
    // The signature verifies with the hospital's public key.
    EXPECT_TRUE(signatureVerifies(payment));

    // Alipay's notice reaches the hospital, which the screen asks before
    // it says paid.
    EXPECT_EQ(walletPaid(trade, "15.00"), "success");
    alipay.finishPayment(Value::dict({{"resultStatus", "9000"}}));
    settle();
    finish();
    auto result = nav->topViewController();
    auto shown = std::dynamic_pointer_cast<qv::QVKResultViewController>(result);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(pf::Inspector::viewWithText("付款成功"));
}

// The hospital locked a number and its answer was lost: its locked numbers
// are read before anything is said, and the number there is paid as the
// lock's answer would have had it paid; when they cannot be read, it is not
// known, and the next tap reads them before it locks again. One number
// however the person retries.
TEST_F(RegistrationTest, ALockWhoseAnswerIsLostIsLookedForBeforeAnotherIsLocked) {
    readyWithCards();
    auto& alipay = pf::AlipaySDK::defaultService();
    // The first pass can read the locked numbers at once; in the second the first reading fails.
    // Both must end with one lock and a payment waiting in the wallet.
    for (bool unreadOnce : {false, true}) {
        SCOPED_TRACE(unreadOnce ? "the locked numbers not read at first" : "the locked numbers read");
        // The handler keeps its own share of the flag, so the flag lives as long as the handler
        // does, beyond this pass. exchange(false) reads and clears it in one step, so only the
        // first 20709 of the second pass is spoilt.
        auto unread = std::make_shared<std::atomic<bool>>(unreadOnce);
        hospital.setHandler([this, unread](const peers::HospitalServer::Request& r) -> std::optional<std::string> {
            // The answer breaks off in the middle of an element and cannot be parsed, which stands
            // for a list that could not be read. Everything else is answered by the demo as usual.
            if (r.requestCode == "20709" && unread->exchange(false)) return std::string("<Response><ResultCode>");
            return demoAnswer(r);
        });
        auto order = openOrder(schedule("N", "2026-01-05"), true);
        // Cleared after the order is open, so that the counts below hold only what paying has
        // sent.
        hospital.clearRequests();
        // The hospital still handles the request and locks the number; only its answer fails to
        // arrive.
        hospital.dropAnswersOf("20226");
        auto payByWallet = [&] {
            order->getPayTypeAction();
            settle();
            pf::UIEvents::chooseAlertButton("支付宝");
            settle();
        };
        payByWallet();
        // Answers to 20226 get through again from here on. A retry that locked a second time would
        // therefore succeed, and the count of locks below would show 2.
        hospital.dropAnswersOf("");
        if (unreadOnce) {
            EXPECT_EQ(lastAlert(), "网络异常，请稍后查看");
            EXPECT_FALSE(alipay.hasPendingPayment());
            // The alert has to be closed before the second try, as payByWallet picks its button
            // from the alert on screen, which must then be the sheet of pay modes.
            pf::UIEvents::chooseAlertButton("确定");
            payByWallet();
        }
        EXPECT_EQ(requests("20226").size(), 1u);
        // In the second pass one reading fails after the lost answer, and one more comes with the
        // next tap, before any lock: two in all. The first pass needs only the one.
        EXPECT_EQ(requests("20709").size(), unreadOnce ? 2u : 1u);
        ASSERT_TRUE(alipay.hasPendingPayment());
        // The fee now comes from the record found in the list, since the lock's own answer never
        // arrived. It must be the amount that answer would have given.
        EXPECT_NE(orderOf(alipay.pendingOrderString()).find("total_fee=\"15.00\""), std::string::npos);
        // The payment is ended as not paid, so that the SDK holds none when the next pass begins.
        alipay.finishPayment(Value::dict({{"resultStatus", "6001"}}));
        finish();
    }
}

TEST_F(RegistrationTest, UnpaidOrUnusableKeysEndThePayment) {
    readyWithCards();
    // A lock without its record stops with the hospital's message.
    hospital.setAnswer("20226",
                       "<Response><ResultCode>0</ResultCode><ResultDesc>锁号异常</ResultDesc><ResultList/></Response>");
    auto order = openOrder(schedule("Y"), false);
    order->getPayTypeAction();
    settle();
    pf::UIEvents::chooseAlertButton("支付宝");
    settle();
    EXPECT_EQ(lastAlert(), "锁号异常");
    EXPECT_FALSE(pf::AlipaySDK::defaultService().hasPendingPayment());

    // An empty partner id: "支付密钥未设置".
    EXPECT_FALSE(RegistrationPayment::pay(Value::dict({{"payModeCode", "3"}, {"partnerId", ""}, {"privateKey", "x"}}),
                                          "T", "b", "1.00", "t:T", nullptr));
    EXPECT_EQ(lastAlert(), "支付密钥未设置");
    // The partner id is not empty this time, so the refusal has to come from the private key,
    // which is no key once its filler is dropped. The person sees the same message in both cases.
    EXPECT_FALSE(RegistrationPayment::pay(
        Value::dict({{"payModeCode", "3"}, {"partnerId", "x12345678"}, {"privateKey", "xnotakey"}}), "T", "b", "1.00",
        "t:T", nullptr));
    EXPECT_EQ(lastAlert(), "支付密钥未设置");
}

TEST_F(RegistrationTest, AnotherStatusThan9000OpensTheRecords) {
    readyWithCards();
    auto order = openOrder(schedule("Y"), false);
    order->getPayTypeAction();
    settle();
    pf::UIEvents::chooseAlertButton("支付宝");
    settle();
    // The result must be true: there was a payment waiting for this status. The number is locked
    // by now, so the person is taken to the records, where a locked number can be paid.
    ASSERT_TRUE(pf::AlipaySDK::defaultService().finishPayment(Value::dict({{"resultStatus", "6001"}})));
    settle();
    EXPECT_TRUE(top<qv::QVKSearchRegViewController>());
}

TEST_F(RegistrationTest, RecordsShowButtonsByStateAndPayALockedNumber) {
    readyWithCards();
    auto records = std::make_shared<qv::QVKSearchRegViewController>();
    showInNavigation(records);
    settle();
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    ASSERT_TRUE(table);
    // The locked numbers, the registrations, the appointments.
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(table->numberOfRowsInSection(2), 2);
    EXPECT_EQ(*requests("20709")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><hospitalId>H001</hospitalId><patientId>0000123456</patientId></"
              "Request>");
    // Tag 2 is the row's button. The table gives no cell for a row that is off screen, and the
    // result is then null, which is why the last section is scrolled into view before its buttons
    // are read.
    auto button = [&](int section, int row) {
        auto cell = table->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, section));
        return cell ? std::dynamic_pointer_cast<pf::UIButton>(cell->contentView()->viewWithTag(2)) : nullptr;
    };
    ASSERT_TRUE(button(0, 0));
    EXPECT_EQ(button(0, 0)->currentTitle(), "立即付款");
    // The button's presence depends on the record's state: in sections 1 and 2 the first record
    // can still be withdrawn or cancelled, and the second cannot.
    EXPECT_FALSE(button(1, 0)->isHidden());
    EXPECT_TRUE(button(1, 1)->isHidden());
    table->scrollToRowAtIndexPath(pf::NSIndexPath::indexPathForRow(1, 2), pf::UITableViewScrollPosition::Bottom, false);
    pf::UIEvents::settle();
    EXPECT_FALSE(button(2, 0)->isHidden());
    EXPECT_TRUE(button(2, 1)->isHidden());

    hospital.clearRequests();
    // The index counts within the locked numbers. The number is locked already, so the payment
    // uses the trade number of its record, HIS20261213001.
    records->gotoPay(0);
    settle();
    auto& alipay = pf::AlipaySDK::defaultService();
    ASSERT_TRUE(alipay.hasPendingPayment());
    std::string payment = alipay.pendingOrderString();
    EXPECT_NE(payment.find("&out_trade_no=\"HIS20261213001\""), std::string::npos);
    EXPECT_NE(payment.find("&body=\"挂号日期:" + peers::demoDay(0) + " \n 金额:15.00\"&total_fee=\"15.00\""),
              std::string::npos);
    // The payment service tells the hospital, then Alipay returns.
    EXPECT_EQ(walletPaid("HIS20261213001", "15.00"), "success");
    // Cleared between the notice and the wallet's return, so that only what the return sets off is
    // counted.
    hospital.clearRequests();
    alipay.finishPayment(Value::dict({{"resultStatus", "9000"}}));
    settle();
    // The first round brings the hospital's answer about the number, and that answer starts the
    // reading of the lists, which needs a round of its own.
    settle();
    EXPECT_EQ(lastAlert(), "交费成功");
    // Asked whether the hospital still holds the number, then both lists
    // read again: the number paid shows among the registrations at once.
    std::vector<std::string> asked = codes();
    // Both lists are read again together, so the order of their requests is not part of the test.
    // Sorted, 20709 stands twice, once for the question and once for the list, and 20209 is
    // missing, as the appointments have not changed.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"20206", "20709", "20709"}));
    // One number has moved: the locked ones go from 1 to 0 and the registrations from 2 to 3.
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
}

// The face hands the payment to the wallet's server, whose notice reaches
// the hospital at once, late (the wallet's fault setting), or never.
class WalletFaceTest : public RegistrationTest {
protected:
    // The records on screen with the wallet's face on, its server at `base`.
    std::shared_ptr<qv::QVKSearchRegViewController> recordsWithTheWallet(const std::string& base) {
        // The wallet's address is set before the launch, and the face is switched on before the
        // records open, so a payment started from them goes to the wallet's page and does not wait
        // for the test to finish it.
        pf::Settings::shared().set("alipay.base", Value(base));
        delegate = launch();
        readyWithCards();
        pf::AlipayFace::setEnabled(true);
        auto records = std::make_shared<qv::QVKSearchRegViewController>();
        showInNavigation(records);
        settle();
        return records;
    }
    // Kept in the fixture, so that the launched app lives on after the helper has returned.
    std::shared_ptr<qv::AppDelegate> delegate;
};

// The parameter is the wallet's notice fault. It is added in a class of its own, so that
// WalletFaceTest can still be used by plain TEST_F tests.
class AlipayFaceTest : public WalletFaceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AlipayFaceTest, TheFaceHandsThePaymentToTheWalletAndTheRecordsWaitForTheHospital) {
    const std::string fault = GetParam();
    // The wallet's server, which signs the notice with the wallet's key.
    peers::AlipayPeer wallet;
    ASSERT_GT(wallet.start(), 0);
    // Both settings are in place before the payment is made: the fault says what becomes of the
    // notice, and the delay is for the late one.
    pf::Settings::shared().set("alipay.noticeFault", Value(fault));
    pf::Settings::shared().set("alipay.noticeDelay", Value(1));
    auto records = recordsWithTheWallet(wallet.baseURL());
    records->gotoPay(0);
    settle();
    auto face = pf::AlipayFace::window();
    ASSERT_TRUE(face);
    for (const std::string& text : {std::string("支付宝"), std::string("挂号费"),
                                    "挂号日期:" + peers::demoDay(0) + " \n 金额:15.00", std::string("￥15.00")})
        EXPECT_TRUE(pf::Inspector::viewWithText(text)) << text;
    hospital.clearRequests();
    // The number of alerts so far, so that the late case can show that the return from the wallet
    // has added none.
    const std::size_t alerts = alertMessages().size();
    // The payment password, then a double tap: the second, while the wallet
    // answers, pays nothing more.
    ASSERT_TRUE(qvtest::typePaymentPassword());
    auto confirm = pf::Inspector::buttonWithTitle("确认付款");
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(pf::UIEvents::tap(confirm));
    // The result of this tap is not checked, as the button may already refuse it. What counts is
    // the number of requests the wallet has received, read below.
    pf::UIEvents::tap(confirm);
    // The wallet answers over a real connection, so the test waits for the payment to leave the
    // SDK instead of settling once.
    ASSERT_TRUE(qvtest::waitFor([] { return !pf::AlipaySDK::defaultService().hasPendingPayment(); }));
    settle();
    EXPECT_EQ(wallet.requests().size(), 1u) << "one confirmation, one payment";
    pf::AlipayFace::setEnabled(false);
    EXPECT_FALSE(pf::AlipayFace::window());
    if (fault == "late") {
        // "9000" came first; the notice follows while the records ask.
        EXPECT_EQ(alertMessages().size(), alerts);
        // The demo is asked directly until the number has left its locked list, which means that
        // the late notice has arrived. Only then can the records' next question find the payment.
        EXPECT_TRUE(qvtest::waitFor([&] {
            return demo.answer("/h1001/x", "20709", Value::dict({{"patientId", "0000123456"}}))
                       .str()
                       .find("HIS20261213001") == std::string::npos;
        }));
    }
    // Five rounds, each moving the run loop on by 2, so 10 in all. That gives the repeated
    // questions to the hospital time to end, either with the payment found or by giving up.
    for (int i = 0; i < 5; ++i) {
        settle();
        pf::RunLoop::main().advance(2);
    }
    finish();
    if (fault == "dropped") {
        EXPECT_EQ(lastAlert(), "支付结果确认中，请稍后在“挂号记录”中查看");
        // Without a notice the hospital still holds the number as locked. The records must call it
        // neither paid nor failed, so the row stays and the message sends the person there to look
        // later.
        EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 1);
        return;
    }
    EXPECT_EQ(lastAlert(), "交费成功");
    // The notice turned the lock into a registration.
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 0);
    records->getRegList();
    settle();
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(1), 3);
}

INSTANTIATE_TEST_SUITE_P(Notice, AlipayFaceTest, ::testing::Values("", "late", "dropped"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest does not accept an empty name for a test, so the empty
                             // parameter, whose first character is the terminator, is named
                             // "onTime".
                             return std::string(*info.param ? info.param : "onTime");
                         });

// The wallet's server cannot be reached: nothing was paid. Its page says so
// in its own words and goes back as not paid, and the number stays payable.
TEST_F(WalletFaceTest, AWalletThatCannotReachItsServerPaysNothingAndTheNumberStaysPayable) {
    int closed = 0;
    {
        // Starting a wallet and stopping it again gives a real port on which nothing listens any
        // more, so the connection is refused at once and the test need not wait for a timeout.
        peers::AlipayPeer gone;
        closed = gone.start();
        gone.stop();
    }
    ASSERT_GT(closed, 0);
    auto records = recordsWithTheWallet("http://127.0.0.1:" + std::to_string(closed));
    // The key under which PaymentConfirmation keeps this number's payment. It is used at the end
    // to see that the payment is no longer held as being confirmed.
    const std::string bill = qv::RecordRequests::tradeBill(Value("HIS20261213001"));
    records->gotoPay(0);
    settle();
    ASSERT_TRUE(qvtest::typePaymentPassword());
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("确认付款")));
    ASSERT_TRUE(qvtest::waitFor([] { return pf::Inspector::viewWithText("网络连接出错，本次未扣款") != nullptr; }));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("返回")));
    ASSERT_TRUE(qvtest::waitFor([] { return !pf::AlipaySDK::defaultService().hasPendingPayment(); }));
    settle();
    EXPECT_EQ(lastAlert(), "缴费失败");
    // Since nothing was paid, the bill must not stay pending: a pending one hides the pay button,
    // and the number could not be paid again.
    EXPECT_FALSE(qv::PaymentConfirmation::isPending(bill));
    pf::UIEvents::chooseAlertButton("确定");
    finish();
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("立即付款"));
}

TEST_F(RegistrationTest, RefundAndCancelAskFirstAndReloadOnlyTheirList) {
    readyWithCards();
    auto records = std::make_shared<qv::QVKSearchRegViewController>();
    showInNavigation(records);
    settle();
    hospital.clearRequests();
    // backPay only puts the question, and the request leaves after "是". With "否" nothing at all
    // may be sent, not even a reading of the list.
    records->backPay(0);
    EXPECT_EQ(lastAlert(), "是否要申请退款");
    pf::UIEvents::chooseAlertButton("否");
    settle();
    EXPECT_TRUE(requests().empty());
    records->backPay(0);
    pf::UIEvents::chooseAlertButton("是");
    settle();
    EXPECT_EQ(*requests("20207")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>123</terminalId><terminalType>iOS</"
              "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
              "patientId><registerId>REG001</registerId></Request>");
    EXPECT_EQ(lastAlert(), "退号成功,费用已退回");
    // Exactly two requests in this order: the refund, then the registrations. The locked numbers
    // and the appointments are not read again.
    EXPECT_EQ(codes(), (std::vector<std::string>{"20207", "20206"}));
    EXPECT_NE(rowText(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 1)).find("已退号"),
              std::string::npos);

    hospital.clearRequests();
    records->backApp(0);
    pf::UIEvents::chooseAlertButton("是");
    settle();
    EXPECT_EQ(*requests("20210")[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
              "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
              "patientId><appId>APP001</appId></Request>");
    EXPECT_EQ(lastAlert(), "取消成功");
    EXPECT_EQ(codes(), (std::vector<std::string>{"20210", "20209"}));
}

// The hospital withdraws or cancels and its answer is lost on the way: the
// person is told that the outcome is not known, and the list, read again,
// shows the record's new state without its button. A SOAP fault is a
// failure, said in the overlay.
TEST_F(RegistrationTest, AChangeWhoseAnswerIsLostSaysSoAndTheListShowsWhatTheHospitalHolds) {
    // One row for each kind of change: the request code, the method that asks, the list read
    // afterwards, the section it fills, the state expected and the button that must go. The method
    // is a member pointer, so both kinds run through the same steps.
    struct Case {
        const char* code;
        void (qv::QVKSearchRegViewController::*ask)(std::int64_t);
        const char* reload;
        std::int64_t section;
        const char* state;
        const char* button;
    };
    readyWithCards();
    for (const Case& c : {Case{"20207", &qv::QVKSearchRegViewController::backPay, "20206", 1, "已退号", "申请退款"},
                          Case{"20210", &qv::QVKSearchRegViewController::backApp, "20209", 2, "已取消", "取消预约"}}) {
        SCOPED_TRACE(c.code);
        auto records = std::make_shared<qv::QVKSearchRegViewController>();
        showInNavigation(records);
        settle();
        // The row is looked up anew on each call, as the list is loaded again in between and a
        // text or cell kept from before would show the old state.
        auto row = [&] {
            return rowText(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, c.section));
        };
        // The button has to be there at first, or its absence at the end would prove nothing.
        ASSERT_NE(row().find(c.button), std::string::npos) << row();
        hospital.clearRequests();
        hospital.dropAnswersOf(c.code);
        ((*records).*c.ask)(0);
        pf::UIEvents::chooseAlertButton("是");
        settle();
        EXPECT_EQ(lastAlert(), "网络异常，请稍后查看");
        // The list is read again although the change brought no answer, since that reading is what
        // shows the outcome the lost answer would have told.
        EXPECT_EQ(codes(), (std::vector<std::string>{c.code, c.reload}));
        EXPECT_NE(row().find(c.state), std::string::npos) << row();
        EXPECT_EQ(row().find(c.button), std::string::npos) << row();
        pf::UIEvents::chooseAlertButton("确定");
        hospital.dropAnswersOf("");
    }

    auto records = std::make_shared<qv::QVKSearchRegViewController>();
    showInNavigation(records);
    settle();
    hospital.clearRequests();
    // The fault is switched on after the lists have loaded, so that only the cancellation meets
    // it. Row 1 is used, as row 0 was cancelled in the loop above.
    hospital.setMode(peers::HospitalServer::Mode::Fault);
    std::size_t alerts = alertMessages().size();
    records->backApp(1);
    pf::UIEvents::chooseAlertButton("是");
    settle();
    EXPECT_EQ(pf::ProgressHUD::state().kind, pf::ProgressHUDKind::Error);
    EXPECT_EQ(pf::ProgressHUD::state().status, "取消失败");
    EXPECT_EQ(alertMessages().size(), alerts + 1);  // only the question
}

TEST_F(RegistrationTest, TheDetailConfirmsOnceAndTheRecordsActAtOnce) {
    readyWithCards();
    auto records = std::make_shared<qv::QVKSearchRegViewController>();
    showInNavigation(records);
    settle();
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 1));
    finish();
    auto detail = top<qv::QVKOrderDetailViewController>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(pf::Inspector::buttonWithTitle("申请退款"));
    hospital.clearRequests();
    // Two alerts are expected after this: one question and one result. A third would mean that the
    // records had asked again after the detail's own question.
    std::size_t alerts = alertMessages().size();
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("申请退款"));
    pf::UIEvents::chooseAlertButton("是");
    settle();
    EXPECT_EQ(alertMessages().size(), alerts + 2);  // the detail's question, then the result
    EXPECT_EQ(lastAlert(), "退号成功,费用已退回");
    EXPECT_EQ(codes(), (std::vector<std::string>{"20207", "20206"}));
    finish();
    // After the refund the detail closes by itself and leaves the same records screen on top, with
    // its list already read again.
    EXPECT_EQ(nav->topViewController(), records);

    // A locked number carries no visit time.
    EXPECT_EQ(qv::QVKOrderDetailViewController::visitTime(
                  Value::dict({{"HISTradeNo", "HIS20261213001"}, {"Fee", "15.00"}, {"admDept", "心内科"}})),
              "暂无就诊时间");
    // With the date alone, the two parts after it print as "(null)", the text Foundation's
    // formatting gives for nil. The fallback above appears only when there is no date.
    EXPECT_EQ(qv::QVKOrderDetailViewController::visitTime(Value::dict({{"admitDate", "2026-01-06"}})),
              "2026-01-06 (null) (null)");
}

// A locked number whose payment is being confirmed (handed to the wallet,
// maybe before a restart) is offered for payment neither on its row nor on
// its detail, which says why.
TEST_F(RegistrationTest, ALockedNumberBeingConfirmedIsNotOfferedForPaymentOnItsDetail) {
    readyWithCards();
    // Marks the bill as handed over without a real wallet. This comes before the records are
    // opened, so they meet the mark on their first load, as they would after a restart.
    ASSERT_TRUE(
        qv::PaymentConfirmation::handOver(qv::RecordRequests::tradeBill(Value("HIS20261213001")), [] { return true; }));
    auto records = std::make_shared<qv::QVKSearchRegViewController>();
    showInNavigation(records);
    settle();
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("立即付款"));
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 0));
    finish();
    ASSERT_TRUE(top<qv::QVKOrderDetailViewController>());
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("立即付款"));
    // On the detail a button with the pending text stands in place of the pay button. It is
    // disabled, so it explains the state and starts nothing.
    auto confirming = pf::Inspector::buttonWithTitle(qv::PaymentConfirmation::kPending);
    ASSERT_TRUE(confirming);
    EXPECT_FALSE(confirming->isEnabled());
}

// The payment's answer lost and the hospital not knowing it: while the
// detail shows, the wallet is asked, and its word (it closed the attempt
// unpaid) offers the payment again on the detail itself.
TEST_F(RegistrationTest, TheDetailOffersThePaymentAgainOnceTheWalletSaysItClosedTheAttemptUnpaid) {
    // The wallet's server, not reachable at first.
    peers::AlipayPeer wallet;
    // The wallet is started only to get a port, and then stopped. The port is kept, as the address
    // in the settings must still be right when the wallet comes back.
    const int port = wallet.start();
    ASSERT_GT(port, 0);
    pf::Settings::shared().set("alipay.base", Value(wallet.baseURL()));
    wallet.stop();
    // With one try, the questions to the hospital end quickly and leave the bill pending, which is
    // the state this test begins from.
    pf::Settings::shared().set("pay.confirmTries", Value(1));
    readyWithCards();
    const std::string bill = qv::RecordRequests::tradeBill(Value("HIS20261213001"));
    ASSERT_TRUE(qv::PaymentConfirmation::handOver(bill, [] { return true; }));
    // Notes the query by which the wallet can be asked about this attempt later: the trade number
    // and the attempt's own mark.
    pf::WalletSend::tell(pf::WalletSend::Step::Leaving,
                         pf::WalletAnswer::query("alipay", Value::dict({{"out_trade_no", Value("HIS20261213001")},
                                                                        {"attempt", Value("a1")}})));
    qv::PaymentConfirmation::Road road;
    road.bill = bill;
    // The hospital's side of the confirmation, which answers "not paid" each time. The payment can
    // then be settled only by the wallet's word.
    road.ask = [](qv::PaymentConfirmation::Heard heard) { heard(false); };
    road.whereToLook = "“挂号记录”";
    qv::PaymentConfirmation::start(road);
    settle();
    while (pf::Inspector::visibleAlert()) pf::UIEvents::chooseAlertButton("确定");

    // The records ask it in vain; the detail opened over them is what
    // shows when the wallet is back and answers.
    auto records = std::make_shared<qv::QVKSearchRegViewController>();
    showInNavigation(records);
    settle();
    pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), pf::NSIndexPath::indexPathForRow(0, 0));
    finish();
    ASSERT_TRUE(top<qv::QVKOrderDetailViewController>());
    ASSERT_TRUE(pf::Inspector::buttonWithTitle(qv::PaymentConfirmation::kPending));
    // Started on the same port as before, so the stored address reaches it and the questions that
    // have failed so far begin to be answered.
    ASSERT_GT(wallet.start(port), 0);
    // At most 20 steps, ending as soon as the pay button is there. The detail is not opened again,
    // so the button must change on the screen already showing.
    for (int i = 0; i < 20 && !pf::Inspector::buttonWithTitle("立即付款"); ++i) {
        pf::RunLoop::main().advance(1);
        settle();
    }
    auto pay = pf::Inspector::buttonWithTitle("立即付款");
    ASSERT_TRUE(pay);
    EXPECT_TRUE(pay->isEnabled());
    EXPECT_FALSE(qv::PaymentConfirmation::isPending(bill));
}

}  // namespace

namespace registrationtest_money {

using namespace hospitaltest;
using pf::Value;

// A registration of the hospital's list (20206) with the registerId, fee and dates given.
std::string registrationItem(const std::string& registerId, const std::string& fee,
                             const std::string& admitDate = "2026-12-15",
                             const std::string& registerDate = "2026-12-14") {
    // The record is one that can be refunded, with the state 已挂号 and the code A. Only the id, the
    // fee and the two dates vary, so a missing refund button must come from one of them.
    return "<OPRegisterInfo><registerId>" + registerId +
           "</registerId><registerState>已挂号</registerState><stateCode>A</stateCode><seqCode>1</seqCode>"
           "<registerDate>" +
           registerDate +
           "</registerDate><departmentName>心内科</departmentName><doctorName>李明华</doctorName>"
           "<doctorSessType>专家门诊</doctorSessType><admitDate>" +
           admitDate +
           "</admitDate><sessionName>上午</sessionName><admitTimeRange>08:00-11:30</admitTimeRange><feeSum>" + fee +
           "</feeSum></OPRegisterInfo>";
}

std::string lockedItem(const std::string& fee, const std::string& admDate = "2026-12-15") {
    // The trade number is fixed at HIS9, so whether the number can be paid depends on its fee and
    // its day alone.
    return "<LockOrder><HISTradeNo>HIS9</HISTradeNo><Fee>" + fee + "</Fee><admDate>" + admDate +
           "</admDate><doctorName>王强</doctorName><doctorSessType>普通门诊</doctorSessType></LockOrder>";
}

std::string answerOf(const std::string& items) {
    // The wrapper reports success, so the screen accepts the list and has to judge each record by
    // its own fields.
    return "<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc><ResultList>" + items +
           "</ResultList></Response>";
}

// A registration that names no registerId, whose fee does not read or that
// is dated on no day, is offered no refund on its row nor on its detail, and
// no 20207 leaves for it; a locked number whose fee or day does not read is
// not offered for payment. What does not read says so in its place.
TEST_F(HospitalTest, RecordsOfferNoRefundOrPaymentTheyCannotName) {
    // The second date has the right form but no place in the calendar, with month 13 and day 45. A
    // check of the pattern alone would let it through; the same goes for 2026-02-30 further down.
    const std::string day = "2026-12-15", noDay = "2026-13-45";
    // The later fields have defaults, so a row names them only when it differs. "registered on no
    // day" changes registerDate alone: the visit still shows 2026-12-15, the locked number can be
    // paid, and only the refund is withheld.
    struct Case {
        const char* what;
        std::string registerId, fee;
        std::string feeShown;
        bool refund, pay;
        std::string admitDate = "2026-12-15", registerDate = "2026-12-14", admDate = "2026-12-15";
        std::string admitShown = "2026-12-15", admShown = "2026-12-15";
    } cases[] = {
        {"a registration as the hospital sends it", "REG9", "15.00", "￥15.00", true, true},
        {"no registerId", "", "15.00", "￥15.00", false, true},
        {"a fee beyond any amount", "REG9", "-1e308", qv::kAmountUnreadable, false, false},
        {"a fee below none", "REG9", "-15.00", qv::kAmountUnreadable, false, false},
        {"a fee that is no amount", "REG9", "十五元", qv::kAmountUnreadable, false, false},
        {"a visit on no day", "REG9", "15.00", "￥15.00", false, true, noDay, "2026-12-14", day, qv::kDateUnreadable},
        {"a visit on a day that is no date", "REG9", "15.00", "￥15.00", false, true, "明天上午", "2026-12-14", day,
         qv::kDateUnreadable},
        {"registered on no day", "REG9", "15.00", "￥15.00", false, true, day, "2026-02-30", day, day},
        {"a number locked for no day", "REG9", "15.00", "￥15.00", true, false, day, "2026-12-14", noDay, day,
         qv::kDateUnreadable},
    };
    readyWithCards();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both answers are set from the same row before the screen opens, so one load tests the
        // refund on the registration and the payment on the locked number. They share the fee but
        // have separate dates.
        hospital.setAnswer("20206", answerOf(registrationItem(c.registerId, c.fee, c.admitDate, c.registerDate)));
        hospital.setAnswer("20709", answerOf(lockedItem(c.fee, c.admDate)));
        auto records = std::make_shared<qv::QVKSearchRegViewController>();
        showInNavigation(records);
        settle();
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        ASSERT_TRUE(table);
        ASSERT_EQ(table->numberOfRowsInSection(1), 1);
        const std::string registration = rowText(table, pf::NSIndexPath::indexPathForRow(0, 1));
        EXPECT_NE(registration.find(c.feeShown), std::string::npos) << registration;
        EXPECT_NE(registration.find(c.admitShown), std::string::npos) << registration;
        // A date that is on no day must not appear as the hospital sent it, not even beside the
        // text that says it cannot be read.
        EXPECT_EQ(registration.find(noDay), std::string::npos) << registration;
        EXPECT_EQ(registration.find("申请退款") != std::string::npos, c.refund) << registration;
        // The locked number's fee and day are shown and paid by the same rule.
        const std::string locked = rowText(table, pf::NSIndexPath::indexPathForRow(0, 0));
        EXPECT_NE(locked.find(c.feeShown), std::string::npos) << locked;
        EXPECT_NE(locked.find(c.admShown), std::string::npos) << locked;
        EXPECT_EQ(locked.find("立即付款") != std::string::npos, c.pay) << locked;

        pf::UIEvents::selectRow(table, pf::NSIndexPath::indexPathForRow(0, 1));
        finish();
        ASSERT_TRUE(top<qv::QVKOrderDetailViewController>());
        // The row shows the fee with its sign, "￥15.00", while the detail is searched for the bare
        // "15.00". A fee that does not read has the same text in both places.
        EXPECT_TRUE(seenPart(c.feeShown == qv::kAmountUnreadable ? c.feeShown : c.fee));
        EXPECT_TRUE(seenPart(c.admitShown));
        EXPECT_EQ(static_cast<bool>(pf::Inspector::buttonWithTitle("申请退款")), c.refund);
        nav->popViewControllerAnimated(false);
        finish();

        // Only the rows refused for their id or a date go on. The record made below always has the
        // fee "15.00", so for a row refused because of its fee it would be an acceptable record
        // and prove nothing.
        if (!c.refund && c.feeShown != qv::kAmountUnreadable) {
            // Asked all the same, through the row's question or the detail's
            // call, nothing leaves.
            hospital.clearRequests();
            // The two ways to a refund: backPay goes through the question, while backPayEvent, the
            // call the detail makes, asks nothing. Both must check the record themselves, as the
            // hidden button does not protect a direct call.
            records->backPay(0);
            pf::UIEvents::chooseAlertButton("是");
            records->backPayEvent(Value::dict({{"registerId", c.registerId},
                                               {"stateCode", "A"},
                                               {"feeSum", "15.00"},
                                               {"admitDate", c.admitDate},
                                               {"registerDate", c.registerDate}}));
            settle();
            EXPECT_TRUE(requests("20207").empty());
        }
    }
}

}  // namespace registrationtest_money
