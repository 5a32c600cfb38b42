// The request catalogue: documents as the stand-in receives them over SOAP,
// the identity children's sources, nested items under the three rules for a
// missing child, and the standard reaction when no answer document comes.
#include <gtest/gtest.h>

#include "registration/HospitalCatalogue.h"
#include "registration/QVKCardListViewController.h"
#include "tests/registration/HospitalTestSupport.h"

namespace hospital_catalogue_test {

using namespace hospitaltest;
using pf::Value;
using qv::HospitalAnswer;
using qv::HospitalCatalogue;
using Mode = peers::HospitalServer::Mode;

// Fixture for the catalogue tests that need the test server. HospitalTest supplies the server, the
// stored defaults and the request log; this class adds one helper that sends a single row and
// hands back the one request that reached the server.
class HospitalCatalogueTest : public HospitalTest {
protected:
    // Sends a row's request through the frame and answers what the stand-in
    // received.
    peers::HospitalServer::Request send(const std::string& code, const std::string& sender, Value given = {}) {
        // The log is emptied first so that the count below covers this call alone. Code 20201
        // stands twice in the table of the first test, and its second round would otherwise find
        // two requests.
        hospital.clearRequests();
        qv::HospitalCall::ofRow(HospitalCatalogue::row(code, sender), std::move(given)).start(std::make_shared<int>(0));
        settle();
        auto sent = requests(code);
        // A non-fatal check, because gtest's ASSERT macros return without a value and do not
        // compile in a method that returns a Request. The next line therefore handles the empty
        // case itself: the caller gets a blank Request, and its comparisons fail in turn instead
        // of reading past the end.
        EXPECT_EQ(sent.size(), 1u) << code;
        return sent.empty() ? peers::HospitalServer::Request{} : sent[0];
    }
};

// Two passes over the catalogue. The first sends chosen rows through the real call path and
// compares address and document as whole strings, so the order of the elements, the empty elements
// and the fixed terminal values all count. The second only asks the rows for their documents,
// without sending.
TEST_F(HospitalCatalogueTest, DocumentsAsTheHospitalReceivesThem) {
    readyWithCards();
    // A number different from the 13800138000 that the other cases expect. Only the 10002 case
    // expects 13900000000, so it shows which stored number that row reads.
    defaults().setObject(Value("13900000000"), "qwz_telephone");
    // A row is found by code and sender together, since one code can have several rows: 20601
    // sends terminalId 123 for MyAccountBill but feedc0de for OPAdmInfo. The given values are what
    // the screen would pass; with none given, OPAdmInfo's document still carries payFlag B, which
    // comes from the row.
    struct Case {
        std::string code, sender;
        Value given;
        std::string path, document;
    } cases[] = {
        {"20201",
         "QVKAppointRegisterViewController",
         {},
         "/h1001/PXR.PublicService.cls",
         "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
         "terminalType><hospitalId>H001</hospitalId></Request>"},
        {"20201", "QVKAppointRegisterViewController", Value::dict({{"depCode", "01"}}), "/h1001/PXR.PublicService.cls",
         "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
         "terminalType><hospitalId>H001</hospitalId><departmentCode>01</departmentCode></Request>"},
        {"20204", "DoctorSchedule", Value::dict({{"departmentCode", "0101"}, {"doctorCode", "D001"}}),
         "/h1001/PXR.PublicService.cls",
         "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
         "terminalType><hospitalId>H001</hospitalId><departmentCode>0101</departmentCode><doctorCode>D001</"
         "doctorCode><serviceCode></serviceCode><startDate></startDate><endDate></endDate><sessionCode></"
         "sessionCode><scheduleType>N</scheduleType><patientId>0000123456</patientId></Request>"},
        // The fixed hospital id of the list's cancel is the chosen hospital's.
        {"20210", "AppointmentQuery", Value::dict({{"appId", "APP001"}}), "/h1001/PXR.PublicService.cls",
         "<Request><phoneNo>(null)</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
         "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
         "patientId><appId>APP001</appId></Request>"},
        {"20601", "MyAccountBill", Value::dict({{"payFlag", "B"}}), "/h1001/PXR.PublicService.cls",
         "<Request><phoneNo>13800138000</phoneNo><terminalId>123</terminalId><terminalType>iPhone</"
         "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
         "patientId><admId></admId><startDate></startDate><endDate></endDate><payFlag>B</payFlag></Request>"},
        {"20601",
         "OPAdmInfo",
         {},
         "/h1001/PXR.PublicService.cls",
         "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>iPhone</"
         "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
         "patientId><admId></admId><startDate></startDate><endDate></endDate><payFlag>B</payFlag></Request>"},
        {"20224", "QVKPayDetail", Value::dict({{"payFee", "15.00"}}), "/h1001/PXR.PublicService.cls",
         "<Request><phoneNo>13800138000</phoneNo><terminalId>12345</terminalId><terminalType>iOS</"
         "terminalType><hospitalId>H001</hospitalId><patientCard>600001234</patientCard><patientId>0000123456</"
         "patientId><payFee>15.00</payFee></Request>"},
        // The values a screen holds stand as given, escaped.
        {"20108", "QVKGetAccount",
         Value::dict({{"phoneNo", kPhone}, {"hospitalId", "H001"}, {"idNo", kIdNo}, {"patientName", "A&B"}}),
         "/h1001/PXR.PublicService.cls",
         "<Request><phoneNo>13800138000</phoneNo><terminalId>123</terminalId><terminalType>iOS</"
         "terminalType><hospitalId>H001</hospitalId><idNo>110101199001011234</idNo><cardType></"
         "cardType><patientCard></patientCard><patientName>A&amp;B</patientName></Request>"},
        {"20203", "DoctorList", Value::dict({{"departmentCode", "0101"}, {"schDate", "2026-01-05"}}),
         "/h1001/PXR.PublicService.cls",
         "<Request><phoneNo>13800138000</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
         "terminalType><hospitalId>H001</hospitalId><departmentCode>0101</departmentCode><schDate>2026-01-05</"
         "schDate></Request>"},
        // Registering from the older schedule: the resolved card, no pay mode.
        {"20205", "DoctorScheduleDetail", Value::dict({{"phoneNo", "138"}, {"scheduleCode", "S1"}}),
         "/h1001/PXR.PublicService.cls",
         "<Request><phoneNo>138</phoneNo><terminalId>feedc0de</terminalId><terminalType>ios</"
         "terminalType><hospitalId>H001</hospitalId><scheduleCode>S1</scheduleCode><patientCard>600001234</"
         "patientCard><patientId>0000123456</patientId><payModeCode></payModeCode><payBankCode></"
         "payBankCode><payCardNo></payCardNo><payFee></payFee><payInsuFeeStr></payInsuFeeStr><payTradeNo></"
         "payTradeNo></Request>"},
        {"10002", "QWZBindPocketHospitalViewController", Value::dict({{"idNo", kIdNo}, {"patientName", "A&B<"}}),
         "/kavelink/web/PXR.PublicService.cls",
         "<Request><phoneNo>13900000000</phoneNo><terminalId>feedc0de</terminalId><terminalType>iOS</"
         "terminalType><idNo>110101199001011234</idNo><patientName>A&amp;B&lt;</patientName></Request>"},
    };
    // Each case is independent because send clears the log. The trace names code and sender, as
    // the code alone would not tell the 20601 rows apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code + " " + c.sender);
        auto sent = send(c.code, c.sender, c.given);
        EXPECT_EQ(sent.path, c.path);
        // A request without a document compares as empty text and fails here, instead of
        // dereferencing an empty optional.
        EXPECT_EQ(sent.requestXML.value_or(""), c.document);
    }

    // Every code of the catalogue has a row that writes a document.
    for (const char* code : {"10002", "20102", "20108", "20112", "20113", "20201", "20202", "20203", "20204", "20205",
                             "20206", "20207", "20208", "20209", "20210", "20211", "20212", "20224", "20226", "20301",
                             "20302", "20401", "20402", "20501", "20502", "20601", "20602", "20603", "20604", "20605",
                             "20701", "20706", "20709", "20711", "20712", "20801", "20901", "20902"}) {
        // Several rows may share a code, so one of them writing a document is enough. The prefix
        // "<Request><" asks for at least one child element: an empty "<Request></Request>" has
        // "</" at that place and does not match.
        bool found = false;
        for (const auto& r : HospitalCatalogue::rows())
            if (r.code == code) found = found || r.document().starts_with("<Request><");
        EXPECT_TRUE(found) << code;
    }
}

// Showing the card list sends 20113 by itself. The lookup phone is stored here but no lookup id,
// so phoneNo is filled while idNo reads "(null)"; the card and patient elements are present but
// empty.
TEST_F(HospitalCatalogueTest, TheCardListAsksWithTheLastLookupsIdentityOnly) {
    chooseHospital();
    defaults().setObject(Value(kPhone), "band_phone");
    auto h = hospitalRecord();
    // Appends the service class to the stored address, so that it no longer ends at the hospital's
    // directory. The path expected below still names PXR.PublicService.cls once, which shows that
    // the class is not appended a second time.
    h.setObject(Value(h["internet"].str() + "PXR.PublicService.cls"), "internet");
    defaults().setObject(h, "hostipal");
    showInNavigation(std::make_shared<qv::QVKCardListViewController>(Value::array()));
    settle();
    auto sent = requests("20113");
    // Fatal, because the lines below index the first request.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/h1001/PXR.PublicService.cls");
    EXPECT_EQ(*sent[0].requestXML,
              "<Request><phoneNo>13800138000</phoneNo><patientCard></patientCard><terminalId>123</"
              "terminalId><terminalType>iOS</terminalType><patientId></patientId><idNo>(null)</idNo></Request>");
    // The row's own document, built without any given values, must equal what the screen sent. The
    // screen therefore adds nothing of its own to the identity that the row reads.
    EXPECT_EQ(*sent[0].requestXML, HospitalCatalogue::row("20113", "QVKCardListViewController").document());
}

// Covers what happens when a nested child is missing, by reading answers directly without a
// server. In 20711 the key is left out, in 20706 the key holds an empty list, and in 20801 the
// whole answer is refused with UnreadableAnswer. A screen that reads these records depends on
// which of the three applies.
TEST(HospitalNestedItems, ListsInsideItemsFollowTheirRules) {
    // Wraps the given elements in a successful answer and reads them with the item rules of the
    // row, so that each case below writes only the part it is about.
    auto read = [](const std::string& code, const std::string& sender, const std::string& list) {
        auto answer =
            HospitalAnswer::read("<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc><ResultList>" +
                                 list + "</ResultList></Response>");
        return answer.records(HospitalCatalogue::row(code, sender).items);
    };
    // A bill, its categories, their items; a category without OEOrdItems
    // has no key for them, a bill without categories none either.
    Value bills = read("20711", "QVKPayDetail",
                       "<GetBillInfo><PatName>张三</PatName><AmtSum>15.00</AmtSum><TarOCCateItems><TarOCCateItem>"
                       "<TarOCCateDesc>挂号费</TarOCCateDesc><OEOrdItems><OEOrdItem><ArcmiDesc>诊查费</ArcmiDesc><Amt>"
                       "10.00</Amt></OEOrdItem></OEOrdItems></TarOCCateItem><TarOCCateItem><TarOCCateDesc>药费</"
                       "TarOCCateDesc></TarOCCateItem></TarOCCateItems></GetBillInfo><GetBillInfo><AmtSum>0</AmtSum>"
                       "</GetBillInfo>");
    // Both GetBillInfo elements become records, even though the second holds nothing but a sum.
    // The check is fatal because the records are indexed below.
    ASSERT_EQ(bills.count(), 2u);
    Value cats = bills[0]["TarOCCateItems"];
    ASSERT_EQ(cats.count(), 2u);
    // Compares the whole dictionary: children that the document lacks, such as a price, leave no
    // key behind and do not turn up as empty strings.
    EXPECT_EQ(cats[0]["OEOrdItems"][0], Value::dict({{"Amt", "10.00"}, {"ArcmiDesc", "诊查费"}}));
    EXPECT_FALSE(cats[1].containsKey("OEOrdItems"));
    EXPECT_FALSE(bills[1].containsKey("TarOCCateItems"));
    EXPECT_FALSE(bills[1].containsKey("PatName"));

    // Paid categories hold their items directly; none gives an empty list.
    Value paid = read("20706", "QVKPayDetail",
                      "<TarCateItem><cateItemDesc>西药费</cateItemDesc><TarOrdItem><arcDesc>阿莫西林</arcDesc></"
                      "TarOrdItem><TarOrdItem><arcDesc>布洛芬</arcDesc></TarOrdItem></TarCateItem><TarCateItem/>");
    // The self-closed second TarCateItem still counts as a record.
    ASSERT_EQ(paid.count(), 2u);
    EXPECT_EQ(paid[0]["TarOrdItem"][1]["arcDesc"], "布洛芬");
    EXPECT_EQ(paid[1]["TarOrdItem"], Value::array());

    // Guide entries need their step list and each step's text.
    std::string entry = "<GuidInfo><guidCat>就诊</guidCat><recLoc>心内科</recLoc><recLocSite>二楼</recLocSite>";
    // The entry text is left unclosed on purpose of reuse: each case appends its own step list and
    // the closing GuidInfo tag. This one is complete and must be read.
    Value guide =
        read("20801", "LeadingExaminingViewController",
             entry + "<GuidItemList><GuidItem><itemDesc>挂号</itemDesc></GuidItem></GuidItemList></GuidInfo>");
    EXPECT_EQ(guide[0]["GuidItemList"][0]["itemDesc"], "挂号");
    // The list as a whole is missing here. The case after it has a list whose only step lacks
    // itemDesc, and that refuses the answer just the same.
    EXPECT_THROW(read("20801", "LeadingExaminingViewController", entry + "</GuidInfo>"), qv::UnreadableAnswer);
    EXPECT_THROW(
        read("20801", "LeadingExaminingViewController", entry + "<GuidItemList><GuidItem/></GuidItemList></GuidInfo>"),
        qv::UnreadableAnswer);
}

// The server replies, but not with an answer document: once with a SOAP fault, once with an HTML
// page. In both modes the call must take down its overlay and show an alert.
TEST_F(HospitalCatalogueTest, NoAnswerDocumentShowsTheStandardAlert) {
    readyWithCards();
    showInNavigation(std::make_shared<pf::UIViewController>());
    // An empty message means that the exact wording is not fixed and only some text is required.
    // For the fault, the alert must carry the fault's own text.
    struct Case {
        Mode mode;
        std::string message;
    } cases[] = {{Mode::Fault, "no such code"}, {Mode::HtmlNotFound, ""}};
    hospital.setFault("soap:Server", "no such code");
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        hospital.setMode(c.mode);
        // A fresh call for each mode, with status and noAnswer set before start so that they are
        // in place when the reply comes.
        auto call = qv::HospitalCall::ofRow(HospitalCatalogue::row("20701", "DiagnosisViewController"));
        call.status = "正在获取信息...";
        call.noAnswer = qv::HospitalCall::alertWhy();
        call.start(std::make_shared<int>(0));
        settle();
        // The call had a status text to show while it ran, so this checks that the overlay does
        // not outlive a failed call.
        EXPECT_FALSE(pf::ProgressHUD::isVisible());
        ASSERT_FALSE(alertMessages().empty());
        if (c.message.empty()) EXPECT_FALSE(lastAlert().empty());
        else EXPECT_EQ(lastAlert(), c.message);
        // Closes the alert so that it does not stand over the next mode's round.
        pf::UIEvents::chooseAlertButton("确定");
    }
}

}  // namespace hospital_catalogue_test
