/*
 * Turns one message into the rectangles of its row, working from top to bottom: the time label,
 * then the avatar and name, then the bubble, with each step placed from the one before. A message
 * whose sender is not UUMessageFromMe is laid out from the left edge, one's own bubble from the
 * right. The two mark methods later stop the indicator that setMessage started and leave the
 * rectangles as they are.
 */
#include "widgets/UUMessageFrame.h"

#include <algorithm>

#include "core/Look.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIFont.h"

namespace qv {

using pf::CGRectGetMaxX;
using pf::CGRectGetMaxY;
using pf::CGRectMake;

void UUMessageFrame::setMessage(std::shared_ptr<UUMessage> message) {
    message_ = std::move(message);
    // A null message is stored, but the earlier rectangles and indicator stay.
    if (!message_) return;
    const auto& m = *message_;
    const pf::CGFloat W = screenWidth();

    timeF_ = pf::CGRectZero;
    if (showTime_) {
        pf::CGSize t = pf::TextMetrics::boundingSize(m.strTime, pf::UIFont::systemFontOfSize(11), {300, 100});
        timeF_ = CGRectMake((W - t.width) / 2, 10, t.width + 15, t.height + 10);
    }

    const bool other = m.from != UUMessageFromMe;
    iconF_ = CGRectMake(other ? 10 : W, CGRectGetMaxY(timeF_) + 10, 44, 44);
    nameF_ = CGRectMake(iconF_.origin.x, iconF_.origin.y + 44, 44, 20);

    pf::CGSize content;
    switch (m.type) {
        case UUMessageTypeText: {
            pf::CGSize t = pf::TextMetrics::boundingSize(m.strContent, pf::UIFont::systemFontOfSize(14),
                                                         {180, pf::TextMetrics::kUnlimited});
            content = {t.width, t.height + 30};
            break;
        }
        case UUMessageTypeVoice:
            content = {120, 50};
            break;
        default:
            content = {200, 230};
            break;
    }
    // One's own bubble ends 10 points from the right edge: for W 320 and content 100 wide, x is
    // 170 and the width 140, ending at 310.
    const pf::CGFloat x = other ? CGRectGetMaxX(iconF_) + 10 : W - content.width - 50;
    contentF_ = CGRectMake(x, iconF_.origin.y, content.width + 40, content.height);
    // A voice row without time has its bubble end at 60 and its name at 74, so it is 84 high.
    cellHeight_ = std::max(CGRectGetMaxY(contentF_), CGRectGetMaxY(nameF_)) + 10;

    actSend_ = std::make_shared<pf::UIActivityIndicatorView>(pf::UIActivityIndicatorViewStyle::Gray);
    actSend_->setHidesWhenStopped(true);
    const pf::CGSize s = actSend_->frame().size;
    const pf::CGFloat cx = other ? CGRectGetMaxX(contentF_) + s.width : contentF_.origin.x - s.width;
    actSend_->setCenter({cx, (contentF_.origin.y + cellHeight_) / 2 - s.height / 2});
    actSend_->startAnimating();
    // The failure mark sits where the indicator spins, on the bubble's inner side.
    constexpr pf::CGFloat kMark = 20;
    failF_ = CGRectMake(other ? CGRectGetMaxX(contentF_) + 8 : contentF_.origin.x - 8 - kMark,
                        contentF_.origin.y + (contentF_.size.height - kMark) / 2, kMark, kMark);
}

void UUMessageFrame::markSendFailed() {
    sendFailed_ = true;
    outcomeUnknown_ = false;
    if (actSend_) actSend_->stopAnimating();
}

void UUMessageFrame::markOutcomeUnknown() {
    outcomeUnknown_ = true;
    if (actSend_) actSend_->stopAnimating();
}

}  // namespace qv
