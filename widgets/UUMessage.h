// One chat message (text, picture or voice), filled from the chat message
// dictionary that the conversation screens build, with its time text and
// whether a time label shows above it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIImage.h"

namespace qv {

enum UUMessageType : std::int64_t { UUMessageTypeText = 0, UUMessageTypePicture = 1, UUMessageTypeVoice = 2 };
enum UUMessageFrom : std::int64_t { UUMessageFromMe = 0, UUMessageFromOther = 1 };

class UUMessage : public pf::NSObject {
    PF_CLASS(UUMessage, pf::NSObject)
public:
    std::string strIcon, strId, strTime, strName, strContent, strVoiceTime;
    std::shared_ptr<pf::UIImage> picture;
    // MP3 bytes (a message just recorded) or the text of the MP3's address.
    pf::Value voice;
    std::int64_t type = UUMessageTypeText;
    std::int64_t from = UUMessageFromMe;
    std::optional<std::string> strPhotoUrl;
    bool showDateLabel = false;

    void setWithDict(const pf::Value& dict);
    // The display text of a "yyyy-MM-dd HH:mm:ss" time: the relative time
    // within the day, else the day and the clock time ("05.03 下午 02:30",
    // "昨天 晚上 08:05", "2015-12-31 上午 09:00"). A text that is no such time
    // is shown as it is.
    std::string changeTheDateString(std::string_view text) const;
    // Shows the time label for the first message, or when more than 300 s
    // lie between the last label's time and this message's.
    void minuteOffSetStart(const std::optional<std::string>& start, const std::string& end);
};

}  // namespace qv
