// "我的关注": the doctors the signed-in user follows, ten a page, with a
// load-more control; a page that repeats a doctor already listed ends the
// list. A row opens the doctor's page. The list restarts at page 1 whenever
// the screen comes into view.
//
// The page counter holds the last page that arrived: a load-more page that
// fails is asked for again by the next pull.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKMyCollectionViewController : public pf::UIViewController,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public AFOperationObjectDelegate {
    PF_CLASS(QVKMyCollectionViewController, pf::UIViewController)
public:
    static constexpr int kMoreMayFollow = 11;
    static constexpr int kEndOfList = 12;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadMoreData();
    void doClickBackAction();

    void setDataArray(pf::Value rows) { dataArray_ = std::move(rows); }

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    std::string tableViewTitleForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void takeMorePage(const pf::Value& pageData);

    int pageNum_ = 1;
    int logo_ = kMoreMayFollow;
    int docNumber_ = 0;
    pf::Value dataArray_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> mainTableView_;
    std::shared_ptr<pf::UILabel> unreadableNote_;
};

}  // namespace qv
