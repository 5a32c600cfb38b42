// One square item of the attachment grid: a picture (or a voice recording
// with its play button), its delete badge, and a tap that opens the picture
// pager.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/UIImageView.h"

namespace qv {

class CNImageCollectionItem : public pf::UIImageView {
    PF_CLASS(CNImageCollectionItem, pf::UIImageView)
public:
    using Block = std::function<void(std::int32_t index)>;

    // User interaction on, aspect-fit, and a one-tap recogniser (tapAct).
    static std::shared_ptr<CNImageCollectionItem> itemWithFrame(const pf::CGRect& frame);

    std::int32_t index() const { return index_; }
    void setIndex(std::int32_t index) { index_ = index; }
    void setBlock(Block block) { block_ = std::move(block); }

    void tapAct();

    explicit CNImageCollectionItem(const pf::CGRect& frame) : UIImageView(frame) {}

private:
    std::int32_t index_ = 0;
    Block block_;
};

}  // namespace qv
