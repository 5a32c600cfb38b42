/*
 * Records pay calls in the journal and carries a payment out to the WeChat face and back as a URL.
 * registerApp comes first: without an identifier sendReq answers false and handleOpenURL accepts
 * no URL. The shared state sits behind one mutex, held only for short reads and writes and not
 * while the journal or the delegate is called.
 */
#include "platform/sdk/WeChatSDK.h"

#include <mutex>

#include "platform/device/CallJournal.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedState.h"
#include "platform/sdk/ReturnURL.h"
#include "platform/sdk/WeChatFace.h"

namespace pf {

namespace {

constexpr const char* kWeChatComponent = "WeChatSDK";

struct State {
    std::mutex mutex;
    std::string appId;
    std::string description;
    bool sendSucceeds = true;
};

State& state() {
    // Made once and not freed, so the pointer held by the registered reset stays valid.
    static State* s = [] {
        auto* made = new State;
        SharedState::registerReset([made] {
            std::lock_guard lock(made->mutex);
            made->appId.clear();
            made->description.clear();
            made->sendSucceeds = true;
        });
        return made;
    }();
    return *s;
}

}  // namespace

bool WeChatSDK::registerApp(const std::string& appId, const std::string& description) {
    {
        std::lock_guard lock(state().mutex);
        state().appId = appId;
        state().description = description;
    }
    CallJournal::shared().record(kWeChatComponent, "registerApp",
                                 Value::dict({{"appId", Value(appId)}, {"description", Value(description)}}));
    return !appId.empty();
}

bool WeChatSDK::handleOpenURL(const std::string& url, WeChatSDKDelegate* delegate) {
    CallJournal::shared().record(kWeChatComponent, "handleOpenURL",
                                 Value::dict({{"url", Value(url)}, {"delegate", Value(delegate != nullptr)}}));
    ReturnURL parts = ReturnURL::parse(url);
    // The empty check matters when nothing is registered: a URL without a scheme would otherwise
    // equal the empty identifier.
    if (parts.scheme.empty() || parts.scheme != registeredAppId()) return false;
    if (!delegate) return true;

    const Value* ret = parts.query.find("ret");
    // A URL without "ret" counts as the common error, -1, not as success.
    int code = ret ? ret->intValue() : WeChatErrCommon;
    if (parts.host == "pay") {
        // The response lives on the stack, so the delegate must copy what it wants to keep after
        // onResp returns.
        WeChatPayResp resp;
        resp.errCode = code;
        if (const Value* key = parts.query.find("returnKey")) resp.returnKey = key->str();
        delegate->onResp(resp);
    } else {
        WeChatBaseResp resp;
        resp.errCode = code;
        delegate->onResp(resp);
    }
    return true;
}

bool WeChatSDK::sendReq(const WeChatPayReq& req) {
    bool ok;
    {
        std::lock_guard lock(state().mutex);
        ok = !state().appId.empty() && state().sendSucceeds;
    }
    CallJournal::shared().record(kWeChatComponent, "sendReq",
                                 Value::dict({{"appId", Value(req.appId)},
                                              {"partnerId", Value(req.partnerId)},
                                              {"prepayId", Value(req.prepayId)},
                                              {"package", Value(req.package)},
                                              {"nonceStr", Value(req.nonceStr)},
                                              {"timeStamp", Value(req.timeStamp)},
                                              {"sign", Value(req.sign)},
                                              {"sent", Value(ok)}}));
    // Posted so that the face is shown from the main loop, whichever thread sent the request. The
    // request is captured by value, since the caller's may be gone by then.
    if (ok && WeChatFace::isEnabled()) RunLoop::main().post([req] { WeChatFace::show(req); });
    return ok;
}

std::string WeChatSDK::registeredAppId() {
    std::lock_guard lock(state().mutex);
    return state().appId;
}

std::string WeChatSDK::payReturnURL(int errCode) {
    return format("%@://pay/?returnKey=&ret=%d", registeredAppId(), errCode);
}

void WeChatSDK::setSendSucceeds(bool succeeds) {
    std::lock_guard lock(state().mutex);
    state().sendSucceeds = succeeds;
}

}  // namespace pf
