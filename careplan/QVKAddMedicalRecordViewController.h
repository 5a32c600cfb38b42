// "添加病历本": the form of a new record-book entry. Its rows are the
// category, the visit's department, date, hospital, patient, diagnosis and
// remark, a variable list of record numbers each with a type chosen from a
// pop-tip list, and the way to a disease course entry. The form keeps and
// sends nothing: "保存" does nothing and the pickers hand nothing back.
//
// Also here: QVKDiagViewController (a text entry page) and
// QVKTipTableViewViewController (the list of number types).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/kit/PopTipView.h"

namespace qv {

class QVKTipTableViewViewController : public pf::UIViewController,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate {
    PF_CLASS(QVKTipTableViewViewController, pf::UIViewController)
public:
    using TransValueBlock = std::function<void(const std::string&)>;
    void initDataArr(const std::vector<std::string>& texts, pf::CGRect frame);
    void viewDidLoad() override;
    void createTableView();
    void setTransValueBlock(TransValueBlock block) { transValueBlock_ = std::move(block); }


    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    std::vector<std::string> dataList_;
    pf::CGRect rect_{};
    std::shared_ptr<pf::UITableView> myTable_;
    TransValueBlock transValueBlock_;
};

class QVKDiagViewController : public pf::UIViewController {
    PF_CLASS(QVKDiagViewController, pf::UIViewController)
public:
    using ContentBlock = std::function<void(const std::string&)>;
    void viewDidLoad() override;
    void createUI();
    void createNav();
    void doClickBackAction();
    void rightNavItemAction();

    void setNavTitle(std::string t) { navTitle_ = std::move(t); }
    void setContent(std::string c) { content_ = std::move(c); }
    void setContentBlock(ContentBlock block) { contentBlock_ = std::move(block); }

private:
    std::string navTitle_, content_;
    ContentBlock contentBlock_;
    std::shared_ptr<pf::UITextView> textView_;
};

class QVKAddMedicalRecordViewController : public pf::UIViewController,
                                          public pf::UITableViewDataSource,
                                          public pf::UITableViewDelegate,
                                          public pf::PopTipViewDelegate {
    PF_CLASS(QVKAddMedicalRecordViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void loadData();
    void createUI();
    void createNav();
    void createTableView();
    void createTipViewTableView();
    void createDatePicker();

    void rightNavItemAction() {}
    void doClickBackAction();
    void addNumber();
    void delNumber(const std::shared_ptr<pf::UIButton>& button);
    void typeAction(const std::shared_ptr<pf::UIButton>& button);
    void addMedicalAction();
    void itemClicked(const std::shared_ptr<pf::UIBarButtonItem>& item);


    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override { return 3; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 0; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 10; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    // A tap on the bubble outside its list closes it; the form forgets it.
    void popTipViewWasDismissedByUser(pf::PopTipView& popTipView) override;

private:
    std::shared_ptr<pf::UITableViewCell> numberCell(std::int64_t row);

    std::vector<std::vector<std::string>> labelTextArr_;
    std::vector<std::string> numArr_;
    std::vector<std::string> medicalDataList_;
    std::shared_ptr<pf::UITableView> myTable_;
    std::shared_ptr<pf::UIDatePicker> datePicker_;
    std::shared_ptr<pf::UIToolbar> pickerToolBar_;
    std::shared_ptr<QVKTipTableViewViewController> tipTable_;
    std::shared_ptr<pf::PopTipView> typeTipView_;
};

}  // namespace qv
