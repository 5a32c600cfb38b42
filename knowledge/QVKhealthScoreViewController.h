// "健康分数": the score the questionnaire added up, and the server's risk
// suggestion for the user's answers and personal data. "更多评估" goes back
// to the assessment list, "首页" to the root.
//
// Differs from the phone: the values put into the request's body template
// are escaped as JSON string content (ordinary values are unchanged), so
// that no value can break or add to the body.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKhealthScoreViewController : public pf::UIViewController, public AFOperationObjectDelegate {
    PF_CLASS(QVKhealthScoreViewController, pf::UIViewController)
public:
    void setScore(std::int64_t score) { valueNum_ = score; }
    void setDetailIds(std::string ids) { itemDetailIds_ = std::move(ids); }
    // The body of the risk request, from the user defaults and the ids.
    std::string requestBody() const;
    void getHealthData();
    void assessTap();
    void pushToRegister();
    void dismissView();

    void viewDidLoad() override;

    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void initTotalScore();

    std::int64_t valueNum_ = 0;
    std::string itemDetailIds_;
    pf::Value dic_;
    std::shared_ptr<pf::UILabel> lineH1_;
    std::shared_ptr<pf::UILabel> label2_;
    std::shared_ptr<pf::UILabel> label3_;
    std::shared_ptr<pf::UIButton> moreButton_;
    std::shared_ptr<pf::UIButton> rightButton_;
};

}  // namespace qv
