// "绑定就诊卡信息", shown in a form sheet: finds the cards held under the
// typed name and identity-card number at every hospital of the central
// service (request 10002), keeps them under `patientCardInfo` and registers
// them with the product server under the signed-in user's account, then
// closes its sheet. One search runs at a time; the whole search runs on a
// queue of its own and every view change is made on the main queue.
// Nothing of the identity, the URL or the documents is logged.
#pragma once

#include <atomic>
#include <memory>

#include "platform/ui/UIKit.h"
#include "platform/ui/kit/FormSheetController.h"

namespace qv {

class QWZPassPatientInfoDelegate {
public:
    virtual ~QWZPassPatientInfoDelegate() = default;
    virtual void passPatientInfo() = 0;
};

class QWZBindPocketHospitalViewController : public pf::UIViewController, public pf::UITextFieldDelegate {
    PF_CLASS(QWZBindPocketHospitalViewController, pf::UIViewController)
public:
    // The sheet it is shown in, held weakly: the sheet (kept by its presenter
    // while shown) owns this screen.
    void setMzController(const std::shared_ptr<pf::FormSheetController>& sheet) { mzController_ = sheet; }
    void setDelegate(std::shared_ptr<QWZPassPatientInfoDelegate> d) { delegate_ = std::move(d); }
    // The records found so far (the second search appends to the first's).
    pf::Value patientCardArray() const;

    void viewDidLoad() override;
    void bindPocketHospitalAction();
    void textFieldDoneAction(pf::UITextField& field);
    bool textFieldShouldReturn(pf::UITextField& field) override;

private:
    void search(const std::string& name, const std::string& idNo);
    // Registers the records with the product server: registered, refused
    // (it answered, not with success), or broken (no JSON object came).
    enum class Registration { Registered, Refused, Broken };
    Registration registerCards(const pf::Value& records);
    void closeSheet();
    void finish();

    std::shared_ptr<pf::UITextField> nameTextField_, idNoTextField_;
    std::shared_ptr<pf::UIButton> bindButton_;
    std::shared_ptr<pf::UIActivityIndicatorView> indicator_;
    std::weak_ptr<pf::FormSheetController> mzController_;
    std::shared_ptr<QWZPassPatientInfoDelegate> delegate_;
    pf::Value patientCardArray_ = pf::Value::array();  // touched on the search's queue only
    std::atomic<bool> searching_{false};
};

}  // namespace qv
