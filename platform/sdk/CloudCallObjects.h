// The cloud-communication library's own objects, as its reports hand them
// to the application: an error object made from a code, instant messages
// with their bodies, group notices and the call object of call events.
// They are objects (passed by reference), so that a notification can carry
// them and a receiver can change them in place.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"

namespace pf {

class CloudCallErrorObject : public NSObject {
    PF_CLASS(CloudCallErrorObject, NSObject)
public:
    static std::shared_ptr<CloudCallErrorObject> errorWithCode(int code, std::string description = {}) {
        auto e = std::make_shared<CloudCallErrorObject>();
        e->errorCode = code;
        e->errorDescription = std::move(description);
        return e;
    }
    int errorCode = 200;
    std::string errorDescription;
};

// Body types: 1 text; 2 and above carry a file.
enum CloudCallMessageBodyType {
    CloudCallMessageBodyText = 1,
    CloudCallMessageBodyFile = 2,
    CloudCallMessageBodyVoice = 3,
    CloudCallMessageBodyImage = 4
};

class CloudCallMessageBody : public NSObject {
    PF_CLASS(CloudCallMessageBody, NSObject)
public:
    int messageBodyType = CloudCallMessageBodyText;
};

class CloudCallTextBody : public CloudCallMessageBody {
    PF_CLASS(CloudCallTextBody, CloudCallMessageBody)
public:
    explicit CloudCallTextBody(std::string t = {}) : text(std::move(t)) {}
    std::string text;
};

class CloudCallFileBody : public CloudCallMessageBody {
    PF_CLASS(CloudCallFileBody, CloudCallMessageBody)
public:
    explicit CloudCallFileBody(int type = CloudCallMessageBodyFile, std::string remote = {})
        : remotePath(std::move(remote)) {
        messageBodyType = type;
    }
    std::string remotePath;
    std::string displayName;
};

class CloudCallMessage : public NSObject {
    PF_CLASS(CloudCallMessage, NSObject)
public:
    std::string messageId;
    std::string from;
    std::string to;
    std::string sessionId;
    // Milliseconds since 1970 as text; none when the message carries none.
    std::optional<std::string> timestamp;
    std::shared_ptr<CloudCallMessageBody> messageBody;
};

class CloudCallGroupNotice : public NSObject {
    PF_CLASS(CloudCallGroupNotice, NSObject)
public:
    std::string groupId;
    std::string sender;
    std::string dateCreated;
};

// Call status codes of the call object.
enum CloudCallStatus : unsigned {
    CloudCallStatusCalling = 0,
    CloudCallStatusAlerting = 1,
    CloudCallStatusFailed = 2,
    CloudCallStatusAnswered = 4,
    CloudCallStatusPaused = 6,
    CloudCallStatusPausedByRemote = 7,
    CloudCallStatusResumed = 8,
    CloudCallStatusResumedByRemote = 9,
    CloudCallStatusTransfered = 10,
    CloudCallStatusReleased = 11,
};

class CloudCallVoIPCall : public NSObject {
    PF_CLASS(CloudCallVoIPCall, NSObject)
public:
    static std::shared_ptr<CloudCallVoIPCall> make(std::string callID, unsigned status, int reason = 0) {
        auto c = std::make_shared<CloudCallVoIPCall>();
        c->callID = std::move(callID);
        c->callStatus = status;
        c->reason = reason;
        return c;
    }
    std::string callID;
    unsigned callStatus = CloudCallStatusCalling;
    int reason = 0;
};

}  // namespace pf
