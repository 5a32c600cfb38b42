// "健康资讯": health news by type. A row of type buttons ("HOT" first, then
// the server's types) above a swipe view with a page per type; each page's
// list shows the type's articles 15 to a server page, with pull-down
// refresh and pull-up for the next page. A type's articles are kept once
// loaded and shown again without asking. An article opens the article
// table. The home tab's tile opens it.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/ScrollSegmentControl.h"
#include "platform/ui/kit/SwipeView.h"

namespace qv {

class QVKEInfomationViewController : public pf::UIViewController,
                                     public pf::UITableViewDataSource,
                                     public pf::UITableViewDelegate,
                                     public pf::SwipeViewDataSource,
                                     public pf::SwipeViewDelegate,
                                     public pf::UINavigationControllerDelegate,
                                     public AFOperationObjectDelegate {
    PF_CLASS(QVKEInfomationViewController, pf::UIViewController)
public:
    static constexpr long kTableTag = 1;
    static constexpr int kPageSize = 15;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void buildContentView();
    void buildTopTypeView();
    void getEInfoType();
    void getEInfo(const std::string& type, const std::string& page, bool first);
    void refreshAction();
    void tableMannualRefreshAction();
    void tableFootMannulRefreshAction();
    void didSelectItemAtIndex(std::size_t index);

    // The list of the page shown.
    std::shared_ptr<pf::UITableView> currentTable() const;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

    std::size_t numberOfItemsInSwipeView(pf::SwipeView& swipeView) override;
    std::shared_ptr<pf::UIView> swipeViewViewForItemAtIndex(pf::SwipeView& swipeView, std::size_t index,
                                                            std::shared_ptr<pf::UIView> reusing) override;
    void swipeViewDidEndDecelerating(pf::SwipeView& swipeView) override;
    void swipeViewDidEndScrollingAnimation(pf::SwipeView& swipeView) override;

    void navigationControllerWillShowViewController(pf::UINavigationController& nav, pf::UIViewController& vc,
                                                    bool animated) override;

    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    std::string currentTypeID() const;
    void emptyCurrentList();
    // Stops the list's indicators and reloads it 0.35 s later.
    void finishLoading();
    void typesAnswered(const pf::Value& answer);
    void pageAnswered(const pf::Value& answer, const std::string& type);

    pf::Value typeArray_ = pf::Value::array();
    pf::Value contentArray_ = pf::Value::array();
    pf::Value dicAllData_;  // made by the first page answer
    int pageNumber_ = 1;
    int totalPage_ = 0;
    std::string mainTypeID_;
    bool shoudRefresh_ = false;
    bool isFirst_ = true;
    std::shared_ptr<pf::ScrollSegmentControl> segView_;
    std::shared_ptr<pf::SwipeView> scrollView_;
};

}  // namespace qv
