// The medicine shop's home: a search bar that opens the search page as a
// pop-up, the grid of nine medicine types and the list of medicines of type
// 3, paged by 10 with a load-more footer. Tiles and picked words open the
// catalogue; a row opens the medicine's detail.
//
// Where it differs from the phone: a page counts only once it has arrived,
// so a failed page is asked for again on the next pull; a medicine without
// pictures opens nothing.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/RefreshFooter.h"
#include "shop/QVKBuyMedicineTableViewCell.h"

namespace qv {

class QVKToBuyController : public KeyedProperties<QVKToBuyController, pf::UIViewController>,
                           public pf::UITableViewDataSource,
                           public pf::UITableViewDelegate,
                           public pf::UISearchBarDelegate,
                           public QVKBuyCellDelegate,
                           public AFOperationObjectDelegate {
    PF_CLASS(QVKToBuyController, pf::UIViewController)
public:
    enum Tag : long { kListTag = 1, kTypeTag = 2 };
    static constexpr int kPageSize = 10;

    // The home tab sets the title ("去买药").
    static const PropertyTable<QVKToBuyController>& propertyTable();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The back button: closes the search pop-up when one is shown, else leaves.
    void doClickBackAction();
    // The footer's pull: the next page while the total allows.
    void loadMore();
    static std::shared_ptr<pf::UIImage> imageWithColor(const pf::UIColor& colour, pf::CGSize size);

    const pf::Value& dataArray() const { return dataArray_; }
    const std::shared_ptr<pf::UITableView>& medicineTable() const { return table_; }

    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) override {
        return section == 0 ? 1 : static_cast<std::int64_t>(dataArray_.count());
    }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t section) override {
        return section == 0 ? 10 : 0;
    }
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 0; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    bool searchBarShouldBeginEditing(pf::UISearchBar& bar) override;
    void view1Click(QVKBuyMedicineTableViewCell& cell, const std::shared_ptr<pf::UIView>& view) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void loadListArr(std::int64_t page);
    void loadMedinceType();

    std::shared_ptr<pf::UISearchBar> searchText_;
    std::shared_ptr<pf::UITableView> table_;
    std::shared_ptr<pf::RefreshFooter> footer_;
    pf::Value kindArray_ = pf::Value::array(), dataArray_ = pf::Value::array();
    std::int64_t pageNo_ = 1, totals_ = 0;
};

}  // namespace qv
