/*
 * Holds the category and the active flag of one lazily made session and works out the rest on
 * request: the output port follows from the category alone, and the input answer comes from
 * Microphone. The active flag influences neither. A reset registered with SharedState puts both
 * stored values back.
 */
#include "platform/media/AVAudioSession.h"

#include <array>
#include <mutex>
#include <string_view>

#include "platform/foundation/SharedState.h"
#include "platform/media/Microphone.h"

namespace pf {

std::shared_ptr<AVAudioSession> AVAudioSession::sharedInstance() {
    static std::shared_ptr<AVAudioSession> shared = [] {
        auto made = std::make_shared<AVAudioSession>();
        // Registered once, together with the making of the object. The raw pointer stays valid
        // because the static shared_ptr keeps the session.
        SharedState::registerReset([s = made.get()] { s->reset(); });
        return made;
    }();
    return shared;
}

bool AVAudioSession::setCategory(const std::string& category, NSError* error) {
    static constexpr std::array<std::string_view, 6> known = {
        AVAudioSessionCategoryAmbient, AVAudioSessionCategorySoloAmbient,   AVAudioSessionCategoryPlayback,
        AVAudioSessionCategoryRecord,  AVAudioSessionCategoryPlayAndRecord, AVAudioSessionCategoryMultiRoute};
    for (auto name : known) {
        if (name == category) {
            category_ = category;
            return true;
        }
    }
    // A refused name leaves the current category as it was.
    if (error)
        *error = NSError("NSOSStatusErrorDomain", -50, "The operation couldn’t be completed. (OSStatus error -50.)");
    return false;
}

bool AVAudioSession::setActive(bool active, NSError*) {
    active_ = active;
    return true;
}

bool AVAudioSession::isInputAvailable() const { return Microphone::isAvailable(); }

std::string AVAudioSession::currentOutputPort() const {
    return category_ == AVAudioSessionCategoryPlayAndRecord ? AVAudioSessionPortBuiltInReceiver
                                                            : AVAudioSessionPortBuiltInSpeaker;
}

void AVAudioSession::reset() {
    // Keep these equal to the member initialisers, or a reset session would differ from a new one.
    category_ = AVAudioSessionCategorySoloAmbient;
    active_ = false;
}

}  // namespace pf
