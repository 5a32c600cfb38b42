// The hospital stand-in refuses what the real service would refuse and
// answers calls from its fixtures.
#include <gtest/gtest.h>
#include <httplib.h>

#include "peers/HospitalServer.h"
#include "peers/StateChanges.h"
#include "platform/foundation/Text.h"
#include "tests/support/TestSupport.h"

namespace {

using peers::HospitalServer;

// Sends SOAP calls over real HTTP to a HospitalServer on the loopback address and checks both the
// HTTP answer and what the server recorded. Each test gets its own server, started in SetUp;
// call() builds the envelope and post() sends it under a chosen SOAPAction and content type. The
// tests then read the server's recorded requests, where a refusal leaves its reason. The last test
// also declares codes and sets a handler before it posts.
class HospitalServerTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test posts to a server
        // that did not start.
        ASSERT_GT(server.start(), 0);
    }
    // The result holds no response when the connection fails, so callers assert it before they
    // dereference it.
    httplib::Result post(const std::string& action, const std::string& body,
                         const std::string& type = "text/xml; charset=utf-8") {
        httplib::Client c("127.0.0.1", server.port());
        return c.Post("/hospital/PXR.PublicService.cls", {{"SOAPAction", action}}, body, type.c_str());
    }
    HospitalServer server;
};

// requestXml is inserted as it stands. The inner document travels as text, so callers escape its
// angle brackets: "&lt;Request&gt;" reaches the service as "<Request>".
std::string call(const std::string& code, const std::string& requestXml) {
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><RequestSubmit>"
           "<RequestCode>" +
           code + "</RequestCode><RequestXML>" + requestXml +
           "</RequestXML></RequestSubmit></soap:Body></soap:Envelope>";
}

const std::string kAction = "http://ws.kavelink.example/PXR.PublicService.RequestSubmit";

TEST_F(HospitalServerTest, AnswersACallFromItsFixtureAndRecordsIt) {
    auto res =
        post(kAction, call("20113", "&lt;Request&gt;&lt;phoneNo&gt;13800138000&lt;/phoneNo&gt;&lt;/Request&gt;"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/xml; charset=utf-8");
    // The answer's document is escaped text inside the SOAP body as well, hence the entities here.
    EXPECT_TRUE(pf::contains(res->body, "&lt;patientName&gt;张三&lt;/patientName&gt;"));
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].requestCode, "20113");
    EXPECT_EQ(reqs[0].requestFields["phoneNo"], "13800138000");
    EXPECT_EQ(reqs[0].problem, "");
}

TEST_F(HospitalServerTest, RefusesWhatIsNotACallOfTheService) {
    struct Case {
        std::string action, body, type, problem;
    } cases[] = {
        {"http://other/PXR.PublicService.RequestSubmit", call("20113", "x"), "text/xml", "Unknown SOAPAction"},
        {kAction, call("20113", "x"), "application/json", "Content-Type"},
        {kAction, "<soap:Envelope", "text/xml", "not well-formed"},
        {kAction, "<Envelope><Body><RequestSubmit/></Body></Envelope>", "text/xml", "No SOAP 1.1 Envelope"},
        {"http://ws.kavelink.example/PXR.PublicService.Test", call("20113", "x"), "text/xml",
         "Body does not hold Test"},
    };
    for (const auto& c : cases) {
        auto res = post(c.action, c.body, c.type);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 500) << c.problem;
        EXPECT_TRUE(pf::contains(res->body, "<soap:Fault>")) << c.problem;
        // Refused calls are recorded too, and the posts run one after another, so back() is the
        // call just made.
        EXPECT_TRUE(pf::contains(server.requests().back().problem, c.problem)) << server.requests().back().problem;
    }
    // A request document that does not parse is the hospital's own failure.
    auto res = post(kAction, call("20113", "&lt;Request&gt;"));
    ASSERT_TRUE(res);
    // Only the inner document is broken and the envelope still parses, so the failure is looked
    // for as a ResultCode, not as a fault.
    EXPECT_TRUE(pf::contains(res->body, "&lt;ResultCode&gt;-1&lt;/ResultCode&gt;"));
}

// A handler that changes the state answers only a code stated a change: one
// stated a read, or stated nowhere (answered before any table is asked),
// fails with a soap:Fault and is named on the server until it is gone.
TEST_F(HospitalServerTest, ACodeNotStatedAChangeThatChangesTheStateFails) {
    // 20299 is left out on purpose: it is the code stated nowhere.
    server.declareCodes({{"20205", peers::CodeEffect::Changes}, {"20206", peers::CodeEffect::Reads}});
    server.setHandler([](const HospitalServer::Request&) -> std::optional<std::string> {
        peers::stateChanged();
        return "<Response><ResultCode>0</ResultCode></Response>";
    });
    struct Case {
        const char* code;
        int status;
    } cases[] = {{"20205", 200}, {"20206", 500}, {"20299", 500}};
    for (const auto& c : cases) {
        auto res = post(kAction, call(c.code, "&lt;Request&gt;&lt;/Request&gt;"));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.code;
        EXPECT_EQ(pf::contains(res->body, "<soap:Fault>"), c.status == 500) << c.code;
    }
    // The codes that failed must outlast the clearing of the requests, so this comes before the
    // check.
    server.clearRequests();
    EXPECT_EQ(server.readsThatChangedState(), (std::vector<std::string>{"20206", "20299"}));
}

}  // namespace
