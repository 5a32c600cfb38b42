// "我的收藏": the health articles the signed-in user saved, fifteen a page,
// loaded further as the last row comes into view; a row opens the article.
//
// The page counter holds the last page that arrived: a page that fails is
// asked for again when the last row shows again, and a page is asked for
// once at a time.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "core/QVKBackBaseViewController.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKArticalCollectViewController : public QVKBackBaseViewController,
                                        public pf::UITableViewDataSource,
                                        public pf::UITableViewDelegate,
                                        public AFOperationObjectDelegate {
    PF_CLASS(QVKArticalCollectViewController, QVKBackBaseViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Requests page pageNumber.
    void getCollection();


    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewWillDisplayCell(pf::UITableView& tableView, pf::UITableViewCell& cell,
                                  const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void requestPage(int page);

    int pageNumber_ = 1;
    int totalPage_ = 0;
    int requestedPage_ = 0;  // the page on its way, 0 for none
    pf::Value collectArray_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> mainTableView_;
    std::shared_ptr<pf::UILabel> unreadableNote_;
};

}  // namespace qv
