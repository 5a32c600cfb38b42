/*
 * Carries one call from envelope to result. main resets the state, serializes the parameters and
 * hands the text to the binding, which opens a connection that reports back to the callbacks here.
 * They answer a login challenge, check the content type, gather the data and parse it once loading
 * finishes. Success and failure both go through tellDelegate, where told_ lets the first outcome
 * through and drops later ones. The result lies in response_, as body parts or as an error.
 */
#include "core/PublicServiceSoapOperation.h"

#include <exception>

#include "core/PublicServiceSoap.h"
#include "core/PublicServiceSoap_envelope.h"
#include "core/PublicServiceSvc.h"
#include "core/SoapXML.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/net/NSHTTPCookie.h"

namespace qv {

namespace {
// Used for an answer that is not XML: the code is the HTTP status from 400 up, else 1. The other
// two domains use code 1 alone.
constexpr const char* kHTTPErrorDomain = "PublicServiceSoapResponseHTTP";
constexpr const char* kXMLErrorDomain = "PublicServiceSoapResponseXML";
constexpr const char* kRequestErrorDomain = "PublicServiceSoapRequestXML";

pf::NSError unreadableAnswer() { return pf::NSError(kXMLErrorDomain, 1, "Errors while parsing returned XML"); }
}  // namespace

// The binding is held strongly, because the callbacks still need its address, credentials and log
// switch after the caller has returned.
PublicServiceSoapOperation::PublicServiceSoapOperation(std::shared_ptr<PublicServiceSoap> binding,
                                                       std::weak_ptr<PublicServiceSoapResponseDelegate> delegate)
    : binding_(std::move(binding)), delegate_(std::move(delegate)) {}

void PublicServiceSoapOperation::main() {
    PublicServiceSvc::initialize();
    // A new object on each start, so that a response handed out earlier is not changed by this
    // run.
    response_ = std::make_shared<PublicServiceSoapResponse>();
    responseData_.clear();
    told_ = false;

    SoapElements body;
    // With null parameters the list stays empty and the envelope goes out without a soap:Body.
    if (auto parameters = parametersObject()) body.emplace_back(bodyElementName(), parameters);
    auto envelope = PublicServiceSoap_envelope::sharedInstance().serializedFormUsingHeaderElements({}, body);
    if (!envelope) {
        // Nothing is sent; the call ends with an error, on the loop that
        // would have carried the answer.
        auto me = self<PublicServiceSoapOperation>();
        // Posted rather than called directly, so the delegate is told after start has returned, as
        // with a real answer. The captured pointer keeps the operation alive until then.
        pf::RunLoop::currentRef()->post(
            [me] { me->failWithError(pf::NSError(kRequestErrorDomain, 1, "Error creating the xml document tree")); });
        return;
    }
    binding_->sendHTTPCallUsingBody(*envelope, publicServiceNamespace() + "/" + soapActionName(),
                                    self<PublicServiceSoapOperation>());
}

bool PublicServiceSoapOperation::isFinished() const {
    // No connection exists before the send, nor when the envelope failed; the call then counts as
    // running until the posted failure sets told_.
    return told_ || (urlConnection_ && urlConnection_->isFinished());
}

void PublicServiceSoapOperation::tellDelegate() {
    if (told_) return;
    // Set before the delegate is called, so that a callback arriving from inside that call cannot
    // tell it twice.
    told_ = true;
    if (auto d = delegate_.lock()) d->operationCompletedWithResponse(*this, response_);
}

void PublicServiceSoapOperation::failWithError(const pf::NSError& error) {
    // Tested before the error is stored, so a late failure, such as one following a cancel, cannot
    // overwrite a result already delivered.
    if (told_) return;
    if (binding_->logXMLInOut()) pf::logLine(pf::format("ResponseError:\n%@", error.description()));
    response_->setError(error);
    tellDelegate();
}

void PublicServiceSoapOperation::connectionDidReceiveAuthenticationChallenge(
    pf::NSURLConnection& connection, const pf::NSURLAuthenticationChallenge& challenge) {
    // An earlier failure means the binding's credentials were refused; offering the same ones
    // again could go on without end.
    if (challenge.previousFailureCount() > 0) {
        connection.cancel();
        failWithError(pf::NSError("Connection Authentication", 0, "Authentication Error"));
        return;
    }
    connection.useCredential(pf::NSURLCredential(binding_->authUsername(), binding_->authPassword(),
                                                 pf::NSURLCredentialPersistence::ForSession),
                             challenge);
}

void PublicServiceSoapOperation::connectionDidReceiveResponse(pf::NSURLConnection& connection,
                                                              const pf::NSHTTPURLResponse& response) {
    if (binding_->logXMLInOut()) {
        pf::Value fields(response.allHeaderFields());
        if (fields.containsKey("Set-Cookie")) fields.setObject("(not logged)", "Set-Cookie");
        pf::logLine(pf::format("ResponseStatus: %u\n", response.statusCode()));
        pf::logLine(pf::format("ResponseHeaders:\n%@", pf::toJSONString(fields, true)));
    }
    // Done ahead of the type check, so the cookies of a refused answer replace the old ones too.
    binding_->setCookies(
        pf::NSHTTPCookie::cookiesWithResponseHeaderFields(response.allHeaderFields(), binding_->address()));

    const std::string& mime = response.MIMEType();
    // The status alone does not fail the call: SOAP 1.1 sends faults with status 500, and such an
    // answer is parsed if it is text/xml. An HTML page gives code 404 with status 404, but code 1
    // with status 200.
    if (!pf::contains(mime, "text/xml")) {
        connection.cancel();
        int status = response.statusCode();
        if (status < 400)
            failWithError(
                pf::NSError(kHTTPErrorDomain, 1, pf::format("Unexpected response MIME type to SOAP call:%@", mime)));
        else
            failWithError(
                pf::NSError(kHTTPErrorDomain, status, pf::NSHTTPURLResponse::localizedStringForStatusCode(status)));
    }
}

void PublicServiceSoapOperation::connectionDidReceiveData(pf::NSURLConnection&, const std::string& data) {
    // Pieces can break inside a tag or a character, so parsing waits for the end of loading.
    responseData_ += data;
}

void PublicServiceSoapOperation::connectionDidFailWithError(pf::NSURLConnection&, const pf::NSError& error) {
    failWithError(error);
}

void PublicServiceSoapOperation::connectionDidFinishLoading(pf::NSURLConnection&) {
    if (told_ || delegate_.expired()) return;
    // An empty answer is no document: the call ends with the same error as
    // an answer that does not parse, so that no caller waits for parts that
    // never come.
    if (responseData_.empty()) {
        failWithError(unreadableAnswer());
        return;
    }
    try {
        if (binding_->logXMLInOut()) pf::logLine(pf::format("ResponseBody:\n%@", responseData_));
        SoapAnswer answer = readSoapAnswer(responseData_, answerKind());
        // A SOAP fault in a well-formed answer arrives among the body parts and leaves the error
        // unset, so callers have to look at both.
        if (!answer.wellFormed) response_->setError(unreadableAnswer());
        else response_->setBodyParts(std::move(answer.bodyParts));
        tellDelegate();
    } catch (const std::exception& e) {
        // Reached by an exception from the reader or from the delegate itself. Setting told_ makes
        // isFinished true, which releases a blocking wait; the delegate is not called from here.
        told_ = true;
        pf::logLine(pf::format("error : %@", e.what()));
    }
}

}  // namespace qv
