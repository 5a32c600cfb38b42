/*
 * Fetches a recording with one synchronous request and reports each kind of failure as the same
 * empty optional.
 */
#include "widgets/VoiceDownload.h"

#include "platform/net/NSURL.h"
#include "platform/net/NSURLConnection.h"

namespace qv {

std::optional<pf::Bytes> downloadVoice(const std::string& url, double timeoutSeconds) {
    auto parsed = pf::NSURL::URLWithString(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) return std::nullopt;
    std::optional<pf::NSHTTPURLResponse> response;
    std::optional<pf::NSError> error;
    const std::string body = pf::NSURLConnection::sendSynchronousRequest(
        pf::NSURLRequest(url, pf::NSURLRequestCachePolicy::UseProtocolCachePolicy, timeoutSeconds), &response, &error);
    // Whole-number division keeps the hundreds: 206 gives 2 and passes, 304 gives 3 and yields
    // nothing.
    if (error || !response || response->statusCode() / 100 != 2) return std::nullopt;
    return pf::Bytes(body.begin(), body.end());
}

}  // namespace qv
