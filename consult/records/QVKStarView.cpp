/*
 * Keeps a score in two forms, the selected stars and a level string, with a caption looked up from
 * the level. A tap goes through showStar, which sets the stars, then the level and caption, then
 * calls the block. The captions must be supplied before a level is set, as supplying them does not
 * redraw the label.
 */
#include "consult/records/QVKStarView.h"

#include "core/Look.h"
#include "platform/foundation/Format.h"

namespace qv {

QVKStarView::QVKStarView(const pf::CGRect& frame) : pf::UIView(frame) {
    // Five stars of 36 points make 180, centred: a 300-point frame puts them at 60, 96, 132, 168
    // and 204.
    const pf::CGFloat x0 = (frame.size.width - 180) / 2;
    for (long i = 0; i < 5; ++i) {
        auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        button->setFrame(pf::CGRectMake(x0 + 36 * i, 0, 36, 36));
        button->setImage(pf::UIImage::imageNamed("Star_icon_unselect"), pf::UIControlStateNormal);
        button->setAccessibilityLabel(std::to_string(i + 1) + "星");
        button->setImage(pf::UIImage::imageNamed("Star_icon_select"), pf::UIControlStateSelected);
        button->setTag(1001 + i);
        button->setSelected(i == 0);
        long tag = 1001 + i;
        // The buttons live in the row: the row outlives their actions.
        button->addTarget(pf::action(*this, "buttonAction:", [this, tag](const auto&) { buttonAction(tag); }),
                          pf::UIControlEventTouchUpInside);
        stars_[i] = button;
        addSubview(button);
    }
    levelLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake((frame.size.width - 80) / 2, 46, 80, 15));
    levelLabel_->setTag(1020);
    levelLabel_->setFont(pf::UIFont::systemFontOfSize(12));
    levelLabel_->setTextColor(grey(140));
    levelLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    // Written directly because the caption list is still empty here; it goes with the starting
    // level of 1.
    levelLabel_->setText("没有帮助");
    addSubview(levelLabel_);
}

std::shared_ptr<pf::UIButton> QVKStarView::star(long n) const { return n >= 1 && n <= 5 ? stars_[n - 1] : nullptr; }

void QVKStarView::setLevel(const std::string& level) {
    level_ = level;
    // Text that is no number parses as 0 and blanks the caption, though the string is still
    // stored. Stars and block are left alone.
    long n = std::atol(level.c_str());
    levelLabel_->setText(n >= 1 && static_cast<std::size_t>(n) <= dataList_.size() ? dataList_[n - 1] : "");
}

void QVKStarView::showStar(long n) {
    // Out of range leaves everything unchanged, and the block is not called.
    if (n < 1 || n > 5) return;
    for (long i = 1; i <= 5; ++i) stars_[i - 1]->setSelected(i <= n);
    setLevel(pf::format("%ld", n));
    if (block_) block_(level_);
}

void QVKStarView::clearStars() {
    // The level and its caption stay as they were, and the block is not told.
    for (const auto& s : stars_) s->setSelected(false);
}

}  // namespace qv
