// The confirmation pop-up of a card-account charge: the total of the chosen
// visits, the account's password (a secure field) and the confirm button,
// which the first edit of the password enables. Confirming charges each
// chosen visit (CardAccountCharge); after success the pop-up closes and the
// settlement is shown. The controls are disabled while a charge runs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QWZPayViewController : public pf::UIViewController, public pf::UITextFieldDelegate {
    PF_CLASS(QWZPayViewController, pf::UIViewController)
public:
    // The total as shown ("12.50元").
    void setPrice(std::string price) { price_ = std::move(price); }
    // The chosen visits, each charged with its own admId and amount.
    void setVisits(pf::Value visits) { visits_ = std::move(visits); }
    // After a successful charge, with the settlement records.
    void setSettled(std::function<void(const pf::Value&)> settled) { settled_ = std::move(settled); }
    // After a charge that stopped with some visits paid (the pop-up closes).
    void setStopped(std::function<void()> stopped) { stopped_ = std::move(stopped); }

    bool isCharging() const { return charging_; }

    void viewDidLoad() override;
    bool textFieldShouldChangeCharactersInRange(pf::UITextField& field, pf::NSRange range,
                                                const std::string& replacement) override;
    void doneAction();
    void cancelAction();
    void payAction();

private:
    void setControlsEnabled(bool enabled);

    std::string price_;
    pf::Value visits_ = pf::Value::array();
    std::function<void(const pf::Value&)> settled_;
    std::function<void()> stopped_;
    bool charging_ = false;
    std::shared_ptr<pf::UILabel> priceLabel_;
    std::shared_ptr<pf::UITextField> passwordTextField_;
    std::shared_ptr<pf::UIButton> btnOk_, btnCancel_;
};

}  // namespace qv
