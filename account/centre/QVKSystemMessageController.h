// "消息" of one kind: the first page of ten messages of the kind code the
// overview chose; a tap marks a message read and opens its consultation
// thread.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

// One object serves as data source, delegate and receiver of its own requests. The code in codeId_
// has to be set before the view appears, because the list request is built from it then.
class QVKSystemMessageController : public KeyedProperties<QVKSystemMessageController, pf::UIViewController>,
                                   public pf::UITableViewDataSource,
                                   public pf::UITableViewDelegate,
                                   public AFOperationObjectDelegate {
    PF_CLASS(QVKSystemMessageController, pf::UIViewController)
public:
    void setCode_id(pf::Value code) { codeId_ = std::move(code); }
    void setDataArray(pf::Value a) { dataArray_ = std::move(a); }
    // code_id, set by name by the message overview.
    static const PropertyTable<QVKSystemMessageController>& propertyTable();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Also the action of the note, so it may run many times; each successful answer replaces the
    // whole list.
    void loadData();
    void updateMessageStatus(const std::string& messageId);
    // Works on the stored orderNo_ and does nothing when that is not a string or is empty.
    void messageDetailReply();
    void backButtonClick();


    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    // The single end point of the list, read and order requests; tag says which one has answered.
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    pf::Value codeId_;
    pf::Value dataArray_;
    // Order number of the row tapped last, kept while the requests that follow the tap are under
    // way.
    pf::Value orderNo_;
    std::shared_ptr<pf::UITableView> messageTableView_;
    // Visible when the list could not be read and no rows are there to show.
    std::shared_ptr<pf::UILabel> unreadableNote_;
};

}  // namespace qv
