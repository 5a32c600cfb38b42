// The requests and responses exchanged with the WeChat library, and the
// delegate that receives the responses.
#pragma once

#include <cstdint>
#include <string>

namespace pf {

// A payment request handed to the WeChat application.
struct WeChatPayReq {
    std::string appId;
    std::string partnerId;
    std::string prepayId;
    std::string package;
    std::string nonceStr;
    std::uint32_t timeStamp = 0;
    std::string sign;
};

// Error codes of a response.
enum WeChatErrCode : int { WeChatSuccess = 0, WeChatErrCommon = -1, WeChatErrUserCancel = -2, WeChatErrSentFail = -3 };

// A response of the WeChat application; a payment's response is a
// WeChatPayResp.
class WeChatBaseResp {
public:
    virtual ~WeChatBaseResp() = default;
    int errCode = WeChatSuccess;
    std::string errStr;
};

class WeChatPayResp : public WeChatBaseResp {
public:
    std::string returnKey;
};

class WeChatSDKDelegate {
public:
    virtual ~WeChatSDKDelegate() = default;
    virtual void onResp(const WeChatBaseResp& resp) = 0;
};

}  // namespace pf
