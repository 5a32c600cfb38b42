// The third root tab, "订单": the signed-in user's medicine orders ("药品订单"),
// consultation orders ("咨询订单") and appointment requests ("预约订单"), the
// first two split into "待付款", "已付款" and "已完成", with each row's
// actions and the screens a row opens. The list requests go out on every
// appearance; segment changes, status buttons and row taps push the login
// when nobody is signed in. A sign-out empties the lists, and a list asked
// for a user no longer signed in is not shown.
//
// Another screen that sends the person here names the kind of order it
// means by its segment's title (`shownSegment`, by name): the tab shows
// that kind's first list ("待付款") from its next appearance, whatever kind
// the person looked at last.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "core/OneTap.h"
#include "orders/OrderLists.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKAdviceAndMedinceViewController
    : public KeyedProperties<QVKAdviceAndMedinceViewController, pf::UIViewController>,
      public pf::UITableViewDataSource,
      public pf::UITableViewDelegate,
      public pf::UIGestureRecognizerDelegate,
      public AFOperationObjectDelegate {
    PF_CLASS(QVKAdviceAndMedinceViewController, pf::UIViewController)
public:
    static constexpr long kAdviceListTag = 1, kMedicineListTag = 2, kMedicineCancelTag = 3, kMedicinePayTag = 4,
                          kReceiptTag = 5, kMedicineDeleteTag = 6, kAppointListTag = 7, kAdviceCancelTag = 8,
                          kAdviceDeleteTag = 9;

    static const PropertyTable<QVKAdviceAndMedinceViewController>& propertyTable();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadData();
    void loadAdviceList();
    void loadOrderList();
    void loadAppointList();
    void segControlAction(std::int64_t segment);
    void topButtonAction(std::int64_t tag);
    void orderAction(const std::shared_ptr<pf::UIButton>& button);
    void loadMore();
    void refresh();
    // The filter button "筛选" / "收起": opens or closes the type filter.
    void rightNavItemAction();
    void dismissPopup();

    void setFilterType(std::string codes) { filterType_ = std::move(codes); }
    const pf::Value& currentAdvice() const { return currentArr_; }
    const pf::Value& currentMedicine() const { return currentMedinceArr_; }
    const std::shared_ptr<pf::UITableView>& orderTable() const { return myTableView_; }

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;
    // Touches reach the screen's tap only while the filter is shown.
    bool gestureRecognizerShouldReceiveTouch(pf::UIGestureRecognizer& recognizer, const pf::UITouch& touch) override;

private:
    // The segment's kind, shown from its first status list; `load` asks for
    // it now (else the next appearance does).
    void showSegment(std::int64_t segment, bool load);
    // Set by name before the view was made: shown once it is.
    std::int64_t segmentAsked_ = -1;
    void showFilterButton(bool shown);
    bool requireUser();
    void send(const std::string& url, long method, long tag, const pf::Value& object = {});
    void answerList(long tag, const pf::Value& answer);
    void answerAppointments(const pf::Value& answer);
    void stopControls();
    void showEmptyIf(bool empty);
    // A new choice of kind, status or filter: the rows shown go at once, so
    // that none shows under a choice it is not of.
    void dropShownRows();
    // What shows in the list's place: its rows, the empty picture, or the
    // note that the list could not be read.
    enum class ListState { Rows, Empty, Unreadable };
    void showListState(ListState state);
    // The signed-out user's orders and requests dropped, pages back at 1.
    void forgetUser();
    // A row's action button, outlined in its colour, sent to orderAction;
    // one not `live` is greyed and takes no tap.
    std::shared_ptr<pf::UIButton> rowButton(const pf::CGRect& frame, const char* title, std::int64_t tag,
                                            const pf::UIColor& colour, bool live = true);
    void fillAdviceRow(pf::UITableViewCell& cell, const pf::Value& order);
    void fillMedicineRow(pf::UITableViewCell& cell, const pf::Value& order, std::int64_t row);
    void fillAppointRow(pf::UITableViewCell& cell, const pf::Value& request);
    void payMedicine(const pf::Value& answer);
    void openAdviceOrder(const pf::Value& order);
    pf::Value orderOfButton(const std::shared_ptr<pf::UIButton>& button) const;

    bool isAdviceOrder_ = false, isAppointOrder_ = false, isRefresh_ = false;
    // A list of another kind, status or filter was asked for: its answer
    // shows it from the top.
    bool listFromTop_ = false;
    std::int64_t flag_ = 0;
    std::int64_t advicePageNumber_ = 1, medincePageNumber_ = 1, appointPageNumber_ = 1;
    std::int64_t adviceTotalPageNumber_ = 0, medinceTotalPageNumber_ = 0, appointTotalPageNumber_ = 0;
    std::int64_t adviceTotals_ = 0, medinceTotals_ = 0;
    std::string filterType_ = "1,2,3,4,5,6";
    pf::Value totalAdviceArr_ = pf::Value::array(), currentArr_ = pf::Value::array();
    pf::Value totalMedinceArr_ = pf::Value::array(), currentMedinceArr_ = pf::Value::array();
    pf::Value totalAppointArr_ = pf::Value::array();
    StatusLists adviceLists_, medicineLists_;

    std::shared_ptr<pf::UISegmentedControl> segments_;
    std::shared_ptr<pf::UIButton> filterButton_;
    std::vector<std::shared_ptr<pf::UIButton>> statusButtons_;
    std::shared_ptr<pf::UIView> indicator_;
    std::shared_ptr<pf::UITableView> myTableView_, appointTableView_;
    // The rows' buttons (cancel, delete, pay, receipt), made anew with their rows.
    OneTap rowTap_;
    std::shared_ptr<pf::RefreshFooter> footer_, appointFooter_;
    std::shared_ptr<pf::RefreshHeader> header_, appointHeader_;
    std::shared_ptr<pf::UIView> emptImageView_;
    std::shared_ptr<pf::UILabel> unreadableNote_;
    pf::NotificationObservers observers_;
};

}  // namespace qv
