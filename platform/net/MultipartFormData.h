// The body of a multipart/form-data request, built part by part.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace pf {

class MultipartFormData {
public:
    MultipartFormData();  // with a fresh random boundary
    explicit MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {}

    // A file part: Content-Disposition with name and filename, Content-Type.
    void appendPartWithFileData(std::string_view data, std::string_view name, std::string_view fileName,
                                std::string_view mimeType);
    void appendPartWithFileData(const Bytes& data, std::string_view name, std::string_view fileName,
                                std::string_view mimeType);
    // A plain field.
    void appendPartWithFormData(std::string_view data, std::string_view name);

    const std::string& boundary() const { return boundary_; }
    // "multipart/form-data; boundary=..."
    std::string contentType() const;
    // The whole body, closing delimiter included.
    std::string body() const;

private:
    void appendPart(std::string_view disposition, std::string_view mimeType, std::string_view data);

    std::string boundary_;
    std::string parts_;
};

}  // namespace pf
