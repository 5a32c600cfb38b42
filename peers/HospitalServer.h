// A loopback stand-in of one hospital's SOAP 1.1 web service
// (".../PXR.PublicService.cls", operations RequestSubmit and Test). It checks
// the SOAPAction and the envelope, reads RequestCode and the RequestXML
// document, answers from a handler in code (which sees the code, the fields
// and the path, so one server stands for several hospitals under their path
// prefixes) or else from the fixture documents under peers/data/hospital
// (one "<code>.xml" per request code), and records every request. Tests can
// make it fail in each of the ways a real service does. It also serves the
// payment notice pages ("<prefix>notify_url.jsp") to a notice handler.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace peers {

// What a request code does at a hospital, stated by whatever answers it.
enum class CodeEffect { Reads, Changes };
// A request code that a hospital system answers, with what it does.
struct HospitalCode {
    std::string_view code;
    CodeEffect effect;
};
// Whether the code is one of those; one of those stated so.
bool answers(const std::vector<HospitalCode>& codes, std::string_view code);
bool statedAs(const std::vector<HospitalCode>& codes, std::string_view code, CodeEffect effect);

class HospitalServer {
public:
    enum class Mode {
        Answer,         // the fixture document of the request code
        Fault,          // 500 text/xml with a soap:Fault
        HtmlNotFound,   // 404 text/html error page
        HtmlOK,         // 200 text/html page
        NotXml,         // 200 text/xml whose body is not XML
        EmptyBody,      // 200 text/xml with no body
        Stall,          // no answer until released or stopped
        AuthChallenge,  // 401 Basic until the right credentials come
    };

    struct Request {
        std::string method, path, body;
        std::multimap<std::string, std::string> headers;    // names as sent
        std::string header(const std::string& name) const;  // case-insensitive, "" when absent
        std::string soapAction;
        std::string operation;  // "RequestSubmit", "Test" or "" when unrecognised
        std::optional<std::string> requestCode, requestXML;
        pf::Value requestFields;  // children of the Request document, in order (a dictionary)
        std::string problem;      // why the envelope was refused, "" when it was fine
        // Its code is not stated a change (declareCodes), and the handler
        // that answered it changed the state (peers/StateChanges.h):
        // answered with a soap:Fault, never as a quiet read.
        bool readChangedState = false;
    };

    // Answers from the fixtures in dataDir (default: peers/data/hospital).
    explicit HospitalServer(std::string dataDir = {});
    ~HospitalServer();
    HospitalServer(const HospitalServer&) = delete;
    HospitalServer& operator=(const HospitalServer&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one); answers the bound port, or
    // -1 when it cannot listen.
    int start(int port = 0);
    void stop();
    int port() const;
    // The folder of the fixture documents.
    const std::string& dataDirectory() const;
    // "http://127.0.0.1:<port>/": a hospital's base address (its `internet`).
    std::string baseURL() const;

    void setMode(Mode mode);
    // Replaces the answer document of a request code.
    void setAnswer(const std::string& requestCode, const std::string& responseDocument);
    // Requests of this code are acted on as usual (answer, handler or
    // fixture), then the connection closes before the answer's body, as an
    // answer lost on the way; "" drops none again.
    void dropAnswersOf(const std::string& requestCode);
    // Answers a RequestSubmit from code: the answer document, or none to
    // leave it to the fixtures. Set answers come first. Called on the
    // server's threads.
    using Handler = std::function<std::optional<std::string>(const Request& request)>;
    void setHandler(Handler handler);
    // The request codes answered here, each with what it does, as the one
    // that answers them states them (the demo hospitals' tables beside their
    // handlers); each call adds to them.
    void declareCodes(const std::vector<HospitalCode>& codes);
    // Those that change something (bookings, cancellations, charges...).
    std::vector<std::string> changingCodes() const;
    // A payment notice POSTed to "<prefix>notify_url.jsp": the path and the
    // form's fields; answers the page's text ("success").
    using NoticeHandler = std::function<std::string(const std::string& path, const pf::Value& fields)>;
    void setNoticeHandler(NoticeHandler handler);
    // The fault that Mode::Fault sends.
    void setFault(const std::string& faultcode, const std::string& faultstring);
    // Credentials that Mode::AuthChallenge accepts.
    void setCredentials(const std::string& user, const std::string& password);
    // A Set-Cookie header value sent with every answer ("" for none).
    void setResponseCookie(const std::string& setCookie);
    // Lets stalled requests go (stop() does too).
    void releaseStalls();

    std::vector<Request> requests() const;
    void clearRequests();
    // The codes of every request not stated a change whose handler changed
    // the state, since the server was made (clearRequests keeps them).
    std::vector<std::string> readsThatChangedState() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace peers
