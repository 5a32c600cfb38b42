// Stand-in of the WeChat library: registration of the application
// identifier, payment requests handed to the WeChat application, and the URL
// through which that application returns, turned into a response for the
// delegate. Every call is recorded in the CallJournal ("WeChatSDK").
//
// The WeChat application returns from a payment with
//   "<application identifier>://pay/?returnKey=&ret=<error code>"
// (payReturnURL makes one); any other host gives a plain response. A pay
// request that goes out shows the WeChat application's face when it is on
// (WeChatFace.h).
#pragma once

#include <string>

#include "platform/sdk/WeChatMessages.h"

namespace pf {

class WeChatSDK {
public:
    static bool registerApp(const std::string& appId, const std::string& description);
    // Answers whether the URL came from the WeChat application for the
    // registered identifier; if so, its response has reached the delegate.
    static bool handleOpenURL(const std::string& url, WeChatSDKDelegate* delegate);
    // False when no identifier is registered or the WeChat application
    // cannot be reached (setSendSucceeds(false)).
    static bool sendReq(const WeChatPayReq& req);

    // Test and simulator side.
    static std::string registeredAppId();
    static std::string payReturnURL(int errCode);
    static void setSendSucceeds(bool succeeds);
};

}  // namespace pf
