// The conversion every voice recording goes through: the linear PCM of a
// CAF recording (11025 Hz, two channels, 16-bit interleaved, from the data
// chunk at byte 4096 on) into an MP3 file with LAME (default VBR, passes of
// 8192 frames, then the flush, then the info tag). The MP3 buffer is LAME's
// own bound for a pass, so no pass is cut short.
#pragma once

#include <string>

namespace qv {

// The format the recorder writes and the conversion reads.
inline constexpr int kRecordingSampleRate = 11025;
inline constexpr int kRecordingChannels = 2;

// Whether the whole file was converted; on failure a line in the log says
// why, and the MP3 file may hold a part.
bool convertCAFToMP3(const std::string& cafPath, const std::string& mp3Path);

}  // namespace qv
