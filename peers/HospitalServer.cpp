/*
 * Runs an HTTP server on a thread of its own and answers SOAP calls and payment notices POSTed to
 * it. A call goes through Impl::handle, which copies the current settings under the mutex, plays a
 * failure mode if one is set, or else checks the envelope, lets answerFor find the document and
 * wraps it. Requests to the service page are logged for the caller to inspect. The setters share
 * that mutex, so they can be used while the server runs; a change reaches the requests that copy
 * the settings after it.
 */
#include "peers/HospitalServer.h"

#include <httplib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "peers/StateChanges.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace peers {

namespace {

constexpr const char* kSoapNS = "http://schemas.xmlsoap.org/soap/envelope/";

// Nodes belong to their document, so an xmlNode pointer is good for as long as the Doc it came
// from.
struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// What arrives is outside input: no network, no DTD, no entity substitution.
Doc parse(const std::string& bytes) {
    // Empty input gives null just as malformed input does, so callers have a single test to make.
    if (bytes.empty()) return nullptr;
    return Doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// The local name, without its prefix: "soap:Body" and "SOAP-ENV:Body" both give "Body" when the
// prefix is declared. The view points into the document and must not outlive it.
std::string_view name(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

bool inSoapNS(const xmlNode* n) {
    return n->ns && n->ns->href && std::string_view(reinterpret_cast<const char*>(n->ns->href)) == kSoapNS;
}

// The search starts at n itself, so loops pass children first and then next; passing the current
// element again would never advance. Whitespace and comments between elements are stepped over.
xmlNode* firstElement(xmlNode* n) {
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) return n;
    return nullptr;
}

// libxml2 allocates the text and the caller must release it with xmlFree, hence the copy. Escaped
// markup comes back decoded, which is how RequestXML turns into a document that can be parsed
// again.
std::optional<std::string> textOf(xmlNode* n) {
    xmlChar* s = xmlNodeGetContent(n);
    if (!s) return std::nullopt;
    std::string out(reinterpret_cast<const char*>(s));
    xmlFree(s);
    return out;
}

// The body goes in as markup, so texts inside it must be escaped by the caller.
std::string envelope(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:s=\"http://www.w3.org/2001/XMLSchema\">"
           "<SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Both texts are escaped because a problem can quote what the client sent, such as its SOAPAction.
std::string faultEnvelope(const std::string& code, const std::string& text) {
    // The fault keeps the "soap" prefix, as the hospitals' service writes it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
           "<faultcode>" +
           pf::escapeMarkupText(code) + "</faultcode><faultstring>" + pf::escapeMarkupText(text) +
           "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
}

// A refusal at the hospital's level: it travels in a normal envelope as a result, unlike a fault,
// which goes out with status 500.
std::string resultDocument(int code, const std::string& desc) {
    return "<Response><ResultCode>" + std::to_string(code) + "</ResultCode><ResultDesc>" + pf::escapeMarkupText(desc) +
           "</ResultDesc></Response>";
}

const char* kHtmlPage =
    "<!DOCTYPE html><html><head><title>Error</title></head><body><h1>Service unavailable</h1>"
    "<p>The page you asked for is not here.</p></body></html>";

}  // namespace

// The names are kept as sent in a map that tells case apart, so the lookup lowers both sides and
// walks the entries. With a repeated header the first match counts.
std::string HospitalServer::Request::header(const std::string& wanted) const {
    for (const auto& [k, v] : headers)
        if (pf::lowercase(k) == pf::lowercase(wanted)) return v;
    return {};
}

// The mutex guards the settings and logs declared after it. The members before it are not guarded:
// dataDir is set in the constructor, and thread and port belong to start() and stop(), which
// should therefore not run at the same time.
struct HospitalServer::Impl {
    std::string dataDir;
    httplib::Server server;
    std::thread thread;
    int port = -1;

    mutable std::mutex mutex;
    std::condition_variable stallCv;
    bool stallsReleased = false;
    Mode mode = Mode::Answer;
    std::map<std::string, std::string> answers;
    std::set<std::string> dropped;
    std::string faultcode = "soap:Server", faultstring = "Internal server error";
    std::string user, password, cookie;
    std::vector<Request> requests;
    std::vector<std::string> readsThatChanged;
    Handler handler;
    std::vector<std::string> changingCodes;
    NoticeHandler noticeHandler;

    // What one answer is made from, taken under the lock.
    struct Script {
        // The order of these members matters: handle() fills them by position, and two swapped
        // strings would still compile.
        Mode mode;
        std::map<std::string, std::string> answers;
        std::set<std::string> dropped;
        Handler handler;
        std::string faultcode, faultstring, user, password, cookie;
        std::vector<std::string> changingCodes;
    };

    // Reads the envelope of a request into r; answers why it is not a call of
    // this service, or "".
    static std::string check(Request& r) {
        const std::string ns = pf::Settings::shared().string("soap.serviceNamespace");
        // SOAP 1.1 clients usually send the action in quotes; it is accepted with or without them.
        // The length test keeps a lone quote from counting as a pair.
        std::string action = r.soapAction;
        if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
            action = action.substr(1, action.size() - 2);
        std::string expected;
        if (action == ns + "/PXR.PublicService.RequestSubmit") expected = "RequestSubmit";
        else if (action == ns + "/PXR.PublicService.Test") expected = "Test";
        else return "Unknown SOAPAction: " + r.soapAction;
        if (!pf::contains(r.header("Content-Type"), "text/xml")) return "Content-Type is not text/xml";

        Doc doc = parse(r.body);
        if (!doc) return "Request is not well-formed XML";
        xmlNode* root = xmlDocGetRootElement(doc.get());
        if (!root || name(root) != "Envelope" || !inSoapNS(root)) return "No SOAP 1.1 Envelope";
        xmlNode* body = nullptr;
        // Compared by namespace as well as name, so a Header or a foreign Body is passed over. The
        // loop runs on to the end, so the last matching Body is used.
        for (xmlNode* c = firstElement(root->children); c; c = firstElement(c->next))
            if (name(c) == "Body" && inSoapNS(c)) body = c;
        if (!body) return "No SOAP Body";
        xmlNode* call = firstElement(body->children);
        if (!call || name(call) != expected) return "Body does not hold " + expected;
        r.operation = expected;
        // An element that is absent leaves its optional unset, which answerFor tells apart from an
        // empty one. Of repeated elements the last counts.
        for (xmlNode* c = firstElement(call->children); c; c = firstElement(c->next)) {
            if (name(c) == "RequestCode") r.requestCode = textOf(c);
            else if (name(c) == "RequestXML") r.requestXML = textOf(c);
        }
        return {};
    }

    // The answer document for a RequestSubmit that passed the envelope check.
    std::string answerFor(Request& r, const Script& script) const {
        // Sources are tried in order: a set answer, the handler, the fixture file, then the
        // refusal for an unknown code. It works from the copied script without holding the mutex,
        // so a handler may call the server's setters without a deadlock.
        if (!r.requestCode || !r.requestXML) return resultDocument(-1, "RequestCode and RequestXML are required");
        Doc doc = parse(*r.requestXML);
        xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
        if (!root || name(root) != "Request") return resultDocument(-1, "RequestXML is not a Request document");
        // The fields are filled before a source is chosen, so the handler and the request log see
        // them even when a set answer is used.
        for (xmlNode* c = firstElement(root->children); c; c = firstElement(c->next))
            r.requestFields.setObject(pf::Value(textOf(c).value_or("")), std::string(name(c)));
        auto it = script.answers.find(*r.requestCode);
        if (it != script.answers.end()) return it->second;
        if (script.handler) {
            // Must be made before the handler runs, as its count is read afterwards to tell
            // whether the handler changed anything.
            StateChanges changes;
            auto answer = script.handler(r);
            const auto& stated = script.changingCodes;
            // Tested before the answer is looked at, so a handler that changes state and then
            // returns none is caught too. The empty text returned is not sent: handle() sees
            // readChangedState and writes a fault.
            if (changes.count() > 0 && std::find(stated.begin(), stated.end(), *r.requestCode) == stated.end()) {
                // A code stated a read, or stated nowhere, changed the state.
                sayReadChangedState("the hospital code " + *r.requestCode);
                r.readChangedState = true;
                return {};
            }
            if (answer) return *answer;
        }
        // Only a code made of digits becomes a file name: "20301" opens 20301.xml in dataDir,
        // while "../x" takes no part in a path.
        bool digits = !r.requestCode->empty() && std::all_of(r.requestCode->begin(), r.requestCode->end(),
                                                             [](char c) { return c >= '0' && c <= '9'; });
        if (digits) {
            if (auto fixture = pf::readFile(pf::joinPath(dataDir, *r.requestCode + ".xml")))
                return pf::trimWhitespaceAndNewlines(*fixture);
        }
        return resultDocument(-1, "Unknown request code " + *r.requestCode);
    }

    // Stores a copy, so whatever is set on r afterwards is missing from the log. Each path through
    // handle() calls it once.
    void record(const Request& r) {
        std::lock_guard lock(mutex);
        requests.push_back(r);
        if (r.readChangedState) readsThatChanged.push_back(r.requestCode.value_or(""));
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.method = req.method;
        r.path = req.path;
        r.body = req.body;
        for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
        r.soapAction = req.get_header_value("SOAPAction");

        Script script;
        {
            // The lock covers the copying alone. Held longer, it would make a stalled or slow
            // request block the setters and the other requests.
            std::lock_guard lock(mutex);
            script = {mode, answers, dropped, handler, faultcode, faultstring, user, password, cookie, changingCodes};
        }
        // Set before the branches below, so the cookie also goes out with the 401, the faults and
        // the failure modes.
        if (!script.cookie.empty()) res.set_header("Set-Cookie", script.cookie);
        Mode m = script.mode;
        if (m == Mode::AuthChallenge) {
            if (r.header("Authorization") != "Basic " + pf::base64Encode(script.user + ":" + script.password)) {
                // Logged before its envelope is read, so operation and problem stay empty for a
                // request refused here.
                record(r);
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"PXR.PublicService\"");
                res.set_content("Unauthorized", "text/plain");
                return;
            }
            // With the right credentials the request goes on as an ordinary one and is logged
            // further down.
            m = Mode::Answer;
        }
        // Failure modes log at once, so a stalled request can be seen while it still waits. An
        // ordinary one is logged later, when check() and answerFor() have filled it in.
        if (m != Mode::Answer) record(r);
        switch (m) {
            case Mode::Fault:
                res.status = 500;
                res.set_content(faultEnvelope(script.faultcode, script.faultstring), "text/xml; charset=utf-8");
                return;
            case Mode::HtmlNotFound:
            case Mode::HtmlOK:
                res.status = m == Mode::HtmlNotFound ? 404 : 200;
                res.set_content(kHtmlPage, "text/html; charset=utf-8");
                return;
            case Mode::NotXml:
                res.set_content("Service temporarily unavailable <<<", "text/xml; charset=utf-8");
                return;
            case Mode::EmptyBody:
                res.set_content("", "text/xml; charset=utf-8");
                return;
            case Mode::Stall: {
                std::unique_lock lock(mutex);
                // The flag, not the wake-up, decides: a release that came before the wait lets the
                // request through, and a spurious wake-up does not.
                stallCv.wait(lock, [&] { return stallsReleased; });
                res.status = 503;
                return;
            }
            default:
                break;
        }

        r.problem = check(r);
        if (!r.problem.empty()) {
            record(r);
            res.status = 500;
            res.set_content(faultEnvelope("soap:Client", r.problem), "text/xml; charset=utf-8");
            return;
        }
        const std::string ns = pf::Settings::shared().string("soap.serviceNamespace");
        std::string body;
        if (r.operation == "Test") {
            body = "<TestResponse xmlns=\"" + ns + "\"><TestResult>OK</TestResult></TestResponse>";
        } else {
            // The answer document is escaped and carried as text inside the result element, so a
            // client parses twice: the envelope, then the text.
            body = "<RequestSubmitResponse xmlns=\"" + ns + "\"><RequestSubmitResult>" +
                   pf::escapeMarkupText(answerFor(r, script)) + "</RequestSubmitResult></RequestSubmitResponse>";
        }
        // Logged before the response is written, so a client that has its answer will find its
        // request in requests().
        record(r);
        if (r.readChangedState) {
            res.status = 500;
            res.set_content(faultEnvelope("soap:Server", kReadChangedState), "text/xml; charset=utf-8");
            return;
        }
        // By now the handler has run, so its changes stand although the answer is lost. The fault
        // for a changing read comes first and is sent even for a dropped code.
        if (r.requestCode && script.dropped.count(*r.requestCode)) {
            // The head goes out, then the connection closes without the body.
            res.set_content_provider(1024, "text/xml; charset=utf-8",
                                     [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.set_content(envelope(body), "text/xml; charset=utf-8");
    }
};

HospitalServer::HospitalServer(std::string dataDir) : impl_(std::make_unique<Impl>()) {
#ifdef QV_PEERS_DATA_DIR
    if (dataDir.empty()) dataDir = std::string(QV_PEERS_DATA_DIR) + "/hospital";
#endif
    impl_->dataDir = std::move(dataDir);
    // libxml2 wants its global set-up done before several threads parse, and requests are handled
    // on the server's threads.
    xmlInitParser();
    // One request per connection: stop() then never waits out an idle
    // keep-alive connection.
    impl_->server.set_keep_alive_max_count(1);
    // The prefix is optional and may have several parts: "/PXR.PublicService.cls" and
    // "/a/b/PXR.PublicService.cls" both match, and the path handed on keeps the prefix.
    impl_->server.Post(R"(/(.*/)?PXR\.PublicService\.cls)",
                       [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); });
    // Notices bypass handle(): modes, cookie and request log do not apply to them. The handler is
    // copied under the lock and called outside it, so it may use the server itself.
    impl_->server.Post(R"(/(.*/)?notify_url\.jsp)", [this](const httplib::Request& req, httplib::Response& res) {
        NoticeHandler notice;
        {
            std::lock_guard lock(impl_->mutex);
            notice = impl_->noticeHandler;
        }
        pf::Value fields = pf::Value::dict();
        httplib::Params params;
        // The form body has the shape of a query string: "a=1&b=2" gives the text fields a and b.
        httplib::detail::parse_query_text(req.body, params);
        for (const auto& [k, v] : params) fields.setObject(pf::Value(v), k);
        res.set_content(notice ? notice(req.path, fields) : "fail", "text/plain; charset=utf-8");
    });
}

// The thread must be joined before Impl goes, since destroying a joinable std::thread ends the
// program.
HospitalServer::~HospitalServer() { stop(); }

int HospitalServer::start(int port) {
    // Already running: the current port is returned and the one asked for is ignored.
    if (impl_->thread.joinable()) return impl_->port;
    {
        std::lock_guard lock(impl_->mutex);
        // An earlier stop() left the flag set; without this reset, Stall would hold nothing after
        // a restart.
        impl_->stallsReleased = false;
    }
    if (port == 0) impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    else impl_->port = impl_->server.bind_to_port("127.0.0.1", port) ? port : -1;
    if (impl_->port < 0) return -1;
    // listen_after_bind() blocks until the server is stopped, so it needs its own thread. The port
    // is already bound, so a failure has been reported before this point.
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // A stop() before the loop runs would not reach it: wait until it does.
    while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return impl_->port;
}

// Stalled requests are released first, or join() would wait for them without end. A second call
// finds no thread to join.
void HospitalServer::stop() {
    releaseStalls();
    if (impl_->thread.joinable()) {
        impl_->server.stop();
        impl_->thread.join();
    }
}

// It is -1 before a successful start() and keeps the last number after stop().
int HospitalServer::port() const { return impl_->port; }

const std::string& HospitalServer::dataDirectory() const { return impl_->dataDir; }

// Meaningful after a successful start(). The closing slash lets a hospital's path prefix be
// appended directly.
std::string HospitalServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(impl_->port) + "/"; }

void HospitalServer::setMode(Mode mode) {
    std::lock_guard lock(impl_->mutex);
    impl_->mode = mode;
    // Arms the stall again after an earlier release. Switching to another mode does not free
    // requests already waiting; releaseStalls() does.
    if (mode == Mode::Stall) impl_->stallsReleased = false;
}

void HospitalServer::setAnswer(const std::string& requestCode, const std::string& responseDocument) {
    std::lock_guard lock(impl_->mutex);
    impl_->answers[requestCode] = responseDocument;
}

void HospitalServer::dropAnswersOf(const std::string& requestCode) {
    std::lock_guard lock(impl_->mutex);
    if (requestCode.empty()) impl_->dropped.clear();
    else impl_->dropped.insert(requestCode);
}

// An empty handler takes the current one away. Requests under way keep their copy, so what a
// handler captures must outlive them.
void HospitalServer::setHandler(Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handler = std::move(handler);
}

bool answers(const std::vector<HospitalCode>& codes, std::string_view code) {
    return std::any_of(codes.begin(), codes.end(), [code](const HospitalCode& c) { return c.code == code; });
}

// Both conditions must hold for the same entry; a code that is not listed is neither a read nor a
// change.
bool statedAs(const std::vector<HospitalCode>& codes, std::string_view code, CodeEffect effect) {
    return std::any_of(codes.begin(), codes.end(),
                       [&](const HospitalCode& c) { return c.code == code && c.effect == effect; });
}

// Reads are not stored, as answerFor treats a code outside changingCodes as a read. A code once
// declared a change stays one, even if a later call lists it as a read.
void HospitalServer::declareCodes(const std::vector<HospitalCode>& codes) {
    std::lock_guard lock(impl_->mutex);
    for (const auto& c : codes) {
        const std::string code(c.code);
        if (c.effect == CodeEffect::Changes &&
            std::find(impl_->changingCodes.begin(), impl_->changingCodes.end(), code) == impl_->changingCodes.end())
            impl_->changingCodes.push_back(code);
    }
}

std::vector<std::string> HospitalServer::changingCodes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->changingCodes;
}

void HospitalServer::setNoticeHandler(NoticeHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->noticeHandler = std::move(handler);
}

// Both parts change under one lock, so no request sends the new code with the old text.
void HospitalServer::setFault(const std::string& faultcode, const std::string& faultstring) {
    std::lock_guard lock(impl_->mutex);
    impl_->faultcode = faultcode;
    impl_->faultstring = faultstring;
}

void HospitalServer::setCredentials(const std::string& user, const std::string& password) {
    std::lock_guard lock(impl_->mutex);
    impl_->user = user;
    impl_->password = password;
}

void HospitalServer::setResponseCookie(const std::string& setCookie) {
    std::lock_guard lock(impl_->mutex);
    impl_->cookie = setCookie;
}

void HospitalServer::releaseStalls() {
    {
        std::lock_guard lock(impl_->mutex);
        // Set under the lock, so a request between its test and its sleep cannot miss the
        // notification that follows.
        impl_->stallsReleased = true;
    }
    impl_->stallCv.notify_all();
}

// Returns a copy, which the caller can walk while the server goes on logging. The order is that of
// logging, which can differ from arrival.
std::vector<HospitalServer::Request> HospitalServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

void HospitalServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->requests.clear();
}

// One entry per request, so a code appears as often as it happened.
std::vector<std::string> HospitalServer::readsThatChangedState() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->readsThatChanged;
}

}  // namespace peers
