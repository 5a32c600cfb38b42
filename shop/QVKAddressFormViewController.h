// What the two address forms share: the four rows (receiver, mobile number,
// area, street address), the area picker, the checks, the save request and
// the notification after a save. The add form (QVKAddAddressViewController)
// and the edit form (QVKEditAddressViewController) say what differs.
//
// The save body keeps the server's JSON template; every value goes in as the
// contents of a JSON string (quotes, backslashes and control characters
// escaped), so a typed quote cannot break the text.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/AreaPickerView.h"

namespace qv {

class QVKAddressFormViewController : public pf::UIViewController,
                                     public pf::UITableViewDataSource,
                                     public pf::UITableViewDelegate,
                                     public pf::UITextFieldDelegate,
                                     public pf::AreaPickerViewDelegate,
                                     public AFOperationObjectDelegate {
    PF_CLASS(QVKAddressFormViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void viewDidUnload();
    void initTableView();
    void initData();
    void initTextField();
    void areaTap();
    void cancelLocatePicker();
    void setAreaValue(const std::string& value);
    void saveBtnAction();
    void dismissView();

    // The save request's body for the form's present values.
    std::string saveBody() const;
    // Says the outcome, tells the list to read the addresses again and goes
    // back to it.
    void backToTheList(const char* said);

    void touchesBegan(const pf::UITouch& touch) override;
    bool textFieldShouldBeginEditing(pf::UITextField& field) override;
    bool textFieldShouldReturn(pf::UITextField& field) override;
    void pickerDidChaneStatus(pf::AreaPickerView& picker) override;


    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

protected:
    virtual bool isEditForm() const = 0;
    // The address being edited (nil in the add form).
    virtual pf::Value editedAddress() const { return {}; }

private:
    std::shared_ptr<pf::UITextField> makeField(const std::string& placeholder);

    pf::Value tableArr_;
    std::shared_ptr<pf::UITextField> nameTextField_, telTextField_, addressField_;
    std::shared_ptr<pf::UIButton> areaText_, saveButton_;
    std::shared_ptr<pf::UITableView> mytableView_;
    std::shared_ptr<pf::AreaPickerView> locatePicker_;
    std::string province_, city_, country_, areaValue_;
    bool birthBool_ = false;
};

}  // namespace qv
