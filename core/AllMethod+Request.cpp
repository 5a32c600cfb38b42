// The REST request layer and the text cipher wrappers of AllMethod.
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/AllMethod.h"
#include "core/AllMethodDelegate.h"
#include "core/ChangingRoutes.h"
#include "core/NSData+AES256.h"
#include "core/NSString+ToJSON.h"
#include "core/OneTap.h"
#include "core/RequestRoad.h"
#include "core/ServerBase.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedState.h"
#include "platform/foundation/Text.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/net/JSONRequestSerializer.h"
#include "platform/net/JSONResponseSerializer.h"
#include "platform/ui/Standing.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

namespace {

using pf::HTTPRequestOperation;
using pf::Value;
using Delegate = std::shared_ptr<pf::NSObject>;

// The layer's time-out: an answer that stops coming for this long ends the
// request ("fail").
constexpr double kTimeout = 20;

std::string displayName() { return pf::Settings::shared().string("app.displayName"); }
std::string shortVersion() { return pf::Settings::shared().string("app.shortVersion"); }

// How one form of the call differs from the others.
struct CallStyle {
    enum class GetHeaders { Main, MainKeyOnlyWithoutFlag, CarePlan };
    GetHeaders getHeaders;
    std::string_view splitAfter;  // the URL's tail after this is encrypted
    bool alwaysEncryptPath;       // else only with the flag
    bool decryptEverySuccess;     // else a GET success only with the flag
    bool shortForm, longForm;
};

constexpr CallStyle kMain{CallStyle::GetHeaders::Main, "vudadedUza/rest/", false, false, true, true};
constexpr CallStyle kMainWithoutObject{
    CallStyle::GetHeaders::MainKeyOnlyWithoutFlag, "vudadedUza/rest/", true, true, true, false};
constexpr CallStyle kZorvApi{CallStyle::GetHeaders::CarePlan, "zorvApi/", true, true, true, true};

enum class FormOrder { ShortThenLong, LongThenShort };

void callForms(const Delegate& delegate, HTTPRequestOperation& op, const std::string& text, long tag,
               const Value& object, bool shortForm, bool longForm, FormOrder order) {
    auto* s = shortForm ? dynamic_cast<AFOperationDelegate*>(delegate.get()) : nullptr;
    auto* l = longForm ? dynamic_cast<AFOperationObjectDelegate*>(delegate.get()) : nullptr;
    if (order == FormOrder::ShortThenLong && s) s->afOperation(op, text, tag);
    if (l) l->afOperationAndObject(op, text, tag, object);
    if (order == FormOrder::LongThenShort && s) s->afOperation(op, text, tag);
}

// The answer text: decrypted when asked and it is ciphertext, else as it
// came, else "fail".
std::string answerText(const HTTPRequestOperation& op, bool decrypt) {
    auto raw = op.responseString();
    if (!raw) return "fail";
    if (decrypt)
        if (auto plain = AllMethod::dencryContent(*raw)) return *plain;
    return *raw;
}

// The request body: a text as it is, a dictionary or array as JSON, then
// encrypted; nothing for any other value. False when encryption fails.
bool bodyText(const Value& data, std::optional<std::string>* body) {
    std::optional<std::string> plain;
    if (data.isString()) plain = data.str();
    else if (data.isDict()) plain = NSString_ToJSON::jsonStringWithDictionary(data);
    else if (data.isArray()) plain = NSString_ToJSON::jsonStringWithArray(data);
    if (!plain) return true;
    *body = AllMethod::encryContent(*plain);
    return body->has_value();
}

// The URL with everything after the first `marker` replaced by its
// ciphertext; unchanged without the marker; nullopt when encryption fails.
std::optional<std::string> encryptTail(const std::string& url, std::string_view marker) {
    auto at = url.find(marker);
    if (at == std::string::npos) return url;
    std::size_t cut = at + marker.size();
    auto cipher = AllMethod::encryContent(std::string_view(url).substr(cut));
    if (!cipher) return std::nullopt;
    return url.substr(0, cut) + *cipher;
}

// A change holds the screen from when it is sent until its outcome has been
// handed over, in a tap or not: its wait takes the touches, a bare one when
// the screen shows none, and so does the result text that follows it
// (ProgressHUD::hold). One value of several sent in order (setInOrder)
// holds nothing. A list's row that asks a change is known by its record's
// key (pf::Standing::changeAsked).
struct ChangeOut {
    ChangeOnTheRoad going;
    std::shared_ptr<void> hold;
};
std::shared_ptr<ChangeOut> holdWhileOut(bool changes, bool holds = true) {
    if (!changes) return nullptr;
    pf::Standing::changeAsked();
    auto out = std::make_shared<ChangeOut>();
    if (holds) out->hold = pf::ProgressHUD::hold();
    return out;
}
// The change's answer has come (or it failed): reads asked from now on have
// seen it.
void changeAnswered(const std::shared_ptr<ChangeOut>& out) {
    if (out) out->going.answered();
}

// A read out, by what it asks: the call's form, its flag and its plain
// address (the whole request, and how its answer is read). A read asked
// again while one of the same is out is not sent: it is answered with that
// one, unless a change went or ended on the road since it was sent
// (ChangeOnTheRoad), which it may not have seen. Each asker is told with
// its own tag and object, in the order they asked; one that asked again
// with the same tag and object is told once.
struct Asker {
    Delegate delegate;
    long tag = 0;
    Value object;
    std::shared_ptr<OneTap::Part> part;
};
struct ReadOut {
    std::uint64_t changes = 0;
    std::vector<Asker> askers;
};
using ReadKey = std::tuple<const CallStyle*, bool, std::string>;
std::map<ReadKey, std::shared_ptr<ReadOut>>& readsOut() {
    static auto* out = [] {
        auto* made = new std::map<ReadKey, std::shared_ptr<ReadOut>>();
        pf::SharedState::registerReset([made] { made->clear(); });
        return made;
    }();
    return *out;
}

// Joins the asker to a read of the key that is out and may answer it; else
// none is out and the asker's read is out from now (the one answer).
std::shared_ptr<ReadOut> readOut(const ReadKey& key, Asker asker, bool* joined) {
    auto& out = readsOut();
    auto it = out.find(key);
    *joined = it != out.end() && it->second->changes == ChangeOnTheRoad::count();
    if (*joined) {
        it->second->askers.push_back(std::move(asker));
        return it->second;
    }
    auto read = std::make_shared<ReadOut>(ReadOut{ChangeOnTheRoad::count(), {std::move(asker)}});
    out[key] = read;
    return read;
}

// The read answered: no later asker joins it, and each of its askers is told.
void answerRead(const ReadKey& key, const std::shared_ptr<ReadOut>& read, HTTPRequestOperation& op,
                const std::string& text, const CallStyle& style) {
    auto& out = readsOut();
    if (auto it = out.find(key); it != out.end() && it->second == read) out.erase(it);
    for (std::size_t i = 0; i < read->askers.size(); ++i) {
        const Asker& a = read->askers[i];
        bool toldBefore = false;
        for (std::size_t j = 0; j < i && !toldBefore; ++j) {
            const Asker& b = read->askers[j];
            toldBefore = b.delegate == a.delegate && b.tag == a.tag && b.object == a.object;
        }
        OneTap::answer(a.part, [&] {
            if (!toldBefore)
                callForms(a.delegate, op, text, a.tag, a.object, style.shortForm, style.longForm,
                          FormOrder::ShortThenLong);
        });
    }
}

// The answer "fail" for a request that could not be sent at all.
void deliverUnsent(pf::HTTPRequestOperationManager& manager, const pf::NSURLRequest& request,
                   std::function<void(HTTPRequestOperation&)> deliver) {
    auto op = manager.HTTPRequestOperationWithRequest(request, nullptr, nullptr);
    pf::dispatchAsyncMain([op, deliver = std::move(deliver)] { deliver(*op); });
}

// The client of the road: its requests carry the road's pass.
std::shared_ptr<pf::HTTPRequestOperationManager> roadClient() {
    auto manager = pf::HTTPRequestOperationManager::manager();
    manager->setGatePass(roadPass());
    return manager;
}

void send(const Value& data, const Delegate& delegate, const std::string& url, long requestType, long tag,
          const Value& object, bool isEncrypt, const CallStyle& style, bool holds = true) {
    auto manager = roadClient();
    auto responses = pf::HTTPResponseSerializer::serializer();
    responses->setAcceptableContentTypes(std::set<std::string>{"text/plain", "text/xml"});
    manager->setResponseSerializer(responses);
    pf::HTTPRequestSerializer& headers = *manager->requestSerializer();
    switch (style.getHeaders) {
        case CallStyle::GetHeaders::Main:
            headers.setValue(displayName(), "uuid");
            headers.setValue(shortVersion(), "version");
            headers.setValue(isEncrypt ? "" : "1", "duvededkey");
            break;
        case CallStyle::GetHeaders::MainKeyOnlyWithoutFlag:
            headers.setValue(displayName(), "uuid");
            headers.setValue(shortVersion(), "version");
            if (!isEncrypt) headers.setValue("1", "duvededkey");
            break;
        case CallStyle::GetHeaders::CarePlan:
            headers.setValue("4", "duvededkey");
            break;
    }

    // A request sent by a tap's change holds the tap until its answer is in.
    auto part = OneTap::join();
    const bool get = requestType == AllMethod::GET;
    const bool changes = requestChangesServer(get ? "GET" : "POST", url);
    std::function<void(HTTPRequestOperation&, bool)> deliver;
    if (get && !changes) {
        ReadKey key{&style, isEncrypt, url};
        bool joined = false;
        auto read = readOut(key, Asker{delegate, tag, object, part}, &joined);
        if (joined) return;
        deliver = [key, read](HTTPRequestOperation& op, bool decrypt) {
            answerRead(key, read, op, answerText(op, decrypt), *std::get<0>(key));
        };
    } else {
        deliver = [delegate, tag, object, shortForm = style.shortForm, longForm = style.longForm, part,
                   hold = holdWhileOut(changes, holds)](HTTPRequestOperation& op, bool decrypt) {
            changeAnswered(hold);
            OneTap::answer(part, [&] {
                callForms(delegate, op, answerText(op, decrypt), tag, object, shortForm, longForm,
                          FormOrder::ShortThenLong);
            });
        };
    }
    bool decryptSuccess = style.decryptEverySuccess || !get || isEncrypt;
    auto success = [deliver, decryptSuccess](HTTPRequestOperation& op, const Value&) { deliver(op, decryptSuccess); };
    auto failure = [deliver](HTTPRequestOperation& op, const pf::NSError&) { deliver(op, true); };

    std::optional<std::string> body;
    bool encrypted = bodyText(data, &body);
    std::optional<std::string> target = style.alwaysEncryptPath || isEncrypt ? encryptTail(url, style.splitAfter) : url;
    if (!encrypted || !target) {
        // No key to encrypt with: nothing goes out in the clear.
        deliverUnsent(*manager, pf::NSURLRequest(url), [deliver](HTTPRequestOperation& op) { deliver(op, false); });
        return;
    }
    if (!get) {
        auto op =
            manager->HTTPRequestOperationWithRequest(AllMethod::postRequestWithURL(*target, body), success, failure);
        manager->operationQueue().addOperation(op);
    } else if (changes) {
        // A GET of a route that changes something, known by its plain
        // address: marked here, whoever sent it, so the network never sends
        // it again on its own (a mark of the request, not of the wire: the
        // server knows its own routes).
        pf::NSURLRequest request = manager->requestSerializer()->requestWithMethod("GET", *target, Value());
        request.setChangesServer(true);
        manager->operationQueue().addOperation(manager->HTTPRequestOperationWithRequest(request, success, failure));
    } else {
        manager->GET(*target, Value(), success, failure);
    }
}

// The file name of an upload: the date and time now in the medium styles,
// ".png" or the given extension in its place, blanks removed.
std::string uploadFileName(std::string_view extension) {
    pf::NSDateFormatter formatter;
    formatter.setDateStyle(pf::NSDateFormatterStyle::MediumStyle);
    formatter.setTimeStyle(pf::NSDateFormatterStyle::MediumStyle);
    std::string name = pf::format("%@.png", formatter.stringFromDate(pf::dateNow()));
    if (extension != "png") name = pf::replaceAll(name, "png", extension);
    return pf::replaceAll(name, " ", "");
}

}  // namespace

const pf::NSHTTPURLResponse* answerHead(const pf::HTTPRequestOperation& operation) {
    return operation.response() ? &*operation.response() : nullptr;
}

std::optional<std::string> AllMethod::encryContent(std::string_view text) {
    return NSData_AES256::AES256EncryptWithPlainText(text);
}

std::optional<std::string> AllMethod::dencryContent(std::string_view text) {
    return NSData_AES256::AES256DecryptWithCiphertext(text);
}

void AllMethod::postData(const Value& data, const Delegate& delegate, const std::string& url, long requestType,
                         long tag, const Value& object, bool isEncrypt) {
    send(data, delegate, url, requestType, tag, object, isEncrypt, kMain);
}

namespace {

// The values waiting by key while one of the key is out (setInOrder).
struct WaitingValue {
    Value data;
    Delegate delegate;
    std::string url;
    long tag = 0;
    Value object;
    bool isEncrypt = false;
};
std::map<std::string, std::optional<WaitingValue>>& valuesOut() {
    static std::map<std::string, std::optional<WaitingValue>> out;
    return out;
}

void sendInOrder(const std::string& key, WaitingValue value);

// Hands each answer on, then sends the value that waited meanwhile.
class InOrderAnswer : public pf::NSObject, public AFOperationDelegate, public AFOperationObjectDelegate {
    PF_CLASS(InOrderAnswer, pf::NSObject)
public:
    InOrderAnswer(std::string key, Delegate delegate) : key_(std::move(key)), delegate_(std::move(delegate)) {}
    void afOperation(HTTPRequestOperation& op, const std::string& data, long tag) override {
        if (auto* d = dynamic_cast<AFOperationDelegate*>(delegate_.get())) d->afOperation(op, data, tag);
    }
    void afOperationAndObject(HTTPRequestOperation& op, const std::string& data, long tag,
                              const Value& object) override {
        if (auto* d = dynamic_cast<AFOperationObjectDelegate*>(delegate_.get()))
            d->afOperationAndObject(op, data, tag, object);
        auto it = valuesOut().find(key_);
        if (it == valuesOut().end()) return;
        std::optional<WaitingValue> next = std::move(it->second);
        valuesOut().erase(it);
        if (next) sendInOrder(key_, std::move(*next));
    }

private:
    std::string key_;
    Delegate delegate_;
};

void sendInOrder(const std::string& key, WaitingValue value) {
    valuesOut()[key] = std::nullopt;
    send(value.data, std::make_shared<InOrderAnswer>(key, value.delegate), value.url, AllMethod::POST, value.tag,
         value.object, value.isEncrypt, kMain, false);
}

}  // namespace

void AllMethod::setInOrder(const std::string& key, const Value& data, const Delegate& delegate, const std::string& url,
                           long tag, const Value& object, bool isEncrypt) {
    WaitingValue value{data, delegate, url, tag, object, isEncrypt};
    if (auto it = valuesOut().find(key); it != valuesOut().end()) {
        it->second = std::move(value);
        return;
    }
    sendInOrder(key, std::move(value));
}

void AllMethod::dropWaitingValue(const std::string& key) {
    if (auto it = valuesOut().find(key); it != valuesOut().end()) it->second.reset();
}

namespace {
// The key of a cart line's counts sent in order.
std::string cartLineKey(const Value& medicineId) { return "cart.buyAmount:" + medicineId.description(); }
}  // namespace

void AllMethod::setCartLineCount(const Value& medicineId, const Value& lineId, long count, const Delegate& delegate,
                                 long tag) {
    Value body = Value::array({Value::dict({{"id", lineId}, {"buyAmount", count}})});
    setInOrder(cartLineKey(medicineId), body, delegate,
               pf::format("%@/cart/updateBuyAmount/%@", restBase(), medicineId), tag, medicineId, true);
}

void AllMethod::dropWaitingCartLineCount(const Value& medicineId) { dropWaitingValue(cartLineKey(medicineId)); }

void AllMethod::postDataIsEncrypt(const Value& data, const Delegate& delegate, const std::string& url, long requestType,
                                  long tag, bool isEncrypt) {
    send(data, delegate, url, requestType, tag, Value(), isEncrypt, kMainWithoutObject);
}

void AllMethod::postDataAndObject(const Value& data, const Delegate& delegate, const std::string& url, long requestType,
                                  long tag, const Value& object) {
    send(data, delegate, url, requestType, tag, object, false, kZorvApi);
}

void AllMethod::followUpPostData(const Value& data, const Delegate& delegate, const std::string& url, long requestType,
                                 long tag) {
    send(data, delegate, url, requestType, tag, Value(), false, kZorvApi);
}

void AllMethod::sendPlainJSON(const std::optional<std::string>& body, const Delegate& delegate, const std::string& url,
                              long requestType, long tag) {
    auto manager = roadClient();
    auto responses = pf::HTTPResponseSerializer::serializer();
    responses->setAcceptableContentTypes(std::set<std::string>{"application/json", "text/plain"});
    manager->setResponseSerializer(responses);
    auto part = OneTap::join();
    const bool get = requestType == AllMethod::GET;
    const bool changes = requestChangesServer(get ? "GET" : "POST", url);
    auto deliver = [delegate, tag, part, hold = holdWhileOut(changes)](HTTPRequestOperation& op) {
        changeAnswered(hold);
        OneTap::answer(part, [&] {
            callForms(delegate, op, answerText(op, false), tag, Value(), true, false, FormOrder::ShortThenLong);
        });
    };
    pf::NSURLRequest request(url);
    request.setTimeoutInterval(kTimeout);
    if (get) {
        request.setValue("application/json", "Accept");
    } else {
        request.setHTTPMethod("POST");
        request.setValue("application/json;charset=UTF-8", "Content-Type");
        if (body) request.setHTTPBody(*body);
    }
    if (changes) request.setChangesServer(true);
    manager->operationQueue().addOperation(manager->HTTPRequestOperationWithRequest(
        request, [deliver](HTTPRequestOperation& op, const Value&) { deliver(op); },
        [deliver](HTTPRequestOperation& op, const pf::NSError&) { deliver(op); }));
}

void AllMethod::postSingleFile(const pf::Bytes& data, const Delegate& delegate, long tag, const Value& object,
                               const std::string& businessType) {
    bool voice = tag == kVoiceUploadTag;
    std::string fileName = uploadFileName(voice ? "mp3" : "png");
    std::string mimeType = voice ? "audio/mpeg" : "image/png";

    Value businessId, handedBack;
    if (object.isString()) {
        businessId = handedBack = object;
    } else if (object.isDict()) {
        businessId = object["businessId"];
        handedBack = object["message"];
    } else {
        businessId = ret32bitString();
        handedBack = object;
    }
    std::string url =
        pf::format("%@/attachment/upload?businessType=%@&businessId=%@", restBase(), businessType, businessId);

    auto manager = roadClient();
    manager->setRequestSerializer(pf::JSONRequestSerializer::serializer());
    manager->setResponseSerializer(pf::JSONResponseSerializer::serializer());
    pf::HTTPRequestSerializer& headers = *manager->requestSerializer();
    headers.setValue("multipart/form-data", "Content-Type");
    headers.setValue(displayName(), "uuid");
    headers.setValue(shortVersion(), "version");
    if (!businessId.isNil()) headers.setValue(businessId.description(), "businessId");

    // The progress overlay shows the fraction sent; once the answer is in,
    // it goes, unless something else has taken its place meanwhile.
    auto shown = std::make_shared<std::optional<pf::ProgressHUDState>>();
    auto deliver = [delegate, tag, handedBack, shown, part = OneTap::join(),
                    hold = holdWhileOut(requestChangesServer("POST", url))](HTTPRequestOperation& op) {
        changeAnswered(hold);
        OneTap::answer(part, [&] {
            if (*shown && pf::ProgressHUD::state() == **shown) pf::ProgressHUD::dismiss();
            callForms(delegate, op, answerText(op, false), tag, handedBack, true, true, FormOrder::LongThenShort);
        });
    };
    auto op = manager->POSTConstructingBodyWithBlock(
        url, Value(),
        [&](pf::MultipartFormData& form) { form.appendPartWithFileData(data, "upload", fileName, mimeType); },
        [deliver](HTTPRequestOperation& op, const Value&) { deliver(op); },
        [deliver](HTTPRequestOperation& op, const pf::NSError&) { deliver(op); });
    op->setUploadProgressBlock([shown](std::int64_t, std::int64_t sent, std::int64_t expected) {
        if (expected <= 0) return;
        double fraction = static_cast<double>(sent) / static_cast<double>(expected);
        pf::ProgressHUD::showProgress(fraction, pf::format("%.0f%%", fraction * 100));
        *shown = pf::ProgressHUD::state();
    });
}

void AllMethod::postFile(const pf::Bytes& data, const Value& para, const Delegate& delegate, const std::string& url,
                         long tag, long index) {
    std::string extension = "png", mimeType = "image/png";
    if (tag == kVoiceUploadTag) extension = "mp3", mimeType = "audio/mpeg";
    if (tag == kVideoUploadTag) extension = "MOV", mimeType = "video/quicktime";
    std::string fileName = uploadFileName(extension);

    auto manager = roadClient();
    manager->setRequestSerializer(pf::JSONRequestSerializer::serializer());
    pf::HTTPRequestSerializer& headers = *manager->requestSerializer();
    headers.setValue("file", "Content-Type");
    headers.setValue(displayName(), "uuid");
    headers.setValue(shortVersion(), "version");

    auto deliver = [delegate, tag, index, part = OneTap::join(),
                    hold = holdWhileOut(requestChangesServer("POST", url))](HTTPRequestOperation& op) {
        changeAnswered(hold);
        OneTap::answer(part, [&] {
            if (auto* d = dynamic_cast<AFOperationIndexDelegate*>(delegate.get()))
                d->afOperationAndIndex(op, answerText(op, false), tag, index);
        });
    };
    manager->POSTConstructingBodyWithBlock(
        url, para,
        [&](pf::MultipartFormData& form) { form.appendPartWithFileData(data, "upload", fileName, mimeType); },
        [deliver](HTTPRequestOperation& op, const Value&) { deliver(op); },
        [deliver](HTTPRequestOperation& op, const pf::NSError&) { deliver(op); });
}

pf::NSURLRequest AllMethod::postRequestWithURL(const std::string& url, const std::optional<std::string>& postBody) {
    pf::NSURLRequest request(url);
    request.setHTTPMethod("POST");
    request.setTimeoutInterval(kTimeout);
    request.setValue("application/json", "Content-Type");
    request.setValue("4", "duvededkey");
    if (postBody) {
        request.setValue(pf::format("%lu", postBody->size()), "Content-Length");
        request.setHTTPBody(*postBody);
    }
    return request;
}

std::string AllMethod::ret32bitString() {
    std::string out;
    for (int i = 0; i < 32; ++i) out += static_cast<char>('A' + pf::randomUniform(26));
    return out;
}

std::string AllMethod::getHostUrlWithSuffix(const std::optional<std::string>& suffix) {
    static const char* keys[] = {"server.localTest", "server.staging1", "server.staging2", "server.product",
                                 "server.localDev"};
    auto address = [](const char* key) { return pf::Settings::shared().string(key); };
    if (suffix == "all") {
        std::vector<std::string> all;
        for (const char* key : keys) all.push_back(address(key));
        return pf::componentsJoinedByString(all, ",");
    }
    std::int64_t host = pf::NSUserDefaults::standardUserDefaults().integerForKey("host");
    std::string server = host >= 0 && host < 5 ? address(keys[host]) : "";
    if (suffix && !suffix->empty()) return pf::format("%@/%@", server, *suffix);
    return server;
}

}  // namespace qv
