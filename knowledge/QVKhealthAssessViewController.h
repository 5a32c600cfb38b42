// "健康评估": the conditions the server offers an assessment for, each with
// its picture, name, how many took it and "开始评测", which keeps the
// condition as `diseaseId` in user defaults and starts the questionnaire.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKhealthAssessViewController : public pf::UIViewController,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public AFOperationObjectDelegate {
    PF_CLASS(QVKhealthAssessViewController, pf::UIViewController)
public:
    static constexpr long kStartButtonTag = 104;

    void getHeathAssessData();
    void assessTap(const pf::UIButton& button);
    void dismissView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    pf::Value healthAssessArr_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> mytableView_;
};

}  // namespace qv
