/*
 * Builds a multipart/form-data body as one growing string. The public append methods compose the
 * Content-Disposition parameters and pass them to appendPart, which writes delimiter, headers and
 * data. contentType() and body() use the same boundary, so both must come from the same object.
 */
#include "platform/net/MultipartFormData.h"

#include "platform/foundation/Crypto.h"

namespace pf {

namespace {
// A name or file name inside a quoted header parameter: quotes escaped and
// line breaks dropped, so that no part can forge another header.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += "%22";
        else if (c != '\r' && c != '\n') out += c;
    }
    return out + "\"";
}

std::string hex(const Bytes& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The high four bits come first: 0x3F gives "3F".
    for (auto x : b) {
        out += digits[x >> 4];
        out += digits[x & 15];
    }
    return out;
}
}  // namespace

// Eight random bytes give 16 hexadecimal digits after the prefix.
MultipartFormData::MultipartFormData() : boundary_("Boundary+" + hex(randomBytes(8))) {}

void MultipartFormData::appendPart(std::string_view disposition, std::string_view mimeType, std::string_view data) {
    parts_ += "--" + boundary_ + "\r\n";
    parts_ += "Content-Disposition: form-data; ";
    parts_ += disposition;
    parts_ += "\r\n";
    if (!mimeType.empty()) {
        parts_ += "Content-Type: ";
        // Line breaks are dropped here too, so the type stays on one header line.
        for (char c : mimeType)
            if (c != '\r' && c != '\n') parts_ += c;
        parts_ += "\r\n";
    }
    // The blank line ends the part's headers; the data after it is copied byte for byte, without
    // escaping.
    parts_ += "\r\n";
    parts_ += data;
    parts_ += "\r\n";
}

void MultipartFormData::appendPartWithFileData(std::string_view data, std::string_view name, std::string_view fileName,
                                               std::string_view mimeType) {
    appendPart("name=" + quoted(name) + "; filename=" + quoted(fileName), mimeType, data);
}

void MultipartFormData::appendPartWithFileData(const Bytes& data, std::string_view name, std::string_view fileName,
                                               std::string_view mimeType) {
    appendPartWithFileData(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), name, fileName,
                           mimeType);
}

void MultipartFormData::appendPartWithFormData(std::string_view data, std::string_view name) {
    appendPart("name=" + quoted(name), {}, data);
}

std::string MultipartFormData::contentType() const { return "multipart/form-data; boundary=" + boundary_; }

// The closing delimiter goes into the returned copy, not into parts_, so parts can still be
// appended after a call.
std::string MultipartFormData::body() const { return parts_ + "--" + boundary_ + "--\r\n"; }

}  // namespace pf
