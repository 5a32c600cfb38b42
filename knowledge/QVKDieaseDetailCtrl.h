// "疾病介绍", the last step of self-diagnosis: the disease's name and
// description, a four-way switch between its symptoms, examinations,
// treatment and prevention, and the doctors the server recommends for it
// (searched by the disease's name). A doctor opens the doctor's page; "首页"
// goes back to the root.
//
// Differs from the phone: an answer is parsed first and the four characters
// "\r\n" in its texts then become a line break, so that no answer is lost to
// raw line breaks; "该疾病查无数据" (and the way back) come only once both
// answers came empty, not when an empty doctor list outruns the detail.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKDieaseDetailCtrl : public pf::UIViewController,
                            public pf::UITableViewDataSource,
                            public pf::UITableViewDelegate,
                            public AFOperationObjectDelegate {
    PF_CLASS(QVKDieaseDetailCtrl, pf::UIViewController)
public:
    static constexpr long kSwitchTag = 100, kTextAreaTag = 101;

    void setDiesaeID(std::string dieaseId, std::string name);
    void getHeadData();
    void getNetData();
    void change(pf::UISegmentedControl& segments);
    // The four texts' key for a segment of the switch.
    static const char* textKeyForSegment(std::int64_t segment);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void buildTableHeadView();
    void showSegmentText(std::int64_t segment);
    void closeWhenNothingToShow();

    std::string dieaseId_;
    std::string disName_;
    std::string userId_;
    pf::Value dieaseDic_ = pf::Value::dict();
    pf::Value doctorArray_ = pf::Value::array();
    bool detailCame_ = false, doctorsCame_ = false;
    std::shared_ptr<pf::UIView> headView_;
    std::shared_ptr<pf::UILabel> segLab_;
    std::shared_ptr<pf::UITableView> myTableView_;
};

}  // namespace qv
