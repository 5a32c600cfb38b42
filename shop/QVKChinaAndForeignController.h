// The shop's catalogue: a two-column medicine grid filtered by a
// three-level category tree, a kind and a search word, sorted by price or
// sales, paged by 15 with a load-more footer. Opened from a category tile
// (viewTag, titleArray) or with a word (titleArray, searchKeyWord).
//
// Where it differs from the phone: a page counts only once it has arrived,
// so a failed page is asked for again; the category list shows at most the
// nine rows it has ids for; the tree's children requests carry their
// category and index, answers of a category no longer chosen are dropped,
// and a second-level header joins the tree only together with its list; a
// medicine without pictures opens nothing; a search takes no category's
// title.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/AnimatedRefreshFooter.h"
#include "shop/QVKchooseCell.h"
#include "widgets/QVKButton.h"

namespace qv {

class QVKChinaAndForeignController : public KeyedProperties<QVKChinaAndForeignController, pf::UIViewController>,
                                     public pf::UICollectionViewDataSource,
                                     public pf::UICollectionViewDelegateFlowLayout,
                                     public pf::UITableViewDataSource,
                                     public pf::UITableViewDelegate,
                                     public chooseDelegate,
                                     public AFOperationObjectDelegate {
    PF_CLASS(QVKChinaAndForeignController, pf::UIViewController)
public:
    enum Tag : long { kCategoryTag = 55, kListTag = 102, kChildrenTag = 103 };
    static constexpr int kPageSize = 15;
    // The first-level category id of each row of the category list.
    static const std::array<std::string, 9>& idArr();
    static const std::array<std::string, 4>& kindkindArray();

    static const PropertyTable<QVKChinaAndForeignController>& propertyTable();
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // The order bar and its panels.
    void priceClick();
    void numClick();
    void catogaryClick();
    void chooseClick();
    void bigButtonClick();
    void allTypeButton();
    void secondtype(const std::shared_ptr<pf::UIButton>& header);
    void labelClick(QVKchooseCell& cell, const std::shared_ptr<pf::UIButton>& button) override;
    void loadMore();

    const pf::Value& dataArray() const { return dataArray_; }
    const std::shared_ptr<pf::UICollectionView>& collectionView() const { return grid_; }
    // The tree's sections as shown: the header records and their lists.
    pf::Value treeHeaders() const;
    pf::Value treeLists() const;

    std::int64_t collectionViewNumberOfItemsInSection(pf::UICollectionView&, std::int64_t) override {
        return static_cast<std::int64_t>(dataArray_.count());
    }
    std::shared_ptr<pf::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        pf::UICollectionView& cv, const pf::NSIndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(pf::UICollectionView& cv, const pf::NSIndexPath& indexPath) override;
    void collectionViewDidEndDisplayingCell(pf::UICollectionView& cv, pf::UICollectionViewCell& cell,
                                            const pf::NSIndexPath& indexPath) override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void initData();
    void setViewTitle();
    void buildGrid();
    void buildBars();
    void buildPanels();
    void searchMedicine(int page);
    void loadData(const std::string& typeId, long tag, const pf::Value& object);
    void newQuery();
    void hidePanels();
    void chooseCategory(std::size_t row);
    void chooseKind(std::size_t row);
    std::size_t categoryRows() const;
    std::string chosenCategory() const { return idArr()[static_cast<std::size_t>(clickFlag_)]; }
    void storeTree(const std::string& key);
    std::shared_ptr<QVKchooseCell> chooseCellFor(std::int64_t section) const;

    // Set by the presenter.
    int viewTag_ = 0;
    pf::Value titleArray_;
    std::string searchKeyWord_;

    // The query.
    std::string firstTypeId_, secondTypeId_, thirdTypeId_, orderType_, medicineType_;
    int pageNo_ = 1;
    pf::Value dataArray_ = pf::Value::array();

    // The category tree.
    pf::Value tableArray_ = pf::Value::array(), contentArray_ = pf::Value::array(),
              headerTitleArray_ = pf::Value::array();
    pf::Value cacheDiction_ = pf::Value::dict(), cacheTitleDiction_ = pf::Value::dict();
    std::string treeCategory_;  // whose second-level list tableArray holds
    std::int64_t clickFlag_ = 0;
    std::array<bool, 4> flag_{true, false, false, false};

    std::shared_ptr<pf::UICollectionView> grid_;
    std::shared_ptr<pf::AnimatedRefreshFooter> footer_;
    std::shared_ptr<QVKButton> catogaryButton_, priceButton_, numButton_, numButton1_;
    std::shared_ptr<pf::UIView> bigButtonView_;
    std::shared_ptr<pf::UITableView> mainKindTableView_, allTableView_, goodsKindTableView_;
};

}  // namespace qv
