// A button that carries the dictionary and the index path of the row it
// belongs to, so that one action serves every row.
#pragma once

#include <memory>
#include <optional>

#include "platform/ui/UIKit.h"

namespace qv {

class FIXUIButton : public pf::UIButton {
    PF_CLASS(FIXUIButton, pf::UIButton)
public:
    using UIButton::UIButton;
    static std::shared_ptr<FIXUIButton> buttonWithType(pf::UIButtonType type);

    const pf::Value& dicInfo() const { return dicInfo_; }
    void setDicInfo(pf::Value dic) { dicInfo_ = std::move(dic); }
    const std::optional<pf::NSIndexPath>& indexPath() const { return indexPath_; }
    void setIndexPath(std::optional<pf::NSIndexPath> indexPath) { indexPath_ = std::move(indexPath); }
    // Kept for callers that align the image themselves; does nothing.
    void setImageLeftAlign() {}

private:
    pf::Value dicInfo_;
    std::optional<pf::NSIndexPath> indexPath_;
};

}  // namespace qv
