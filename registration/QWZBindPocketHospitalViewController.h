// "绑定就诊卡信息", shown in a form sheet: finds the cards held under the
// typed name and identity-card number at every hospital of the central
// service (request 10002), keeps them under `patientCardInfo` and registers
// them with the product server under the signed-in user's account, then
// closes its sheet. The search runs on a queue of its own and every view
// change is made on the main queue. The button takes one tap until the
// search and its registration have ended (OneTap). The registration goes
// through the request layer and ends done ("绑定成功"), refused in the
// server's words, or lost: then the screen reads the cards the server holds
// for the user (the password login's answer, its cards only) before it says
// anything or sends again (UnsureChange); a login answer that carries no list
// of cards cannot tell, and the registration stays not known: said so, and
// the next tap looks again rather than send it a second time. A card found
// twice is kept once. Nothing of the identity, the URL or the documents is
// logged.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "core/OneTap.h"
#include "core/UnsureChange.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/FormSheetController.h"

namespace qv {

class QWZPassPatientInfoDelegate {
public:
    virtual ~QWZPassPatientInfoDelegate() = default;
    virtual void passPatientInfo() = 0;
};

class QWZBindPocketHospitalViewController : public pf::UIViewController,
                                            public pf::UITextFieldDelegate,
                                            public AFOperationDelegate {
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
    void afOperation(pf::HTTPRequestOperation& operation, const std::string& data, long tag) override;

private:
    // The search on its queue; answers whether cards were found to register.
    bool search(const std::string& name, const std::string& idNo);
    void registerCards();  // the change
    void lookAtCards();    // what the server holds (its login answer)
    void registered();     // the change is made
    std::string cardsAddress(const char* route) const;
    void closeSheet();

    std::shared_ptr<pf::UITextField> nameTextField_, idNoTextField_;
    std::shared_ptr<pf::UIButton> bindButton_;
    std::shared_ptr<pf::UIActivityIndicatorView> indicator_;
    std::weak_ptr<pf::FormSheetController> mzController_;
    std::shared_ptr<QWZPassPatientInfoDelegate> delegate_;
    pf::Value patientCardArray_ = pf::Value::array();  // touched on the search's queue only
    pf::Value registering_;                            // the records the registration sends (main queue)
    OneTap bindTap_;
    std::unique_ptr<UnsureChange> registration_;
    int out_ = 0;  // registration requests out
};

}  // namespace qv
