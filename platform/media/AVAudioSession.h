// The application's audio session: its category (what the application does
// with sound), whether it is active, whether there is a microphone, and the
// port the sound comes out of. One shared session, main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

namespace pf {

inline constexpr const char* AVAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
inline constexpr const char* AVAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
inline constexpr const char* AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
inline constexpr const char* AVAudioSessionCategoryRecord = "AVAudioSessionCategoryRecord";
inline constexpr const char* AVAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";
inline constexpr const char* AVAudioSessionCategoryMultiRoute = "AVAudioSessionCategoryMultiRoute";

// Output ports of the current route.
inline constexpr const char* AVAudioSessionPortBuiltInSpeaker = "Speaker";
inline constexpr const char* AVAudioSessionPortBuiltInReceiver = "Receiver";

class AVAudioSession : public NSObject {
    PF_CLASS(AVAudioSession, NSObject)
public:
    static std::shared_ptr<AVAudioSession> sharedInstance();

    const std::string& category() const { return category_; }
    // Refuses a name that is not one of the categories above.
    bool setCategory(const std::string& category, NSError* error = nullptr);
    bool isActive() const { return active_; }
    bool setActive(bool active, NSError* error = nullptr);
    // Whether the device has a microphone (see Microphone.h).
    bool isInputAvailable() const;
    // Where sound goes now: the earpiece in play-and-record, the loudspeaker
    // otherwise.
    std::string currentOutputPort() const;

private:
    // Back to the state of a fresh launch; the session's reset (SharedState).
    void reset();

    std::string category_ = AVAudioSessionCategorySoloAmbient;
    bool active_ = false;
};

}  // namespace pf
