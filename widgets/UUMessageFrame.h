// The layout of one chat row: time label, avatar, name and bubble, the row
// height and the row's "sending" indicator, computed once when the message
// is set (showTime must be set before). A message that could not be sent
// keeps its bubble and carries a failure mark beside it (failF) instead of
// the indicator; one whose sending ended without a word of the server (it
// may have arrived or not) carries the mark "?" there until it is known.
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "widgets/UUMessage.h"

namespace qv {

class UUMessageFrame : public pf::NSObject {
    PF_CLASS(UUMessageFrame, pf::NSObject)
public:
    const std::shared_ptr<UUMessage>& message() const { return message_; }
    void setMessage(std::shared_ptr<UUMessage> message);
    bool showTime() const { return showTime_; }
    void setShowTime(bool show) { showTime_ = show; }

    pf::CGRect timeF() const { return timeF_; }
    pf::CGRect iconF() const { return iconF_; }
    pf::CGRect nameF() const { return nameF_; }
    pf::CGRect contentF() const { return contentF_; }
    pf::CGFloat cellHeight() const { return cellHeight_; }
    const std::shared_ptr<pf::UIActivityIndicatorView>& actSend() const { return actSend_; }
    bool sendFailed() const { return sendFailed_; }
    // Stops the sending indicator; the row shows the failure mark.
    void markSendFailed();
    bool outcomeUnknown() const { return outcomeUnknown_; }
    // Stops the sending indicator; the row shows the not-known mark.
    void markOutcomeUnknown();
    pf::CGRect failF() const { return failF_; }

private:
    std::shared_ptr<UUMessage> message_;
    bool showTime_ = false;
    bool sendFailed_ = false, outcomeUnknown_ = false;
    pf::CGRect timeF_, iconF_, nameF_, contentF_, failF_;
    pf::CGFloat cellHeight_ = 0;
    std::shared_ptr<pf::UIActivityIndicatorView> actSend_;
};

}  // namespace qv
