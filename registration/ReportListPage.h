// A page of the report screen: a list of the card's reports of a date
// range (all dates at first), with the date controls on top, rows of a
// rich-text title and subtitle with a status on the right, and a tap that
// pushes the report on the report screen's navigation controller. The lab
// and the imaging list are its two kinds; each names its request, its
// row's second line and right-hand part, and its report screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"
#include "registration/HospitalRecordScreens.h"

namespace qv {

class ReportListPage : public pf::UIViewController, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
    PF_CLASS(ReportListPage, pf::UIViewController)
public:
    static constexpr double kLineSpacing = 6.6;

    const std::shared_ptr<pf::UITableView>& myTable() const { return myTable_; }
    void setNavCtrl(std::weak_ptr<pf::UINavigationController> nav) { navCtrl_ = std::move(nav); }

    void loadView() override;
    void beginTimeClicked() { bar_->dates->btnTimeClicked(); }
    void endTimeClicked() { bar_->dates->endTimeClicked(); }
    // Loads the chosen range, or shows "请选择日期" and sends nothing.
    void searchBtnClicked();
    // Loads the list: the range when `flag`, else all dates.
    virtual void loadWithDate(bool flag, const std::string& start, const std::string& end) = 0;
    // The rows of an answer replace the list; the table follows.
    virtual void replaceList(pf::Value rows);

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

protected:
    // The page's own set-up after the shared one: title, empty view, first load.
    void setUpPage(const std::string& emptyText, const pf::UIFont& emptyFont);
    // The empty list says the load's outcome: the page's empty text once the
    // hospital answered, `failure` when no readable answer came (call it
    // once the call's own handlers are set).
    void tellOutcome(HospitalCall& call, const std::string& failure) {
        tellEmptyList(call, emptyLabel_, emptyText_, failure);
    }
    // The second line of a row's title, its reuse identifier, the view on
    // its right for a row of that height and the report it opens.
    virtual std::string subtitleOf(const pf::Value& row) const = 0;
    virtual std::string cellIdentifier() const = 0;
    virtual std::shared_ptr<pf::UIView> statusView(const pf::Value& row, pf::CGFloat rowHeight) const = 0;
    virtual std::shared_ptr<pf::UIViewController> reportOf(const pf::Value& row) const = 0;
    // The rich-text title of a row and the height it needs.
    std::string rowMarkup(const pf::Value& row) const;
    pf::CGFloat labelHeight(std::size_t row);

    pf::Value arrList_ = pf::Value::array();

private:
    std::unique_ptr<DateSearchBar> bar_;
    std::shared_ptr<pf::UITableView> myTable_;
    std::weak_ptr<pf::UINavigationController> navCtrl_;
    std::vector<pf::CGFloat> heights_;  // of each row's label, measured once per list
    std::shared_ptr<pf::UILabel> emptyLabel_;
    std::string emptyText_;
};

// A status badge the user cannot touch: a white title of size 14 on `color`.
std::shared_ptr<pf::UIButton> reportBadge(const pf::CGRect& frame, const std::string& title, pf::UIColor color);

}  // namespace qv
