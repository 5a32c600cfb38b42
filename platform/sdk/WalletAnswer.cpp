/*
 * Works out whether a wallet payment went through. of() judges a failed payment request by its
 * HTTP status or, without a response, by the connection error; ask() posts the wallet and fields
 * packed by query() to that wallet's server and reads its one-word state. Both fall back to
 * NotKnown wherever the outcome is not proven, so that NotPaid is kept for refusals, closed trades
 * and requests that did not reach the server.
 */
#include "platform/sdk/WalletAnswer.h"

#include <algorithm>
#include <memory>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/HTTPRequestOperation.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/net/NSURLError.h"

namespace pf {

namespace {
constexpr const char* kNotPaid = "付款未完成，本次未扣款";

// The server's words, when they are one short line of text.
std::string serverWords(const std::string& body, const char* otherwise) {
    // The limit is in bytes, so 120 allows 40 Chinese characters of three bytes each. Refusing '<'
    // keeps an HTML error page from being shown.
    const bool line =
        !body.empty() && body.size() <= 120 && isValidUtf8(body) && std::none_of(body.begin(), body.end(), [](char c) {
            // Without the cast, UTF-8 bytes above 0x7f could be negative and be taken for control
            // characters.
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '<';
        });
    return line ? body : otherwise;
}

// Holds the manager after ask() has returned, while the answer is still awaited; the next request
// replaces it.
std::shared_ptr<HTTPRequestOperationManager> asker;
}  // namespace

WalletAnswer WalletAnswer::of(HTTPRequestOperation& op, const NSError& error) {
    const long status = op.response() ? static_cast<long>(op.response()->statusCode()) : 0;
    if (status == 409) return {PaidBefore, {}};
    if (status == 401) return {WrongPassword, serverWords(op.responseData(), "支付密码错误，请重新输入")};
    if (status == 423) return {Locked, serverWords(op.responseData(), "支付密码已锁定，请稍后再试")};
    // Comes after 401, 409 and 423, which have meanings of their own within this range.
    if (status >= 400 && status < 500) return {NotPaid, kNotPaid};
    if (status == 0) {
        switch (error.code()) {
            // In these cases no connection was made, so nothing can have been charged. A timeout
            // or a lost connection, like a 5xx status, may follow a charge and stays NotKnown.
            case NSURLErrorCannotConnectToHost:
            case NSURLErrorCannotFindHost:
            case NSURLErrorNotConnectedToInternet:
                return {NotPaid, "网络连接出错，本次未扣款"};
            default:
                break;
        }
    }
    return {NotKnown, {}};
}

std::string WalletAnswer::newAttempt() {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // 16 random bytes become 32 hex digits, the high half first: 0xa7 gives "a7".
    for (auto b : randomBytes(16)) {
        out += digits[static_cast<unsigned char>(b) >> 4];
        out += digits[static_cast<unsigned char>(b) & 15];
    }
    return out;
}

Value WalletAnswer::query(const std::string& wallet, const Value& fields) {
    return Value::dict({{"wallet", Value(wallet)}, {"fields", fields}});
}

void WalletAnswer::ask(const Value& query, std::function<void(const WalletAnswer&)> done) {
    // Each wallet's server answers at its own address under its base.
    const std::string wallet = query["wallet"].isString() ? query["wallet"].str() : std::string();
    // An unknown wallet leaves the path null and so the base empty, which ends in NotKnown below
    // without a request.
    const char* path = wallet == "alipay" ? "/alipay/query" : wallet == "wechatPay" ? "/pay/query" : nullptr;
    const std::string base = path ? Settings::shared().string(wallet + ".base") : std::string();
    if (base.empty() || !query["fields"].isDict()) {
        // Posted rather than called directly, so done does not run inside ask().
        dispatchAsyncMain([done] { done({NotKnown, {}}); });
        return;
    }
    asker = HTTPRequestOperationManager::manager();
    asker->setResponseSerializer(HTTPResponseSerializer::serializer());
    asker->POST(
        base + path, query["fields"],
        [done](HTTPRequestOperation& op, const Value&) {
            const std::string& said = op.responseData();
            // The whole body must match; even a trailing line break makes the answer NotKnown.
            if (said == "TRADE_SUCCESS") return done({Paid, {}});
            if (said == "TRADE_CLOSED") return done({NotPaid, kNotPaid});
            done({NotKnown, {}});
        },
        [done](HTTPRequestOperation&, const NSError&) {
            done({NotKnown, {}});
        });
}

}  // namespace pf
