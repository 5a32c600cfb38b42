// The personal-information form ("个人信息" with "保存"): name, sex (pop-over
// menu), birth date (date picker sheet), ID card number and marital status
// (pop-over menu). A save goes to user/maintainUserInfo; on success the
// values are written back to user defaults and the form closes. The
// keyboard-avoidance manager is off while the form is shown.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/QVKBackBaseViewController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/kit/DatePickerSheet.h"
#include "platform/ui/kit/PopoverMenu.h"

namespace qv {

class QVKPerfectInfoViewController : public QVKBackBaseViewController,
                                     public pf::UITextFieldDelegate,
                                     public pf::DatePickerSheetDelegate,
                                     public pf::PopoverMenuDelegate,
                                     public AFOperationObjectDelegate {
    PF_CLASS(QVKPerfectInfoViewController, QVKBackBaseViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool textFieldShouldBeginEditing(pf::UITextField& field) override;
    bool textFieldShouldReturn(pf::UITextField& field) override;
    void textFieldDidEndEditing(pf::UITextField& field) override;
    void textResignFirstResponder();
    void popoverMenuDidSelectItemAtIndex(pf::PopoverMenu& menu, std::int64_t index) override;
    void datePickerSheetDidConfirm(pf::DatePickerSheet& sheet, pf::Date date) override;
    void saveAction();
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

    void setContentScrollView(std::shared_ptr<pf::UIScrollView> v) { contentScrollView_ = std::move(v); }

private:
    void buildForm();
    void fillForm();
    void openMenu(pf::UITextField& field, std::int64_t tag, std::vector<std::string> items);
    void scrollToTop();

    std::shared_ptr<pf::UIScrollView> contentScrollView_;
    std::shared_ptr<pf::UITextField> nameTextField_, sexTextField_, birthdayTextField_, noCardTextField_,
        marryTextField_;
    std::shared_ptr<pf::DatePickerSheet> datePicker_;
};

}  // namespace qv
