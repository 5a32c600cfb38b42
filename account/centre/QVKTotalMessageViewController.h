// The message centre "消息": the signed-in user's messages, fifteen a page,
// with pull-down refresh and load-more. A tap marks an unread message read
// and opens what it points to, chosen by its kind code.
//
// A page that fails is asked for again: load-more asks for the page after
// the last one that arrived, and a tap on the empty view asks again for the
// page that failed.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKTotalMessageViewController : public pf::UIViewController,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public AFOperationObjectDelegate {
    PF_CLASS(QVKTotalMessageViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadData();
    void createUI();
    void createLeftNav();
    void createTableView();
    void createEmptyView();
    // Requests page _pageNo of the list.
    void loadMessage();
    void updateMessageStatus(const std::string& messageId);
    void messageDetailReply();
    static pf::CGFloat heightForString(const pf::Value& text, double fontSize, pf::CGFloat width);
    void endRefresh();
    void tapAction();
    void clickBack();
    // The header's pull and the footer's load-more.
    void refreshMessages();
    void loadMoreMessages();


    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void listAnswer(const pf::Value& answer, long page);
    void orderDetailAnswer(const pf::Value& answer);

    pf::Value messageTotalArr_ = pf::Value::array();
    long pageNo_ = 1;        // the page last requested
    long loadedPageNo_ = 0;  // the last page that arrived
    long pageSize_ = 0;
    bool isRefresh_ = false;
    pf::Value currentMessageDic_;
    pf::Value codeId_;
    pf::Value orderNo_;
    std::shared_ptr<pf::UITableView> messageTableView_;
    std::shared_ptr<pf::UIImageView> emptImageView_;
    std::shared_ptr<pf::UILabel> unreadableNote_;
};

}  // namespace qv
