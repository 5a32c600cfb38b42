// The thread of a quick question "咨询详情": as the consultation thread, with
// the quick question's record keys and requests, no price and no bottom
// button (the input bar is always usable).
#pragma once

#include <string>

#include "consult/records/ReplyThreadController.h"
#include "core/KeyedProperties.h"

namespace qv {

class QVKAdviceDetailViewController : public KeyedProperties<QVKAdviceDetailViewController, ReplyThreadController> {
    PF_CLASS(QVKAdviceDetailViewController, ReplyThreadController)
public:
    // Set by name: orderNo, evalute_status, statusDesc.
    static const PropertyTable<QVKAdviceDetailViewController>& propertyTable();

protected:
    RecordKeys recordKeys() const override { return {"reply_content", "attachment_url", "reply_from", "reply_date"}; }
    std::string threadAddress() const override;
    std::string replyAddress() const override;
    pf::Value replyBody(const std::string& content, const std::string& attachmentUrl) const override;
    void storeThreadAnswer(const pf::Value& data, const pf::Value& first) override;
    std::string stripMarkup() const override;
    std::string stripPrice() const override { return ""; }
    void buildStripRight(pf::UIView& strip) override;
    bool alertsFailedAttachments() const override { return true; }
};

}  // namespace qv
