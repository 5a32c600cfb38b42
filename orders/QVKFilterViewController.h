// The orders tab's pop-up "筛选方式": "全部", "图文咨询", "电话咨询" and
// "视频咨询" narrow the consultation list to those type codes; the block
// gets the chosen codes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKFilterViewController : public pf::UIViewController {
    PF_CLASS(QVKFilterViewController, pf::UIViewController)
public:
    static constexpr pf::CGFloat kHeight = 116;

    void setType(std::string codes) { type_ = std::move(codes); }
    void setFilterTypeBlock(std::function<void(const std::string&)> block) { filterTypeBlock_ = std::move(block); }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void buttonAction(const std::shared_ptr<pf::UIButton>& button);
    // The codes of a choice's tag (10000 "全部" … 10003 "视频咨询").
    static std::string codesOfTag(std::int64_t tag);

    const std::vector<std::shared_ptr<pf::UIButton>>& buttons() const { return buttons_; }

private:
    std::string type_;
    std::function<void(const std::string&)> filterTypeBlock_;
    std::vector<std::shared_ptr<pf::UIButton>> buttons_;
};

}  // namespace qv
