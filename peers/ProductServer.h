// The loopback stand-in of the product server. It serves the REST base
// "/vudadedUza/rest/...", the care-plan base "/csm/zorvApi/..." and the older
// API "/duveded/zorvApi/..." and "/zorvApi/...". It decrypts an encrypted
// path tail and an encrypted body with the application's cipher settings,
// answers from the routes that tests and the demo data register, and
// records every request for assertions. A route can be told to fail: another
// status, another content type, a stall past the client's time-out, a
// connection closed half-way, or garbage bytes.
//
// Wire rules of the answers: the answer text is sent as it is to a request
// with `duvededkey` "1" (plain GETs) and to a multipart upload, and encrypted
// for every other request (POSTs, encrypted GETs, care-plan calls). Answers
// go as "text/plain;charset=UTF-8", or "application/json;charset=UTF-8" to a
// multipart upload. Header fields sent with an empty value are recorded with
// the value "" (the empty `duvededkey` of an encrypted GET), so a test tells
// a field sent empty from one not sent.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace peers {

struct Part {
    std::string name, fileName, contentType, content;
};

struct RecordedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;    // the path as sent (percent-escapes decoded)
    std::string query;   // the query as sent, without "?"
    // The path with an encrypted tail decrypted, and the query that the
    // tail carried; the same as path and query when nothing was encrypted.
    std::string decryptedPath;
    std::string decryptedQuery;
    bool pathWasEncrypted = false;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<std::string> decryptedBody;   // when the body is ciphertext
    std::vector<Part> parts;                    // of a multipart body
    std::map<std::string, std::string> params;  // the route's {name} segments, unescaped

    bool hasHeader(std::string_view name) const;
    std::string header(std::string_view name) const;  // "" when absent
    std::string param(const std::string& name) const;
};

struct Answer {
    enum class Cipher { ByRule, Always, Never };

    int status = 200;
    std::string body;  // plain text; encrypted on the way out as the rules say
    std::optional<std::string> contentType;
    Cipher cipher = Cipher::ByRule;

    static Answer text(std::string body, int status = 200);
    static Answer json(const pf::Value& value, int status = 200);
};

struct Fault {
    enum class Kind { Status, ContentType, Stall, Close, AnswerLost, Garbage };

    Kind kind = Kind::Status;
    int status = 500;
    std::string contentType = {};
    double seconds = 0;
    std::string bytes = {};

    // The route's answer with this status.
    static Fault withStatus(int status);
    // An error page (text/html) with this status in place of the route's
    // answer, as a failing server sends.
    static Fault errorPage(int status = 500);
    // The route's answer with this content type.
    static Fault withContentType(std::string type);
    // No answer for this many real seconds (or until the server stops or
    // releaseStalls); a client's time-out ends it first.
    static Fault stall(double seconds = 3600);
    // The head of an answer, then the connection closes.
    static Fault closeConnection();
    // The route acts on the request, then the head of its answer goes and
    // the connection closes: a change made, its answer lost.
    static Fault answerLost();
    // A 200 "text/plain" answer whose body is these bytes (by default bytes
    // that are neither UTF-8, JSON nor ciphertext).
    static Fault garbage(std::string bytes = std::string("\xff\xfe\x00\x9c{\"su", 8));
};

// What a route does, stated by every route where it is registered, whatever
// its method: it only reads; it changes something and the application asks
// it through its request layer (its road, core/RequestRoad.h); or it changes
// something and another program asks it, never the application's request
// layer (a wallet server's payment notice, the form of a page the web view
// shows), so it lies off the road.
enum class RouteEffect { Reads, Changes, ChangesFromOutside };

struct DeclaredRoute {
    std::string method, pattern;
    RouteEffect effect;
};

class ProductServer {
public:
    using Handler = std::function<Answer(const RecordedRequest&)>;

    ProductServer();
    // A server of other mounts (path prefixes) than the product server's,
    // for another service's stand-in.
    explicit ProductServer(std::vector<std::string> mounts);
    ~ProductServer();
    ProductServer(const ProductServer&) = delete;
    ProductServer& operator=(const ProductServer&) = delete;

    // Listens on 127.0.0.1 at the port (0: a free one); answers the port,
    // or -1 when it cannot listen.
    int start(int port = 0);
    void stop();
    int port() const;
    std::string baseURL() const;  // "http://127.0.0.1:<port>"

    // A route: the method and a pattern of the decrypted path without query,
    // where "{name}" stands for one segment and a final "*" for the rest
    // ("/vudadedUza/rest/user/login/{phone}/{password}"); a path that no
    // route takes as it stands may leave a "{name}" empty ("a//b", "a/"). A
    // later route for the same method and pattern replaces the earlier one.
    // Every route states what it does (RouteEffect), a GET that changes
    // something (a deletion, a follow) and a POST that only reads alike;
    // a request of a route stated a read whose handler changed the state
    // fails (peers/StateChanges.h).
    void route(const std::string& method, const std::string& pattern, RouteEffect effect, Handler handler);
    void route(const std::string& method, const std::string& pattern, RouteEffect effect, Answer answer);
    // Every route with what it states it does, in the order registered.
    std::vector<DeclaredRoute> declaredRoutes() const;
    // A stall told after releaseStalls stalls again.
    void fail(const std::string& method, const std::string& pattern, Fault fault);
    void clearFaults();
    void releaseStalls();

    // Routes from a demo data file: {"routes": [{"method", "path", "effect"
    // ("reads", "changes" or "changesFromOutside"), "answer" (any JSON),
    // optional "status", "contentType", "cipher": "always" or "never"}]}.
    // Answers false (and why) when the file is not like that.
    bool loadRoutes(const std::string& jsonFile, std::string* error = nullptr);
    // Every demo data file of a folder (*.json), in name order.
    bool loadRoutesFromDirectory(const std::string& folder, std::string* error = nullptr);
    // "METHOD pattern" of every route, in the order registered.
    std::vector<std::string> routeList() const;

    // "METHOD path" of every request whose route states it a read and whose
    // handler changed the state (peers/StateChanges.h), answered 500, since
    // the server was made (clearRequests keeps them).
    std::vector<std::string> readsThatChangedState() const;

    std::vector<RecordedRequest> requests() const;
    // Waits (real time, bounded) until n requests have come; answers whether
    // they did.
    bool waitForRequests(std::size_t n, double seconds = 10) const;
    void clearRequests();

    // The mounts served, for the demo's listing.
    static const std::vector<std::string>& mounts();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Where the demo data lives: the setting "peers.dataDir", else the data
// folder of the source tree.
std::string demoDataDirectory();

}  // namespace peers
