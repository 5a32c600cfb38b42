/*
 * Hands out identifiers for sound files and turns each request to play, vibrate or dispose into a
 * journal entry. Creation checks the file and stores its bare name under a new identifier; playing
 * looks the name up for the entry, and disposal forgets it. The table is shared by all callers and
 * guarded by its mutex, which is released before the journal is called.
 */
#include "platform/media/AudioServices.h"

#include <map>
#include <mutex>

#include "platform/device/CallJournal.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"

namespace pf {

namespace {

constexpr const char* kComponent = "SystemSound";

struct Sounds {
    std::mutex mutex;
    // The first identifier handed out is one above kSystemSoundID_Vibrate (4095), so no created
    // sound can be taken for the vibration.
    SystemSoundID next = 4096;  // below is the system's own range
    std::map<SystemSoundID, std::string> files;
};

Sounds& sounds() {
    // Allocated and not deleted, so the table can still be used while other statics are being
    // destroyed at exit.
    static auto* s = new Sounds;
    return *s;
}

std::string lastComponent(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool looksLikeSound(const std::string& path) {
    auto data = readFile(path);
    // The length test comes first, so a missing or very short file is refused before its tag is
    // compared.
    if (!data || data->size() < 12) return false;
    return data->compare(0, 4, "RIFF") == 0 || data->compare(0, 4, "caff") == 0;
}

}  // namespace

int AudioServicesCreateSystemSoundID(const std::string& path, SystemSoundID* outID) {
    if (!outID || !looksLikeSound(path)) {
        CallJournal::shared().record(kComponent, "create",
                                     Value::dict({{"file", Value(lastComponent(path))}, {"result", Value(-1)}}));
        return -1;
    }
    SystemSoundID id;
    {
        auto& s = sounds();
        std::lock_guard lock(s.mutex);
        // The counter only moves forward: an identifier given back by disposal is not handed out
        // again by it.
        id = s.next++;
        s.files[id] = lastComponent(path);
    }
    *outID = id;
    CallJournal::shared().record(kComponent, "create",
                                 Value::dict({{"file", Value(lastComponent(path))},
                                              {"soundID", Value(static_cast<std::int64_t>(id))},
                                              {"result", Value(0)}}));
    return 0;
}

void AudioServicesPlaySystemSound(SystemSoundID soundID) {
    std::string file;
    {
        auto& s = sounds();
        std::lock_guard lock(s.mutex);
        // The name is copied while the lock is held, since a disposal could erase the entry
        // afterwards. An unknown identifier is still journalled as played, with an empty name.
        if (auto it = s.files.find(soundID); it != s.files.end()) file = it->second;
    }
    if (soundID == kSystemSoundID_Vibrate) {
        CallJournal::shared().record(kComponent, "vibrate", Value::dict({{"soundID", Value(4095)}}));
        return;
    }
    CallJournal::shared().record(
        kComponent, "play",
        Value::dict({{"soundID", Value(static_cast<std::int64_t>(soundID))}, {"file", Value(file)}}));
}

int AudioServicesDisposeSystemSoundID(SystemSoundID soundID) {
    bool known;
    {
        auto& s = sounds();
        std::lock_guard lock(s.mutex);
        // erase returns how many entries went, so a second disposal of the same identifier gives
        // -1. The journal entry is written either way.
        known = s.files.erase(soundID) > 0;
    }
    CallJournal::shared().record(kComponent, "dispose",
                                 Value::dict({{"soundID", Value(static_cast<std::int64_t>(soundID))}}));
    return known ? 0 : -1;
}

}  // namespace pf
