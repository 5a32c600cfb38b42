// What a chat row tells its conversation screen.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImage.h"

namespace qv {

class UUMessageCell;

class UUMessageCellDelegate {
public:
    virtual ~UUMessageCellDelegate() = default;
    // The avatar was tapped.
    virtual void headImageDidClick(UUMessageCell& cell, const std::string& userId) {}
    virtual void cellContentDidClick(UUMessageCell& cell, const std::shared_ptr<pf::UIImage>& image) {}
};

}  // namespace qv
