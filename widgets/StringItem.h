// One run of a title: characters that count as Chinese (three bytes in
// UTF-8), or the others.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"

namespace qv {

class StringItem : public pf::NSObject {
    PF_CLASS(StringItem, pf::NSObject)
public:
    StringItem() = default;
    StringItem(std::string content, bool isChinese) : content_(std::move(content)), isChinese_(isChinese) {}

    const std::string& content() const { return content_; }
    void setContent(std::string c) { content_ = std::move(c); }
    bool isChinese() const { return isChinese_; }
    void setIsChinese(bool on) { isChinese_ = on; }

    // The runs of the title in order, cut wherever the kind changes.
    static std::vector<std::shared_ptr<StringItem>> splitTitle(const std::string& title);
    // Whether the UTF-16 unit at the index counts as Chinese; half of a
    // surrogate pair does not.
    static bool isChinese(const std::string& title, std::size_t index);

private:
    std::string content_;
    bool isChinese_ = false;
};

}  // namespace qv
