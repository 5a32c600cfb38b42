// One question of a health assessment ("健康评估") with its options as
// buttons. Every question screen asks for all questions and takes the one
// of its depth: the home screen and the assessment list lie below the
// first question, so the index is the screens on the stack less 3. An
// answer pushes the next question, or after the last the score. The running
// score and the chosen option ids travel in user defaults (`score`, `id`).
//
// Differs from the phone: answering a question again after going back
// replaces its answer (score and ids are the earlier questions' plus this
// one) instead of adding it once more.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKAccessDetailViewController : public pf::UIViewController,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public AFOperationObjectDelegate {
    PF_CLASS(QVKAccessDetailViewController, pf::UIViewController)
public:
    static constexpr long kOptionButtonTag = 105;

    void getDetailData();
    void buildHeadView();
    void assessTap(const pf::UIButton& button);
    void dismissView();

    void viewDidLoad() override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    pf::Value assessDetailArr_ = pf::Value::array();
    pf::Value assessdic_;
    pf::Value assDetailNumArr_ = pf::Value::array();
    std::int64_t detailScore_ = 0;
    // The ids stored after this screen's answer; nil before it.
    pf::Value detailIds_;
    std::shared_ptr<pf::UITableView> mytableView_;
};

}  // namespace qv
