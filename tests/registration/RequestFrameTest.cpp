// The hospital-system request frame: documents byte for byte, the reading
// of answers, and how every ending of a call leaves the overlay.
#include <gtest/gtest.h>

#include "registration/HospitalAnswer.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalRequests.h"
#include "registration/QVKCardListViewController.h"
#include "registration/QVKDoctorListViewController.h"
#include "tests/registration/HospitalTestSupport.h"

namespace {

using namespace hospitaltest;
using pf::Value;
using qv::HospitalAnswer;
using Mode = peers::HospitalServer::Mode;

// Rows whose values are all the screen's own; the rows that read the
// context are checked through their screens.
TEST(HospitalDocuments, EveryCodeWritesItsChildrenInOrder) {
    // A row is looked up by code and sender together. The dictionary holds only what the screen
    // supplies, so the other elements in an expected text, such as terminalId or requestAction,
    // must come from the row itself.
    auto document = [](const char* code, const char* sender, const Value& given) {
        return qv::HospitalCatalogue::row(code, sender).document(given);
    };
    // Fixed values differ from row to row and may not be merged: 20108 sends terminalType iOS and
    // 20208 sends ios, while terminalId is 123 in both but 12345 in 20224 and 20226. An empty
    // element such as cardType is the row's own. Text from the screen is escaped, so a<&b goes out
    // as a&lt;&amp;b.
    struct Case {
        std::string document, expected;
    } cases[] = {
        {document("20102", "QVKSelCard",
                  Value::dict({{"patientCard", "600001234"},
                               {"phoneNo", "138"},
                               {"hospitalId", "H001"},
                               {"idNo", "1101"},
                               {"regIdNo", "2202"},
                               {"regPhoneNo", "139"},
                               {"patientName", "张小明"}})),
         "<Request><patientCard>600001234</patientCard><cardType></cardType><phoneNo>138</phoneNo><terminalId>123</"
         "terminalId><hospitalId>H001</hospitalId><idNo>1101</idNo><passWord></passWord><requestAction>B</"
         "requestAction><regIdNo>2202</regIdNo><regPhoneNo>139</regPhoneNo><patientName>张小明</patientName></"
         "Request>"},
        {document("20108", "QVKHostipalCtrl",
                  Value::dict({{"phoneNo", "138"}, {"hospitalId", "H001"}, {"idNo", "1101"}, {"patientName", "a<&b"}})),
         "<Request><phoneNo>138</phoneNo><terminalId>123</terminalId><terminalType>iOS</terminalType><hospitalId>H001</"
         "hospitalId><idNo>1101</idNo><cardType></cardType><patientCard></patientCard><patientName>a&lt;&amp;b</"
         "patientName></Request>"},
        {document("20208", "QVKOrderViewController",
                  Value::dict({{"phoneNo", "138"},
                               {"scheduleCode", "S1"},
                               {"hospitalId", "H001"},
                               {"patientCard", "6001"},
                               {"patientId", "0001"}})),
         "<Request><phoneNo>138</phoneNo><terminalId>123</terminalId><terminalType>ios</terminalType><scheduleCode>S1</"
         "scheduleCode><hospitalId>H001</hospitalId><patientCard>6001</patientCard><patientId>0001</patientId></"
         "Request>"},
        {document("20224", "QVKOrderViewController",
                  Value::dict({{"phoneNo", "138"},
                               {"hospitalId", "H001"},
                               {"patientCard", "6001"},
                               {"patientId", "0001"},
                               {"payFee", "15.00"}})),
         "<Request><phoneNo>138</phoneNo><terminalId>12345</terminalId><terminalType>iOS</"
         "terminalType><hospitalId>H001</"
         "hospitalId><patientCard>6001</patientCard><patientId>0001</patientId><payFee>15.00</payFee></Request>"},
        {document("20226", "QVKOrderViewController",
                  Value::dict({{"phoneNo", "138"},
                               {"hospitalId", "H001"},
                               {"departmentCode", "0101"},
                               {"patientId", "0001"},
                               {"scheduleCode", "S1"}})),
         "<Request><phoneNo>138</phoneNo><terminalId>12345</terminalId><terminalType>iOS</"
         "terminalType><hospitalId>H001</"
         "hospitalId><departmentCode>0101</departmentCode><patientId>0001</patientId><scheduleCode>S1</scheduleCode><"
         "payModeCode>3</payModeCode></Request>"},
        // An absent value is "(null)".
        {document("20226", "QVKOrderViewController",
                  Value::dict({{"hospitalId", "H001"}, {"patientId", "0001"}, {"departmentCode", "0101"}})),
         "<Request><phoneNo>(null)</phoneNo><terminalId>12345</terminalId><terminalType>iOS</"
         "terminalType><hospitalId>H001</hospitalId><departmentCode>0101</departmentCode><patientId>0001</"
         "patientId><scheduleCode>(null)</scheduleCode><payModeCode>3</payModeCode></Request>"},
    };
    // EXPECT keeps going after a mismatch, so one run shows every row that changed.
    for (const auto& c : cases) EXPECT_EQ(c.document, c.expected);
}

// A refusal by the hospital is still a readable answer: 404 comes back as a code. Unreadable is
// kept for documents without a Response root, with a ResultCode that is no number, or with a
// refusal that lacks its message.
TEST(HospitalAnswers, ResultCodesAndWhatIsUnreadable) {
    // ResultDesc is always present here, so the outcome of these rows depends on the code's text
    // alone.
    auto doc = [](const std::string& code) {
        return "<Response><ResultCode>" + code + "</ResultCode><ResultDesc>d</ResultDesc></Response>";
    };
    // The code matters only where readable is true; the 0 in the other rows is never compared.
    struct Case {
        std::string document;
        bool readable;
        long code;
    } cases[] = {
        {doc("0"), true, 0},
        {doc("00"), true, 0},
        {doc(" 0"), true, 0},
        {doc("404"), true, 404},
        {doc(""), false, 0},
        {doc("x"), false, 0},
        {"not xml <<<", false, 0},
        {"<Other><ResultCode>0</ResultCode></Other>", false, 0},
        {"<Response><ResultCode>-1</ResultCode></Response>", false, 0},  // refused without a message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        // Both directions are checked: a document that should have thrown fails on the readable
        // expectation after read, and one that should not have thrown fails in the handler.
        // Another type of exception is not caught here and fails the test.
        try {
            auto a = HospitalAnswer::read(c.document);
            EXPECT_TRUE(c.readable);
            EXPECT_EQ(a.code(), c.code);
        } catch (const qv::UnreadableAnswer&) {
            EXPECT_FALSE(c.readable);
        }
    }
    // Some screens need ResultDesc even in a success; others never read it.
    EXPECT_THROW(HospitalAnswer::read("<Response><ResultCode>0</ResultCode></Response>", HospitalAnswer::Desc::Always),
                 qv::UnreadableAnswer);
    // With Never, a refusal without ResultDesc can be read, although the -1 row above, read with
    // the default, cannot.
    EXPECT_EQ(HospitalAnswer::read("<Response><ResultCode>404</ResultCode></Response>", HospitalAnswer::Desc::Never)
                  .codeText(),
              "404");
}

TEST(HospitalAnswers, ItemsOfTheFirstResultListByExactNameAndFieldKinds) {
    // The answer sets two traps: LockOrder differs from lockOrder only in its first letter, and a
    // second ResultList holds another lockOrder, T2.
    auto a = HospitalAnswer::read(
        "<Response><ResultCode>0</ResultCode><ResultDesc/><ResultList><lockOrder><tradeNo>T1</tradeNo></lockOrder>"
        "<LockOrder><HISTradeNo>H1</HISTradeNo></LockOrder></ResultList><ResultList><lockOrder><tradeNo>T2</tradeNo>"
        "</lockOrder></ResultList></Response>");
    // One record is left: T2 is dropped for standing in the second list, and LockOrder for its
    // spelling. Ignoring case would give two records here.
    Value locks = a.records(qv::hospital::lockOrderItems());
    ASSERT_EQ(locks.count(), 1u);
    EXPECT_EQ(locks[0], Value::dict({{"tradeNo", "T1"}}));
    // Reading records leaves the answer intact, so the same document can be asked for another kind
    // of item.
    EXPECT_EQ(a.records(qv::hospital::lockedNumberItems()).count(), 1u);

    // Registrations anywhere in the document: admitAddress defaults to "",
    // a missing admitDate makes the answer unreadable.
    std::string reg =
        "<registerId>R</registerId><registerState>s</registerState><stateCode>A</stateCode><seqCode>1</"
        "seqCode><registerDate>d</registerDate><doctorName>n</doctorName><doctorSessType>t</"
        "doctorSessType><departmentName>p</departmentName><sessionName>上午</sessionName><"
        "admitTimeRange>r</admitTimeRange><feeSum>15</feeSum>";
    // This document lacks only admitAddress, and the next lacks admitDate as well. As the first is
    // accepted, the missing date is what makes the second fail.
    auto ok = HospitalAnswer::read("<Response><ResultCode>0</ResultCode><ResultDesc/><X><OPRegisterInfo>" + reg +
                                   "<admitDate>2026-01-06</admitDate></OPRegisterInfo></X></Response>");
    EXPECT_EQ(ok.records(qv::hospital::registrationItems())[0]["admitAddress"], "");
    // Reading this document succeeds, because its ResultCode and ResultDesc are in order. The
    // fault shows only when the records are taken, so a caller must expect UnreadableAnswer from
    // that step too.
    auto broken = HospitalAnswer::read("<Response><ResultCode>0</ResultCode><ResultDesc/><OPRegisterInfo>" + reg +
                                       "</OPRegisterInfo></Response>");
    EXPECT_THROW(broken.records(qv::hospital::registrationItems()), qv::UnreadableAnswer);
}

class RequestFrameTest : public HospitalTest {};

TEST_F(RequestFrameTest, CardCallsGoToTheHospitalsAddressOthersToTheDefaultOne) {
    readyWithCards();
    // world_web_url names hospital 2 (a lookup form's pick): the card list
    // still asks hospital 1, whose record is chosen; the doctors go to 2.
    defaults().setObject(hospitalRecord(2)["internet"], "world_web_url");
    showInNavigation(std::make_shared<qv::QVKCardListViewController>(Value::array()));
    settle();
    auto doctors = std::make_shared<qv::QVKDoctorListViewController>();
    doctors->setDepartmentCode("0101");
    nav->pushViewController(doctors, false);
    settle();
    // Requests are picked out by their code, and the sizes are asserted before the first elements
    // are used.
    auto list = requests("20113"), found = requests("20203");
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(found.size(), 1u);
    // The path is the hospital's own address with the service's name appended: /h1001/ for
    // hospital 1 and /h1002/ for hospital 2.
    EXPECT_EQ(list[0].path, "/h1001/PXR.PublicService.cls");
    EXPECT_EQ(found[0].path, "/h1002/PXR.PublicService.cls");
    // An address that holds the service's name already is used unchanged.
    auto h = hospitalRecord();
    // The stored address becomes one that ends in the service's name. Appending the name once more
    // would put it in the path twice.
    h.setObject(Value(h["internet"].str() + "PXR.PublicService.cls"), "internet");
    defaults().setObject(h, "hostipal");
    top<qv::QVKDoctorListViewController>()->navigationController()->popViewControllerAnimated(false);
    settle();
    // The first card-list request is still recorded, so the newest one is compared.
    EXPECT_EQ(requests("20113").back().path, "/h1001/PXR.PublicService.cls");
}

// Each way a call can end must go through the code that hides the overlay. A path that forgot it
// would leave the screen covered.
TEST_F(RequestFrameTest, EveryEndingTakesTheOverlayDown) {
    readyWithCards();
    struct Case {
        Mode mode;
        bool alert;  // the card screens tell a failed transport
    } cases[] = {{Mode::Fault, true}, {Mode::NotXml, true}, {Mode::HtmlNotFound, true}, {Mode::Stall, true}};
    // A plain root screen lies beneath, so each case can push a new card list and pop it again.
    showInNavigation(std::make_shared<pf::UIViewController>());
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        hospital.setMode(c.mode);
        pf::Inspector::alertLog();
        // Alerts add up over the cases, so a new one is recognised by a grown count and not by a
        // log that is no longer empty.
        std::size_t alerts = alertMessages().size();
        auto list = std::make_shared<qv::QVKCardListViewController>(Value::array());
        nav->pushViewController(list, false);
        // Only the interface is settled here, not the network, because the overlay has to be seen
        // while the call is still open.
        pf::UIEvents::settle();
        EXPECT_TRUE(pf::ProgressHUD::isVisible());
        // A stalled server sends nothing, so only time can end this call. The request must have
        // arrived before the run loop is advanced; otherwise the clock could move before there is
        // a call to time out.
        if (c.mode == Mode::Stall) {
            ASSERT_TRUE(qvtest::waitFor([&] { return !requests().empty() && hospital.requests().size() > 0; }));
            pf::RunLoop::main().advance(10.5);
        }
        settle();
        EXPECT_FALSE(pf::ProgressHUD::isVisible());
        EXPECT_EQ(alertMessages().size() > alerts, c.alert);
        // The alert is dismissed before the pop so that it does not cover the next case's screen.
        if (c.alert) pf::UIEvents::chooseAlertButton("确定");
        nav->popViewControllerAnimated(false);
        // Stalled calls are let go and the record is emptied; a leftover request would satisfy the
        // wait in a later stalled case at once.
        hospital.releaseStalls();
        hospital.clearRequests();
    }
}

// The same HtmlNotFound answer that raises an alert on the card list must pass without one here,
// though the overlay still has to go.
TEST_F(RequestFrameTest, OtherScreensStaySilentWhenNoAnswerComes) {
    readyWithCards();
    hospital.setMode(Mode::HtmlNotFound);
    showInNavigation(std::make_shared<pf::UIViewController>());
    auto doctors = std::make_shared<qv::QVKDoctorListViewController>();
    nav->pushViewController(doctors, false);
    settle();
    // This shows that a call was really made; without it the missing alert would prove nothing.
    EXPECT_FALSE(requests().empty());
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    EXPECT_TRUE(alertMessages().empty());
}

}  // namespace
