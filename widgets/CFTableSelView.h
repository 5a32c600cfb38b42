// A list of dictionaries showing one key of each; rows whose group_id reads
// "-10000" are group rows. The choice goes to the delegate: the index path
// of a group row, the dictionary of any other row.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class CFTableSelView;

class CFTableSelViewDelegate {
public:
    virtual ~CFTableSelViewDelegate() = default;
    // tableSelView:didSelect: (a group row)
    virtual void tableSelViewDidSelect(CFTableSelView& view, const pf::NSIndexPath& indexPath) {}
    // tableSelView:didSelectDic: (any other row)
    virtual void tableSelViewDidSelectDic(CFTableSelView& view, const pf::Value& dic) {}
};

class CFTableSelView : public pf::UIViewController, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
    PF_CLASS(CFTableSelView, pf::UIViewController)
public:
    CFTableSelView() = default;
    // initWithArrList:andKey:
    CFTableSelView(const pf::Value& arrList, const std::string& key);

    const pf::Value& arrList() const { return arrList_; }
    const std::string& strKey() const { return strKey_; }
    std::weak_ptr<CFTableSelViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<CFTableSelViewDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<pf::UITableView> myTable() const { return myTable_.lock(); }
    const pf::Value& dicContent() const { return dicContent_; }
    void setDicContent(pf::Value v) { dicContent_ = std::move(v); }

    void reloadData();

    // The view of its interface file: one table filling it.
    void loadView() override;
    void viewDidAppear(bool animated) override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    void tableViewWillDisplayCell(pf::UITableView& tableView, pf::UITableViewCell& cell,
                                  const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    bool isGroupRow(std::int64_t row) const;

    pf::Value arrList_ = pf::Value::array();
    std::string strKey_;
    std::weak_ptr<CFTableSelViewDelegate> delegate_;
    std::weak_ptr<pf::UITableView> myTable_;
    pf::Value dicContent_;
};

}  // namespace qv
