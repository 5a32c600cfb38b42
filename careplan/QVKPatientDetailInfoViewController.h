// "患者信息": the signed-in patient's basic information (the user-defaults
// record user_info) in eleven labelled fields. Every field is made disabled
// and nothing enables one, so the screen is read-only; each field still
// carries its editing configuration (keyboard, return key, the input bar
// with previous, next and speech input, the sex and marital pop-overs, the
// date mask of the birth date, scrolling away from the keyboard).
//
// Dictation appends what was recognised to the text the field held when it
// started (pieces A and B on "T" give "TA", then "TAB"), as the
// consultation forms do, rather than adding the whole recognised text to
// the field again at each piece.
//
// The topic list (topicsArray, set by name) fills the department field: when
// there are topics, that field opens them in a pop-over instead of a
// keyboard, and a chosen topic's name is written into it.
#pragma once

#include <memory>
#include <string>

#include "careplan/DateMask.h"
#include "core/KeyedProperties.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/sdk/RecognizerDialog.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/PopoverMenu.h"

namespace qv {

class QVKPatientDetailInfoViewController
    : public KeyedProperties<QVKPatientDetailInfoViewController, pf::UIViewController>,
      public pf::UITextFieldDelegate,
      public pf::UITableViewDataSource,
      public pf::UITableViewDelegate,
      public pf::PopoverMenuDelegate,
      public pf::RecognizerDialogDelegate {
    PF_CLASS(QVKPatientDetailInfoViewController, pf::UIViewController)
public:
    ~QVKPatientDetailInfoViewController() override;
    // from ("new" starts empty) and topicsArray, set by name.
    static const PropertyTable<QVKPatientDetailInfoViewController>& propertyTable();

    // The marital status text of a code ("" for a code not in the table;
    // an empty code is "10").
    static std::string marriedText(const pf::Value& code);

    void viewDidLoad() override;
    void previousAction();
    void nextAction();
    void btnVoiceRegClicked();
    std::string getValueOfTextFieldWithTag(std::int64_t tag);

    // The field of the tag (1 to 11).
    std::shared_ptr<pf::UITextField> field(std::int64_t tag) const;

    bool textFieldShouldReturn(pf::UITextField& field) override;
    bool textFieldShouldBeginEditing(pf::UITextField& field) override;
    bool textFieldShouldChangeCharactersInRange(pf::UITextField& field, pf::NSRange range,
                                                const std::string& replacement) override;
    void popoverMenuDidSelectItemAtIndex(pf::PopoverMenu& menu, std::int64_t index) override;
    void onResultIsLast(const std::string& piece, bool isLast) override;

    // The topic list.
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    void initViews();
    std::shared_ptr<pf::UITextField> focusedField() const;
    void keyboardWillChange(const pf::Value& userInfo);
    void keyboardWillHide();
    void keepAboveKeyboard(const std::shared_ptr<pf::UITextField>& field);
    void showTopics(pf::UITextField& field);

    pf::Value from_, patientInfoDic_, topicsArray_;
    std::string topicId_;
    std::shared_ptr<pf::UITableView> topicTableView_;
    std::shared_ptr<pf::PopoverMenu> pop_;
    std::string gender_ = "1";
    int marriedCode_ = 10;
    std::string resultText_, dictationBase_;
    std::weak_ptr<pf::UITextField> dictationField_;
    std::shared_ptr<pf::UIScrollView> scrollView_;
    std::shared_ptr<pf::UIView> topView_;
    std::shared_ptr<pf::PopoverMenu> popover_;
    std::shared_ptr<pf::RecognizerDialog> recognizerDialog_;
    pf::CGRect keyboardRect_{};
    double animateDuration_ = 0.25;
    DateMask dateMask_;
    // Last, so that it goes first: no notification reaches a half-gone object.
    pf::NotificationObservers observers_;
};

}  // namespace qv
