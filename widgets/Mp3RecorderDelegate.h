// What a voice recorder's owner hears: a recording too short (thrown away),
// the start of the conversion, the MP3 bytes.
#pragma once

#include "platform/foundation/Value.h"

namespace qv {

class Mp3RecorderDelegate {
public:
    virtual ~Mp3RecorderDelegate() = default;
    virtual void failRecord() {}
    virtual void beginConvert() {}
    virtual void endConvertWithData(const pf::Bytes& data) {}
};

}  // namespace qv
