// AllMethod: the application's shared class operations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"
#include "platform/net/NSURLRequest.h"

namespace qv {

class AllMethod {
public:
    // ---- Text cipher and REST request layer (AllMethod+Request.cpp) --------
    //
    // Calls are made on the main thread and return at once; the answer comes
    // later on the main thread through the delegate's callback forms
    // (AllMethodDelegate.h) with the tag and object passed unchanged. The
    // delegate is held until its answer is delivered. The answer text is
    // plain text (decrypted where the call decrypts and it was ciphertext),
    // the raw answer otherwise, or "fail" when no answer text arrived.

    // The text's ciphertext as upper-case hexadecimal; nullopt on failure.
    static std::optional<std::string> encryContent(std::string_view text);
    // The plain text of hexadecimal ciphertext; nullopt when it is none.
    static std::optional<std::string> dencryContent(std::string_view text);

    // The main call. data: a text (encrypted as it is), a dictionary or array
    // (written as JSON, then encrypted) or anything else for no body.
    // requestType 0 is a GET (headers uuid, version, duvededkey "" with the
    // flag, "1" without); any other a POST (postRequestWithURL). With the
    // flag the URL after "vudadedUza/rest/" is replaced by its ciphertext and
    // a GET answer is decrypted; POST answers and failures are decrypted
    // whenever they are ciphertext. Short callback form, then the long one.
    static void postData(const pf::Value& data, const std::shared_ptr<pf::NSObject>& delegate, const std::string& url,
                         long requestType, long tag, const pf::Value& object, bool isEncrypt);
    // The main call without object: GET header duvededkey "1" only without
    // the flag; the URL after "vudadedUza/rest/" always encrypted; every
    // answer decrypted where it can be; only the short form is called.
    static void postDataIsEncrypt(const pf::Value& data, const std::shared_ptr<pf::NSObject>& delegate,
                                  const std::string& url, long requestType, long tag, bool isEncrypt);
    // The main call without flag: GET header only duvededkey "4"; the URL
    // after the first "zorvApi/" always encrypted; every answer decrypted
    // where it can be; both forms are called.
    static void postDataAndObject(const pf::Value& data, const std::shared_ptr<pf::NSObject>& delegate,
                                  const std::string& url, long requestType, long tag, const pf::Value& object);
    // The care-plan call: as postDataAndObject with a nil object.
    static void followUpPostData(const pf::Value& data, const std::shared_ptr<pf::NSObject>& delegate,
                                 const std::string& url, long requestType, long tag);

    // The attachment upload: one multipart part "upload" to
    // restBase()/attachment/upload; tag 12 sends an MP3, any other a PNG.
    // object: a text is the business identifier; a dictionary gives it as
    // "businessId" and hands back its "message"; otherwise a fresh
    // ret32bitString() is the identifier and object is handed back. The
    // answer text is never decrypted. Long form, then the short one.
    static void postSingleFile(const pf::Bytes& data, const std::shared_ptr<pf::NSObject>& delegate, long tag,
                               const pf::Value& object, const std::string& businessType);
    // A multipart upload with parameters to any URL (tag 12 MP3, 13
    // QuickTime video, otherwise PNG); the answer text, never decrypted, goes
    // to the delegate's index form.
    static void postFile(const pf::Bytes& data, const pf::Value& para, const std::shared_ptr<pf::NSObject>& delegate,
                         const std::string& url, long tag, long index);

    // The POST of the main and care-plan calls: time-out 20 s, Content-Type
    // "application/json", duvededkey "4", the body with its Content-Length
    // when there is one.
    static pf::NSURLRequest postRequestWithURL(const std::string& url, const std::optional<std::string>& postBody);
    // 32 capital letters drawn uniformly from the cryptographic random source.
    static std::string ret32bitString();
    // The server address chosen by the user-defaults key "host" (absent or 0
    // local test, 1 and 2 staging, 3 product, 4 local development, else ""),
    // with "/" and the suffix when it is not empty; "all" gives the five
    // addresses joined by ",".
    static std::string getHostUrlWithSuffix(const std::optional<std::string>& suffix);

    // Where upload progress goes: the fraction sent and its status text
    // ("42%"). The progress overlay takes this hook; without one, progress
    // is not shown.
    using UploadProgressHandler = std::function<void(double fraction, const std::string& status)>;
    static void setUploadProgressHandler(UploadProgressHandler handler);
    // ---- end of the request layer -----------------------------------------

    // ---- Hospital payment: order string and signing (AllMethod+Payment.cpp) ----
    //
    // The order string of a hospital payment (a registration fee or an
    // outpatient bill): partner, seller_id, out_trade_no, subject, body,
    // total_fee, notify_url from the arguments as they stand (a nil argument
    // leaves its entry out), then service, payment_type, _input_charset,
    // it_b_pay and show_url (setting alipay.showUrl).
    static std::string getOrderInfoWithPid(const pf::Value& pid, const pf::Value& sid, const pf::Value& orderNo,
                                           const pf::Value& productName, const pf::Value& productDesc,
                                           const pf::Value& notifyUrl, const pf::Value& totalFee);
    // Signs the text's UTF-8 bytes with RSA-SHA1 (PKCS #1 v1.5) under a PKCS#8
    // private key given as Base64 text (line breaks allowed; the key is read
    // in memory only). Answers the signature in Base64, percent-escaped with
    // every character but letters, digits and "-._~" escaped; nullopt when
    // the key cannot be read or the signature cannot be made.
    static std::optional<std::string> doRsa(std::string_view text, std::string_view privateKey);
    // ---- end of hospital payment ----
};

}  // namespace qv
