// "周期": the repetition rule of one care-plan item (a reference date, a
// period in days and a number of executions). Opened for the patient
// (from "patient") it only shows the rule; for anyone else it can save it.
// The date field takes its input through the date mask (DateMask.h).
#pragma once

#include <memory>

#include "careplan/DateMask.h"
#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKCycleViewController : public KeyedProperties<QVKCycleViewController, pf::UIViewController>,
                               public pf::UITextFieldDelegate,
                               public AFOperationDelegate {
    PF_CLASS(QVKCycleViewController, pf::UIViewController)
public:
    // formId, from and healingId, set by the treatment items.
    static const PropertyTable<QVKCycleViewController>& propertyTable();

    void viewDidLoad() override;
    void getCycleInfo();
    void saveAction();
    void valueChanged();

    bool textFieldShouldChangeCharactersInRange(pf::UITextField& field, pf::NSRange range,
                                                const std::string& replacement) override;
    void afOperation(pf::HTTPRequestOperation& operation, const std::string& data, long tag) override;

private:
    void initViews();
    void setValueOfViews();

    pf::Value formId_, healingId_, from_, cycleDic_ = pf::Value::dict();
    std::shared_ptr<pf::UITextField> dateTextField_, dayTextField_, countTextField_;
    std::shared_ptr<pf::UILabel> label1_, label2_;
    std::shared_ptr<pf::UISegmentedControl> segment_;
    std::shared_ptr<pf::UIButton> saveButton_;
    DateMask dateMask_;
};

}  // namespace qv
