// Hospital-system calls over real HTTP against the hospital stand-in.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/PublicServiceSoap.h"
#include "core/PublicServiceSvc.h"
#include "core/PublicServiceSvc_RequestSubmit.h"
#include "core/PublicServiceSvc_RequestSubmitResponse.h"
#include "core/PublicServiceSvc_Test.h"
#include "core/PublicServiceSvc_TestResponse.h"
#include "core/SOAPFault.h"
#include "core/SoapXML.h"
#include "peers/HospitalServer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/NSURLError.h"
#include "tests/support/TestSupport.h"

namespace soap_transport_test {

using namespace qv;
using Mode = peers::HospitalServer::Mode;

// Takes plain strings, so both fields are always set and both elements appear in the request, even
// when a text is empty.
std::shared_ptr<PublicServiceSvc_RequestSubmit> submit(const std::string& code, const std::string& xml) {
    auto p = std::make_shared<PublicServiceSvc_RequestSubmit>();
    p->setRequestCode(code);
    p->setRequestXML(xml);
    return p;
}

// A synchronous call as the screens make it: on a serial queue made for it.
struct SyncCall {
    // Written on the queue's thread without a lock, so it may be read only after done has turned
    // true.
    std::shared_ptr<PublicServiceSoapResponse> response;
    std::atomic<bool> done{false};
};
// Returns at once, while the call blocks its own queue. That leaves the test's thread free to
// poll, to start more calls or to move the run loop's clock. The lambda holds shared pointers to
// all it uses, so the objects last until the call ends even if the test has already given up.
std::shared_ptr<SyncCall> startSyncCall(std::shared_ptr<PublicServiceSoap> binding,
                                        std::shared_ptr<PublicServiceSvc_RequestSubmit> params,
                                        const std::string& label = "login") {
    auto call = std::make_shared<SyncCall>();
    pf::DispatchQueue::createSerial(label)->async([call, binding, params] {
        // The response must be stored before done is set. The atomic store then makes it visible
        // to the thread that sees done as true; the other way round, that thread could read a null
        // pointer.
        call->response = binding->RequestSubmitUsingParameters(params);
        call->done = true;
    });
    return call;
}

// Counts the notifications as well as keeping the last response, so a test can show that the
// delegate is told exactly once.
struct Recorder : PublicServiceSoapResponseDelegate {
    int told = 0;
    std::shared_ptr<PublicServiceSoapResponse> response;
    void operationCompletedWithResponse(PublicServiceSoapOperation&,
                                        const std::shared_ptr<PublicServiceSoapResponse>& r) override {
        // Delegates may touch main-thread state, so a notification from a worker thread fails the
        // test at this point.
        EXPECT_TRUE(pf::isMainThread());
        ++told;
        response = r;
    }
};

// Gives nullopt for a null response, for one without parts, for one with only other parts such as
// a fault, and for an answer that has no result. Only the first RequestSubmitResponse counts.
std::optional<std::string> resultOf(const std::shared_ptr<PublicServiceSoapResponse>& r) {
    if (!r || !r->bodyParts()) return std::nullopt;
    for (const auto& part : *r->bodyParts())
        if (auto s = std::dynamic_pointer_cast<PublicServiceSvc_RequestSubmitResponse>(part))
            return s->RequestSubmitResult();
    return std::nullopt;
}

class SoapTransportTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The base set-up runs first and the tear-down goes in the opposite order, so the server
        // lives inside the application's environment. A server that did not start stops the test
        // here instead of making each call fail with a transport error.
        ASSERT_GT(server.start(), 0);
    }
    void TearDown() override {
        server.stop();
        AppTest::TearDown();
    }
    // Makes a blocking call read like a plain function: it starts the call on its own queue, waits
    // for done and hands back the response.
    std::shared_ptr<PublicServiceSoapResponse> callSync(std::shared_ptr<PublicServiceSoap> binding,
                                                        std::shared_ptr<PublicServiceSvc_RequestSubmit> params) {
        auto call = startSyncCall(std::move(binding), std::move(params));
        EXPECT_TRUE(qvtest::waitFor([&] { return call->done.load(); }));
        return call->response;
    }
    // The text of the server's answer file for this code, trimmed at both ends because the result
    // read from an answer has no white space around it. The file must exist, since the read is not
    // checked.
    std::string fixture(const std::string& code) {
        return pf::trimWhitespaceAndNewlines(*pf::readFile(pf::joinPath(server.dataDirectory(), code + ".xml")));
    }
    // GoogleTest builds a new fixture for each test, so the list of requests starts empty and
    // tests can count them from zero.
    peers::HospitalServer server;
};

TEST_F(SoapTransportTest, EnvelopeAndHeadersOnTheWire) {
    server.setResponseCookie("JSESSIONID=abc123; Path=/");
    auto binding = PublicServiceSvc::PublicServiceSoapWithStrUrl(server.baseURL());
    // The request document as a screen builds it, its values escaped.
    const std::string doc = "<Request><patientName>" + xmlEscapeText("张三") + "</patientName><address>" +
                            xmlEscapeText("A&B <C>") + "</address></Request>";
    auto response = callSync(binding, submit("20108", doc));

    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    const auto& r = reqs[0];
    // The document travels as text inside the envelope, so its values are escaped twice. "A&B <C>"
    // becomes "A&amp;B &lt;C&gt;" in the document, and each of those ampersands becomes &amp; once
    // more here. Characters outside ASCII are written as numeric references, 张三 as
    // &#x5F20;&#x4E09;.
    EXPECT_EQ(r.body,
              "<?xml version=\"1.0\"?>\n"
              "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
              "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
              "xmlns:PublicServiceSvc=\"http://ws.kavelink.example\" xsl:version=\"1.0\">\n"
              "  <soap:Body>\n"
              "    <RequestSubmit xsi:type=\"PublicServiceSvc:RequestSubmit\">\n"
              "      <RequestCode>20108</RequestCode>\n"
              "      <RequestXML>&lt;Request&gt;&lt;patientName&gt;&#x5F20;&#x4E09;&lt;/patientName&gt;&lt;address&gt;"
              "A&amp;amp;B &amp;lt;C&amp;gt;&lt;/address&gt;&lt;/Request&gt;</RequestXML>\n"
              "    </RequestSubmit>\n"
              "  </soap:Body>\n"
              "</soap:Envelope>\n");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/PXR.PublicService.cls");
    EXPECT_EQ(r.header("SOAPAction"), "http://ws.kavelink.example/PXR.PublicService.RequestSubmit");
    EXPECT_EQ(r.header("Content-Type"), "text/xml; charset=utf-8");
    // The length counts bytes of the body as sent.
    EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size()));
    EXPECT_EQ(r.header("Host"), "127.0.0.1");  // the host name, without the port
    EXPECT_EQ(r.header("User-Agent"), pf::Settings::shared().string("soap.userAgent"));
    // Nothing has been received yet, so the first request carries no cookie.
    EXPECT_EQ(r.header("Cookie"), "");
    // The service reads back exactly what the screen put in.
    EXPECT_EQ(r.requestFields["patientName"], "张三");
    // Undoing both layers of escaping must give back the original text; with one layer too few or
    // too many, the field would show entities or break the document.
    EXPECT_EQ(r.requestFields["address"], "A&B <C>");

    ASSERT_TRUE(response);
    EXPECT_FALSE(response->error());
    EXPECT_EQ(resultOf(response), fixture("20108"));

    // The answer's cookie goes back with the binding's next request.
    ASSERT_TRUE(binding->cookies());
    ASSERT_EQ(binding->cookies()->size(), 1u);
    EXPECT_EQ(binding->cookies()->front().name(), "JSESSIONID");
    // The same binding has to be used again, since the cookies are kept on it. Only the name and
    // value go back, without the Path attribute.
    callSync(binding, submit("20113", "<Request/>"));
    EXPECT_EQ(server.requests().back().header("Cookie"), "JSESSIONID=abc123");
}

TEST_F(SoapTransportTest, TestOperation) {
    auto binding = PublicServiceSvc::PublicServiceSoapWithStrUrl(server.baseURL());
    std::shared_ptr<PublicServiceSoapResponse> response;
    std::atomic<bool> done{false};
    // startSyncCall only makes RequestSubmit calls, so the blocking Test call gets its own serial
    // queue here. The order is the same: the response first, then done.
    pf::DispatchQueue::createSerial("test")->async([&] {
        response = binding->TestUsingParameters(std::make_shared<PublicServiceSvc_Test>());
        done = true;
    });
    ASSERT_TRUE(qvtest::waitFor([&] { return done.load(); }));
    ASSERT_TRUE(response->bodyParts() && response->bodyParts()->size() == 1);
    auto answer = std::dynamic_pointer_cast<PublicServiceSvc_TestResponse>(response->bodyParts()->front());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->TestResult(), "OK");
    const auto r = server.requests().back();
    EXPECT_EQ(r.header("SOAPAction"), "http://ws.kavelink.example/PXR.PublicService.Test");
    // Only the body is compared, as the envelope around it is checked in full elsewhere. An
    // operation without fields is written as a single empty element.
    EXPECT_TRUE(pf::contains(r.body, "<soap:Body>\n    <Test xsi:type=\"PublicServiceSvc:Test\"/>\n  </soap:Body>"));
}

TEST_F(SoapTransportTest, AddressRules) {
    const std::string base = server.baseURL();  // ends in "/"
    // Both settings are in place before the table, whose entries build their bindings straight
    // away: the stored address serves the binding made without one, the central server the one for
    // the hospital list.
    pf::NSUserDefaults::standardUserDefaults().setObject(base + "hosp/", "world_web_url");
    pf::Settings::shared().set("server.hospitalCentral", "http://127.0.0.1:" + std::to_string(server.port()));
    struct Case {
        std::shared_ptr<PublicServiceSoap> binding;
        // An address ending in "/" gets the service's file name added, while one that already
        // names the file is kept as it is. A query such as "?wsdl" stays in the address but is not
        // part of the path the server records. For the hospital list, base loses its final slash
        // so that the expected address has no double one.
        std::string address, path;
    } cases[] = {
        {PublicServiceSvc::PublicServiceSoapWithStrUrl(base), base + "PXR.PublicService.cls", "/PXR.PublicService.cls"},
        {PublicServiceSvc::PublicServiceSoapWithStrUrl(base + "h/PXR.PublicService.cls"),
         base + "h/PXR.PublicService.cls", "/h/PXR.PublicService.cls"},
        {PublicServiceSvc::PublicServiceSoapWithStrUrl(base + "h/PXR.PublicService.cls?wsdl"),
         base + "h/PXR.PublicService.cls?wsdl", "/h/PXR.PublicService.cls"},
        {PublicServiceSvc::PublicServiceSoap(), base + "hosp/PXR.PublicService.cls", "/hosp/PXR.PublicService.cls"},
        {PublicServiceSvc::PublicServiceSoapToGetHosList(),
         base.substr(0, base.size() - 1) + "/kavelink/web/PXR.PublicService.cls",
         "/kavelink/web/PXR.PublicService.cls"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.binding->address(), c.address);
        auto response = callSync(c.binding, submit("20113", "<Request/>"));
        EXPECT_EQ(resultOf(response), fixture("20113")) << c.address;
        EXPECT_EQ(server.requests().back().path, c.path);
    }

    // Without a chosen hospital the call ends with a transport error.
    pf::NSUserDefaults::standardUserDefaults().removeObjectForKey("world_web_url");
    // The call still returns a response object; the failure is in its error, in the same domain as
    // other transport errors, and there is no part list.
    auto response = callSync(PublicServiceSvc::PublicServiceSoap(), submit("20113", "<Request/>"));
    ASSERT_TRUE(response->error());
    EXPECT_EQ(response->error()->domain(), pf::NSURLErrorDomain);
    EXPECT_FALSE(response->bodyParts());
}

TEST_F(SoapTransportTest, FailureTable) {
    server.setFault("soap:Server",
                    "System.Web.Services.Protocols.SoapException: 交易失败\n   at PXR.PublicService.Run()");
    struct Case {
        Mode mode;
        std::string domain;  // "" for no error
        // For an HTTP failure the code is the status, here 404, while the other failures use 1.
        // HtmlOK shares the domain with HtmlNotFound, so only code and description tell a refused
        // MIME type from a failed status.
        std::int64_t code;
        std::string description;
    } cases[] = {
        {Mode::Fault, "", 0, ""},
        {Mode::HtmlNotFound, "PublicServiceSoapResponseHTTP", 404, "not found"},
        {Mode::HtmlOK, "PublicServiceSoapResponseHTTP", 1, "Unexpected response MIME type to SOAP call:text/html"},
        {Mode::NotXml, "PublicServiceSoapResponseXML", 1, "Errors while parsing returned XML"},
        {Mode::EmptyBody, "PublicServiceSoapResponseXML", 1, "Errors while parsing returned XML"},
    };
    for (const auto& c : cases) {
        // The mode must be set before the call goes out. Each pass makes a new recorder, so told
        // starts from zero every time.
        server.setMode(c.mode);
        // Asynchronously, told on the main run loop.
        auto recorder = std::make_shared<Recorder>();
        PublicServiceSvc::PublicServiceSoapWithStrUrl(server.baseURL())
            ->RequestSubmitAsyncUsingParameters(submit("20113", "<Request/>"), recorder);
        ASSERT_TRUE(qvtest::waitFor([&] { return recorder->told > 0; })) << static_cast<int>(c.mode);
        // Runs the main loop a little longer once the first notification is in, because a second
        // one would otherwise arrive after the count was checked.
        pf::RunLoop::main().runFor(0.1);
        EXPECT_EQ(recorder->told, 1);
        const auto& r = recorder->response;
        // A SOAP fault is an answer and not an error: error() is empty and the fault is the only
        // body part. A caller that looked at error() alone would take it for success. The continue
        // skips the checks below, which all expect an error.
        if (c.domain.empty()) {
            EXPECT_FALSE(r->error());
            ASSERT_TRUE(r->bodyParts() && r->bodyParts()->size() == 1);
            auto fault = std::dynamic_pointer_cast<SOAPFault>(r->bodyParts()->front());
            ASSERT_TRUE(fault);
            EXPECT_EQ(fault->simpleFaultString(), "交易失败");
            continue;
        }
        ASSERT_TRUE(r->error()) << c.description;
        EXPECT_FALSE(r->bodyParts());
        EXPECT_EQ(r->error()->domain(), c.domain);
        EXPECT_EQ(r->error()->code(), c.code);
        EXPECT_EQ(r->error()->localizedDescription(), c.description);

        // The synchronous call returns the same.
        auto sync =
            callSync(PublicServiceSvc::PublicServiceSoapWithStrUrl(server.baseURL()), submit("20113", "<Request/>"));
        ASSERT_TRUE(sync->error());
        EXPECT_EQ(sync->error()->code(), c.code);
    }
}

TEST_F(SoapTransportTest, StallEndsWithTheTimeOutAfterDefaultTimeout) {
    server.setMode(Mode::Stall);
    auto call =
        startSyncCall(PublicServiceSvc::PublicServiceSoapWithStrUrl(server.baseURL()), submit("20113", "<Request/>"));
    // The request must have reached the server before the clock is moved, or the advance could
    // pass before the call has begun to wait.
    ASSERT_TRUE(qvtest::waitFor([&] { return server.requests().size() == 1; }));
    // The run loop's clock is moved by hand, so the test need not wait ten real seconds: 9.5 must
    // leave the call open, and 0.5 more, 10 in all, must end it.
    pf::RunLoop::main().advance(9.5);
    // This is a real pause, which gives the queue's thread time to set done if the time-out came
    // too early. Without it the next check could pass just because that thread had not run yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(call->done.load());
    pf::RunLoop::main().advance(0.5);
    ASSERT_TRUE(qvtest::waitFor([&] { return call->done.load(); }));
    ASSERT_TRUE(call->response->error());
    EXPECT_EQ(call->response->error()->domain(), pf::NSURLErrorDomain);
    EXPECT_EQ(call->response->error()->code(), pf::NSURLErrorTimedOut);
    EXPECT_FALSE(call->response->bodyParts());
}

TEST_F(SoapTransportTest, AuthenticationChallenge) {
    server.setMode(Mode::AuthChallenge);
    server.setCredentials("hospital", "s3cret");

    auto good = PublicServiceSvc::PublicServiceSoapWithStrUrl(server.baseURL());
    good->setAuthUsername("hospital");
    good->setAuthPassword("s3cret");
    // The credentials are set on the binding beforehand, but the first request is still met by the
    // challenge. The call answers it by itself, and the caller sees only the final result.
    EXPECT_EQ(resultOf(callSync(good, submit("20113", "<Request/>"))), fixture("20113"));
    EXPECT_EQ(server.requests().size(), 2u);  // the challenge, then the answer

    // Refused a second time: the call ends, and the delegate hears it once.
    auto recorder = std::make_shared<Recorder>();
    auto bad = PublicServiceSvc::PublicServiceSoapWithStrUrl(server.baseURL());
    bad->setAuthUsername("hospital");
    bad->setAuthPassword("wrong");
    bad->RequestSubmitAsyncUsingParameters(submit("20113", "<Request/>"), recorder);
    ASSERT_TRUE(qvtest::waitFor([&] { return recorder->told > 0; }));
    pf::RunLoop::main().runFor(0.1);
    EXPECT_EQ(recorder->told, 1);
    ASSERT_TRUE(recorder->response->error());
    EXPECT_EQ(recorder->response->error()->domain(), "Connection Authentication");
    // The code is 0 although the call failed, so a failure has to be recognised by the presence of
    // the error and not by a code other than zero.
    EXPECT_EQ(recorder->response->error()->code(), 0);
    EXPECT_EQ(recorder->response->error()->localizedDescription(), "Authentication Error");
}

TEST_F(SoapTransportTest, SeveralSynchronousCallsAtOnce) {
    std::vector<std::shared_ptr<SyncCall>> calls;
    // Codes 29900 to 29907 each get an answer that contains the code itself, so an answer handed
    // to the wrong call shows up. All are set before the first call starts.
    for (int i = 0; i < 8; ++i) {
        std::string code = "2990" + std::to_string(i);
        server.setAnswer(code, "<Response><ResultCode>0</ResultCode><ResultDesc>" + code + "</ResultDesc></Response>");
    }
    // Every call has its own binding and its own queue, so the eight can be under way at the same
    // time; on one serial queue they would run one after another.
    for (int i = 0; i < 8; ++i)
        calls.push_back(startSyncCall(PublicServiceSvc::PublicServiceSoapWithStrUrl(server.baseURL()),
                                      submit("2990" + std::to_string(i), "<Request/>"), "queue" + std::to_string(i)));
    ASSERT_TRUE(qvtest::waitFor(
        [&] { return std::all_of(calls.begin(), calls.end(), [](const auto& c) { return c->done.load(); }); }));
    // calls is in the order of starting, so index i belongs to code 2990i whatever order the calls
    // finished in.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(resultOf(calls[i]->response), "<Response><ResultCode>0</ResultCode><ResultDesc>2990" +
                                                    std::to_string(i) + "</ResultDesc></Response>");
}

TEST_F(SoapTransportTest, DocumentThatCannotBeBuiltEndsWithAnError) {
    // The byte 0xFF cannot occur in UTF-8, so the envelope cannot be built. The caller still gets
    // a response, with an error in a domain of its own, and the empty request list shows that
    // nothing was sent.
    auto response = callSync(PublicServiceSvc::PublicServiceSoapWithStrUrl(server.baseURL()),
                             submit("20113", "<Request><patientName>\xff</patientName></Request>"));
    ASSERT_TRUE(response->error());
    EXPECT_EQ(response->error()->domain(), "PublicServiceSoapRequestXML");
    EXPECT_FALSE(response->bodyParts());
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace soap_transport_test
