// The thread of a picture-and-text or free-clinic consultation "咨询详情":
// the doctor strip with the price, the chat, and a bottom button over the
// input bar that leads to buying further questions ("继续缴费" when none are
// left, "缴费" while the order awaits payment); a free clinic (a cost of
// value 0) refuses with "义诊不允许继续缴费".
#pragma once

#include <memory>
#include <string>

#include "consult/records/ReplyThreadController.h"
#include "core/KeyedProperties.h"

namespace qv {

class QVKClinicPicturesViewController : public KeyedProperties<QVKClinicPicturesViewController, ReplyThreadController> {
    PF_CLASS(QVKClinicPicturesViewController, ReplyThreadController)
public:
    // Set by name: orderNo, service_cost, evalute_status, statusDesc.
    static const PropertyTable<QVKClinicPicturesViewController>& propertyTable();
    void setService_cost(std::string v) { serviceCost_ = std::move(v); }
    const std::string& service_cost() const { return serviceCost_; }

    void viewWillAppear(bool animated) override;
    void bottomAction();

protected:
    RecordKeys recordKeys() const override { return {"replyContent", "attachmentUrl", "replyFrom", "replyDateStr"}; }
    std::string threadAddress() const override;
    std::string replyAddress() const override;
    pf::Value replyBody(const std::string& content, const std::string& attachmentUrl) const override;
    void storeThreadAnswer(const pf::Value& data, const pf::Value& first) override;
    std::string stripMarkup() const override;
    std::string stripPrice() const override { return serviceCost_; }
    void buildStripRight(pf::UIView& strip) override;
    void threadRebuilt() override;
    void buildBottom() override;
    bool alertsFailedAttachments() const override { return false; }

private:
    std::string serviceCost_;
    std::shared_ptr<pf::UIButton> bottomView_;
};

}  // namespace qv
