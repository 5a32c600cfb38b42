// The invoice details row of the order form: type (普通发票 / 增值税发票),
// title (个人 / 单位, with a company name field the form places) and the
// content tick "明细". Each touch goes to the delegate; the form recolours
// the buttons and moves the content line.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKSubmitOrderTableViewCell4;

class orderDelegate {
public:
    virtual ~orderDelegate() = default;
    virtual void orderBtnClick(QVKSubmitOrderTableViewCell4& cell, const std::shared_ptr<pf::UIButton>& b) {}
    virtual void orderBtnClick2(QVKSubmitOrderTableViewCell4& cell, const std::shared_ptr<pf::UIButton>& b) {}
    virtual void orderBtnClick3(QVKSubmitOrderTableViewCell4& cell, const std::shared_ptr<pf::UIButton>& b) {}
    virtual void orderBtnClick4(QVKSubmitOrderTableViewCell4& cell, const std::shared_ptr<pf::UIButton>& b) {}
    virtual void orderBtnClick5(QVKSubmitOrderTableViewCell4& cell, const std::shared_ptr<pf::UIButton>& b) {}
};

class QVKSubmitOrderTableViewCell4 : public pf::UITableViewCell {
    PF_CLASS(QVKSubmitOrderTableViewCell4, pf::UITableViewCell)
public:
    QVKSubmitOrderTableViewCell4();
    static std::shared_ptr<QVKSubmitOrderTableViewCell4> init();
    void createLable();

    void puTongBtnTouched(const std::shared_ptr<pf::UIButton>& b);
    void zengBtnTouched(const std::shared_ptr<pf::UIButton>& b);
    void mineBtnTouched(const std::shared_ptr<pf::UIButton>& b);
    void companyBtnTouched(const std::shared_ptr<pf::UIButton>& b);
    void btnTouched(const std::shared_ptr<pf::UIButton>& b);

    // The content line ("发票内容:", the tick, "明细") placed at y.
    void moveContentLineTo(pf::CGFloat y);

    const std::shared_ptr<pf::UIButton>& puTongBtn() const { return puTongBtn_; }
    const std::shared_ptr<pf::UIButton>& zengBtn() const { return zengBtn_; }
    const std::shared_ptr<pf::UIButton>& mineBtn() const { return mineBtn_; }
    const std::shared_ptr<pf::UIButton>& companyBtn() const { return companyBtn_; }
    const std::shared_ptr<pf::UITextField>& companyText() const { return companyText_; }
    void setCompanyText(std::shared_ptr<pf::UITextField> field) { companyText_ = std::move(field); }
    void setDelegate(std::weak_ptr<orderDelegate> d) { delegate_ = std::move(d); }

private:
    std::shared_ptr<pf::UILabel> lable1_, lable3_, lable4_;
    std::shared_ptr<pf::UIButton> puTongBtn_, zengBtn_, mineBtn_, companyBtn_, selectBtn_;
    std::shared_ptr<pf::UITextField> companyText_;
    std::weak_ptr<orderDelegate> delegate_;
};

}  // namespace qv
