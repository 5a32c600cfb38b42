// The doctor finders "找医生": doctors fifty to a page from the doctor
// search, narrowed in three panels opened from a head bar (region:
// province then city; department: department then sub-department; the
// filter sheet: consultation kind, title, hospital grade). The filter
// finder and the region finder are this one implementation; they differ in
// the query's order and in the screen that holds the head bar and the list.
//
// The chooser lists and the filter sheet lie on the key window, so they are
// hidden whenever the screen disappears. At most one panel is open.
//
// Paging: a page's request carries the query generation and its page
// number as the request layer's object. The counter moves on only when a
// page arrived; one next page is in flight at a time; a failed page is asked
// again the next time the last row shows; an answer of an older query is
// dropped.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "home/DoctorQuery.h"
#include "platform/ui/UIKit.h"

namespace qv {

class DoctorFinder : public pf::NSObject,
                     public pf::UITableViewDataSource,
                     public pf::UITableViewDelegate,
                     public AFOperationObjectDelegate {
    PF_CLASS(DoctorFinder, pf::NSObject)
public:
    enum class Kind {
        Filters,  // standard order, the kind chosen in the sheet
        Region,   // region-finder order, kind "5" always; no kind group
    };
    enum class Panel { None, Region, Department, Filter };
    enum Tag : long { kDoctors = 1, kProvinces, kCities, kDepartments, kSubDepartments };

    explicit DoctorFinder(Kind kind = Kind::Filters) : kind_(kind) {}

    // Builds the views: the head bar and the list go into the container
    // (the caller places the head bar), the dim layers over the container,
    // the chooser lists and the sheet on the key window. Sends page 1.
    void build(pf::UIViewController& host, pf::UIView& container);
    // The screen disappears: the overlay goes and every panel closes.
    void hidePanels();

    // The head bar's buttons (tags 1 to 3) and the other actions.
    void doButton(const std::shared_ptr<pf::UIButton>& button);
    void bgTappedAction();
    void comfirmTap();
    void cancelTap();
    void newQuery();

    DoctorQuery& query() { return query_; }
    const DoctorQuery& query() const { return query_; }
    Kind kind() const { return kind_; }
    bool hasNext() const { return paging_.hasNext(); }
    long generation() const { return generation_; }
    std::string doctorURL(long page) const;

    const std::shared_ptr<pf::UIView>& mainTableHeadView() const { return head_; }

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    std::shared_ptr<pf::UIView> tableViewViewForFooterInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    void tableViewWillDisplayCell(pf::UITableView& tableView, pf::UITableViewCell& cell,
                                  const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void buildHeadBar(pf::CGFloat W);
    void buildPanels(pf::UIView& container, pf::CGFloat W, pf::CGFloat H);
    void buildSheet(pf::CGFloat W);
    std::shared_ptr<pf::UITableView> chooserList(const pf::CGRect& frame);
    void sendPage(long page);
    void nextPage();
    void request(const std::string& url, long tag);
    void openPanel(Panel panel);
    void closePanels();
    void selectHead(int tag);
    void setHeadTitle(int tag, const std::string& title);
    void chooseRegion(bool left, std::int64_t row);
    void chooseDepartment(bool left, std::int64_t row);
    void chooseCode(const std::shared_ptr<pf::UIButton>& button);
    void doctorsAnswer(const pf::Value& answer, const pf::Value& object);
    bool isChooser(const pf::UITableView& tableView) const;

    Kind kind_;
    DoctorQuery query_;
    DoctorListPaging paging_;
    long loadedPage_ = 0;    // the last page that arrived
    long pageInFlight_ = 0;  // 0: none
    long generation_ = 0;    // of the current query
    Panel panel_ = Panel::None;
    pf::Value provinceArray_, cityArray_, departArr_, departmentArray_;
    std::string cityInitStr_, depStr_;
    std::int64_t RowOftableView1_ = 0, RowOfdepartTable_ = 0;

    std::weak_ptr<pf::UIViewController> host_;
    std::shared_ptr<pf::UIView> head_, sheet_;
    std::shared_ptr<pf::UITableView> list_, leftCountry_, rightCountry_, leftDepart_, rightDepart_;
    std::shared_ptr<pf::UIView> dims_[3];
    std::shared_ptr<pf::UIActivityIndicatorView> spinner_;
    std::shared_ptr<pf::UIView> spinnerFooter_;
};

}  // namespace qv
