// The doctor's ratings "就医评价": the doctor summary row, a heading and
// what patients wrote (one page of up to 1000), and a comment field whose
// return key sends a comment of one's own. Sending asks for sign-in first;
// the field empties once the server accepted the comment (otherwise its text
// stays and the standard alert shows), and then the list is asked again.
// No log line carries the comment.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "core/OneTap.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKInfoEvalCtrl : public KeyedProperties<QVKInfoEvalCtrl, pf::UIViewController>,
                        public pf::UITableViewDataSource,
                        public pf::UITableViewDelegate,
                        public pf::UITextFieldDelegate,
                        public AFOperationObjectDelegate {
    PF_CLASS(QVKInfoEvalCtrl, pf::UIViewController)
public:
    enum Tag : long { kList = 1, kComment = 2 };

    void setCurItemDic(pf::Value record) { dicItem_ = std::move(record); }
    // Set by name: curItemDic.
    static const PropertyTable<QVKInfoEvalCtrl>& propertyTable();
    void viewDidLoad() override;

    // The comment percent-escaped for the address: reserved characters too.
    static std::string escapedComment(const std::string& text);

    bool textFieldShouldReturn(pf::UITextField& field) override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 10; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0.1; }
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void requestList();
    pf::Value dicItem_;
    pf::Value infoEvalArry_ = pf::Value::array();
    std::shared_ptr<pf::UITextField> searchBar_;
    std::shared_ptr<pf::UITableView> myTableView_;
    OneTap commentTap_;  // the comment sent from the keyboard's return key
};

}  // namespace qv
