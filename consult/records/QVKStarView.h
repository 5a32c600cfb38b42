// The rating's star row: five stars (the first chosen when made) and the
// level text under them; each tap chooses stars 1 to n and tells the block.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKStarView : public pf::UIView {
    PF_CLASS(QVKStarView, pf::UIView)
public:
    // initWithFrame:
    explicit QVKStarView(const pf::CGRect& frame);

    const std::string& level() const { return level_; }
    // Stores the level and shows its text (none for a level outside 1 to 5).
    void setLevel(const std::string& level);
    void setDataList(std::vector<std::string> list) { dataList_ = std::move(list); }
    void setEvaluteTagBlock(std::function<void(const std::string&)> block) { block_ = std::move(block); }
    // Stars 1 to n chosen, the others not; the level becomes n.
    void showStar(long n);
    // No star chosen (a stored score that is no star count).
    void clearStars();
    void buttonAction(long tag) { showStar(tag - 1000); }
    std::shared_ptr<pf::UIButton> star(long n) const;

private:
    std::string level_ = "1";
    std::vector<std::string> dataList_;
    std::function<void(const std::string&)> block_;
    std::shared_ptr<pf::UIButton> stars_[5];
    std::shared_ptr<pf::UILabel> levelLabel_;
};

}  // namespace qv
