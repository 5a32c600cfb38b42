// An earlier form of the consultation records that no screen opens: two
// tabs, "咨询" (consultations, paged without bound) and "预约" (appointment
// requests, paged up to the answer's page size), with rich-text rows; a
// phone or video consultation opens the older order screen (back from it,
// the pages of consultations shown are read again: the order may have been
// paid), a quick question its thread.
#pragma once

#include <memory>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/RefreshFooter.h"
#include "platform/ui/kit/RefreshHeader.h"

namespace qv {

class QVKAdviceRecordViewController : public KeyedProperties<QVKAdviceRecordViewController, pf::UIViewController>,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public AFOperationObjectDelegate {
    PF_CLASS(QVKAdviceRecordViewController, pf::UIViewController)
public:
    enum Tag : long { kAdvice = 1, kAppoint = 2 };
    static const PropertyTable<QVKAdviceRecordViewController>& propertyTable();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void chooseTab(long tab);
    void refresh();
    void loadMore();
    const pf::Value& rows() const { return currentSelected_ == 1 ? adviceArr_ : appointArr_; }
    // The status line of a consultation row: "新回复" for an unseen reply.
    static std::string statusLine(const pf::Value& row);
    static bool showsNewReply(const pf::Value& row);

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void loadAdvice();
    void loadAppoint();
    void endControls();
    // One answer of the consultations read again from the first page up to
    // the page given.
    void readAgain(long upTo, const pf::Value& page);
    // The row of the shown tab (reused from the table when one is given) and
    // its height.
    std::shared_ptr<pf::UITableViewCell> rowCell(pf::UITableView* tableView, long index, pf::CGFloat* height);

    long currentSelected_ = 1;
    pf::Value adviceArr_ = pf::Value::array(), appointArr_ = pf::Value::array();
    long advicePageNumber_ = 1, appointPageNumber_ = 1, adviceTotalPage_ = 0, appointTotalPage_ = 0;
    bool isRefresh_ = false;
    bool reloadOnReturn_ = false;               // an order screen was opened from a row
    long rereadUpTo_ = 0;                       // the last page to read again, while reading
    pf::Value rereadArr_ = pf::Value::array();  // the pages read again so far
    std::shared_ptr<pf::UIButton> tabs_[2];
    std::shared_ptr<pf::UITableView> tableView_;
    std::shared_ptr<pf::RefreshHeader> header_;
    std::shared_ptr<pf::RefreshFooter> footer_;
};

}  // namespace qv
