// The general pasteboard: what a person copied, for pasting elsewhere.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"

namespace pf {

class UIPasteboard : public NSObject {
    PF_CLASS(UIPasteboard, NSObject)
public:
    static std::shared_ptr<UIPasteboard> generalPasteboard();

    // The text on the pasteboard; none when it holds none.
    const std::optional<std::string>& string() const { return string_; }
    void setString(std::optional<std::string> s) {
        string_ = std::move(s);
        ++changeCount_;
    }
    // How often the content changed (as the phone counts it).
    std::int64_t changeCount() const { return changeCount_; }

private:
    std::optional<std::string> string_;
    std::int64_t changeCount_ = 0;
};

}  // namespace pf
