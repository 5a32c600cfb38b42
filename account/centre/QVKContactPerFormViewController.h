// What the two family-member forms share: the five-row form (name, sex,
// birth date, mobile number, identity card number), its checks, the save
// request and the notifications after a save. A save whose answer was lost
// (or is not the server's word) says "网络异常，请稍后查看" and goes back
// to the list as a save does, so the list shows what the server holds. The
// add form
// (QVKAddContactPerViewController) and the edit form
// (QVKEditContactPerViewController) say what differs.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/OneTap.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/DatePickerSheet.h"

namespace qv {

class QVKContactPerFormViewController : public pf::UIViewController,
                                        public pf::UITableViewDataSource,
                                        public pf::UITableViewDelegate,
                                        public pf::UITextFieldDelegate,
                                        public pf::DatePickerSheetDelegate,
                                        public AFOperationObjectDelegate {
    PF_CLASS(QVKContactPerFormViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void initNavgationBar();
    void initData();
    void initTableView();
    void initTextField();
    void segmentAction(const std::shared_ptr<pf::UISegmentedControl>& control);
    void birthDayTap();
    void rightBtnAction();
    void dismissView();

    bool textFieldShouldBeginEditing(pf::UITextField& field) override;
    bool textFieldShouldReturn(pf::UITextField& field) override;
    void datePickerSheetDidConfirm(pf::DatePickerSheet& sheet, pf::Date date) override;


    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

protected:
    // What the two forms do differently.
    virtual bool isEditForm() const = 0;
    virtual std::string formTitle() const = 0;
    virtual pf::UIColor bottomButtonColor() const = 0;
    // The record being edited (nil in the add form).
    virtual pf::Value editedRecord() const { return {}; }

    bool birthBool_ = false;
    std::string sexIndex_ = "1";
    std::string birthData_;

private:
    std::shared_ptr<pf::UITextField> makeField(std::int64_t tag);
    // The alert, the notifications (the list reads the members again) and
    // the way back to the list.
    void backToTheList(const char* said);

    pf::Value tableArr_;
    std::shared_ptr<pf::UITextField> nameTextField_, telTextField_, cardTextField_;
    std::shared_ptr<pf::UISegmentedControl> segmentedControl_;
    std::shared_ptr<pf::UIButton> birthdayBtn_, bottomButton_;
    std::shared_ptr<pf::DatePickerSheet> datePicker_;
    std::shared_ptr<pf::UITableView> mytableView_;
    OneTap saveTap_;  // the bar's and the bottom's 确定
};

}  // namespace qv
