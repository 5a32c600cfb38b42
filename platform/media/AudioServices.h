// System sounds: a short sound made from a resource file and played by its
// identifier, the vibration alert (kSystemSoundID_Vibrate), and disposal.
// There is no speaker or motor here: every call goes to the CallJournal
// ("SystemSound"), where tests and the simulator see what would be heard.
#pragma once

#include <cstdint>
#include <string>

namespace pf {

using SystemSoundID = std::uint32_t;
inline constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;

// 0 and the new identifier in *outID on success; -1 (and *outID untouched)
// when the file is missing or not a sound file (WAV or CAF).
int AudioServicesCreateSystemSoundID(const std::string& path, SystemSoundID* outID);
void AudioServicesPlaySystemSound(SystemSoundID soundID);
// 0 on success; -1 for an identifier that was never made or already gone.
int AudioServicesDisposeSystemSoundID(SystemSoundID soundID);

}  // namespace pf
