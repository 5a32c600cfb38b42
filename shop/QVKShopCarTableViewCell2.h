// One line of the cart: its check mark, picture, name, specification and
// unit price, the quantity box ("-", the typed amount, "+") and the delete
// button. The cell changes nothing itself: it reports every tap to its
// delegate, which applies the quantity rules and rewrites `numText`. It
// fetches the medicine's picture itself from the medicine's detail.
//
// A typed amount of 100 or more becomes "99" and one below 1 becomes "1"
// before it is reported, so the cart never asks for no pieces of a line.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKShopCarTableViewCell2;

// What the cart line tells its screen; the button says which control it was
// (the check mark, "-", "+", "T" for a typed amount, the delete button).
class ButtonClicked {
public:
    virtual ~ButtonClicked() = default;
    virtual void buttonClick(QVKShopCarTableViewCell2& cell, const std::shared_ptr<pf::UIButton>& button,
                             const pf::Value& medicineID) = 0;
    virtual void changeButtonClicked(QVKShopCarTableViewCell2& cell, const std::shared_ptr<pf::UIButton>& button,
                                     const pf::Value& medicineID, const pf::Value& carID) = 0;
    virtual void deleteButtonClicked(QVKShopCarTableViewCell2& cell, const std::shared_ptr<pf::UIButton>& button,
                                     const pf::Value& carID, const pf::Value& medicineID) = 0;
};

class QVKShopCarTableViewCell2 : public pf::UITableViewCell,
                                 public pf::UITextFieldDelegate,
                                 public AFOperationObjectDelegate {
    PF_CLASS(QVKShopCarTableViewCell2, pf::UITableViewCell)
public:
    static std::shared_ptr<QVKShopCarTableViewCell2> cellWithDict(const pf::Value& line);
    void initWithDict(const pf::Value& line);

    void setDelegate(std::weak_ptr<ButtonClicked> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<pf::UITextField>& numText() const { return numText_; }
    const std::shared_ptr<pf::UIButton>& gouBtn() const { return gouBtn_; }
    const pf::Value& medicineId() const { return medicineId_; }

    void btnClicked(const std::shared_ptr<pf::UIButton>& button);
    void SubBtnClicked(const std::shared_ptr<pf::UIButton>& button);
    void ddddddddddd(const std::shared_ptr<pf::UIButton>& button);

    void textFieldDidEndEditing(pf::UITextField& field) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    std::weak_ptr<ButtonClicked> delegate_;
    std::shared_ptr<pf::UITextField> numText_;
    std::shared_ptr<pf::UILabel> priceLable_;
    std::shared_ptr<pf::UIButton> gouBtn_;
    std::shared_ptr<pf::UIImageView> iconImage_;
    pf::Value medicineId_;
    pf::Value carid_;
};

}  // namespace qv
