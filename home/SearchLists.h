// The lists a summary row of the search opens: all matching doctors, paged
// by pulling up (QVKDidSeclectController); the medicine grid with its
// load-more footer (QVKGoodsViewController); the matching diseases or
// articles the search already has (QVKillViewController); and a disease's
// detail with recommended doctors (QVKillIntroController).
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

// Table, scrolling and request answers all meet in this one object: a request carries a Tag, its
// answer comes back through afOperationAndObject with that tag, and the table then reads its rows
// from dataArray_.
class QVKDidSeclectController : public KeyedProperties<QVKDidSeclectController, pf::UIViewController>,
                                public pf::UITableViewDataSource,
                                public pf::UITableViewDelegate,
                                public AFOperationObjectDelegate {
    PF_CLASS(QVKDidSeclectController, pf::UIViewController)
public:
    // Static because the table describes the class, not an instance. KeyedProperties takes the
    // class as its own template argument, so the base can reach this table without a virtual call.
    static const PropertyTable<QVKDidSeclectController>& propertyTable();
    void viewDidLoad() override;
    // UIKit calls this when another screen is pushed on top as well as when this one is popped, so
    // whatever is done here must allow for the user coming back.
    void viewWillDisappear(bool animated) override;
    void backAction();


    // The section is ignored and the count is read live. After dataArray_ changes, the table must
    // be reloaded before it asks for cells, or its row numbers no longer match the array.
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override {
        return static_cast<std::int64_t>(dataArray_.count());
    }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 80; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    // Runs once per drag, when the finger lifts. With willDecelerate true the list is still
    // moving, so the offset read here is that of the release, not the resting place.
    void scrollViewDidEndDragging(pf::UIScrollView& scrollView, bool willDecelerate) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    // The numbers have meaning only inside this class: kDoctors is 1 here but 2 in
    // QVKillIntroController. The enum is unscoped and based on long, so it compares directly with
    // the tag of an answer.
    enum Tag : long { kDoctors = 1, kMoreDoctors = 11 };
    void rebuildFooter(const std::string& text);
    std::string keyWord_, kind_;
    // Starts as an empty array and not as a bare Value, so the table has a valid count before the
    // first answer.
    pf::Value dataArray_ = pf::Value::array();
    // Starts at 2, while the counter of QVKGoodsViewController starts at 1; code moved between the
    // two must allow for that.
    long pageNo_ = 2;
    // Unsigned, so subtracting a larger count from it wraps to a huge number instead of going
    // negative.
    std::size_t tableArrayCount_ = 0;
    bool loadingMore_ = false;
    std::shared_ptr<pf::UITableView> table_;
    std::shared_ptr<pf::UILabel> footerLabel_;
    std::shared_ptr<pf::UIActivityIndicatorView> spinner_;
};

// The grid counterpart of the doctor list: cells come from dataArray_, answers arrive by tag, and
// the state of loading more lies in pageNo_, totals_ and footer_.
class QVKGoodsViewController : public KeyedProperties<QVKGoodsViewController, pf::UIViewController>,
                               public pf::UICollectionViewDataSource,
                               public pf::UICollectionViewDelegateFlowLayout,
                               public AFOperationObjectDelegate {
    PF_CLASS(QVKGoodsViewController, pf::UIViewController)
public:
    static const PropertyTable<QVKGoodsViewController>& propertyTable();
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void backAction();
    void loadMore();


    std::int64_t collectionViewNumberOfItemsInSection(pf::UICollectionView&, std::int64_t) override {
        return static_cast<std::int64_t>(dataArray_.count());
    }
    std::shared_ptr<pf::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        pf::UICollectionView& cv, const pf::NSIndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(pf::UICollectionView& cv, const pf::NSIndexPath& indexPath) override;
    // Called after a cell has left the screen. Following a reload its index path may lie beyond
    // the present dataArray_, so check it before using it as an index.
    void collectionViewDidEndDisplayingCell(pf::UICollectionView& cv, pf::UICollectionViewCell& cell,
                                            const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    enum Tag : long { kMedicines = 1, kMoreMedicines = 2 };
    void buildGrid();
    std::string keyWord_, chooseWord_;
    pf::Value dataArray_ = pf::Value::array();
    long pageNo_ = 1;
    // Signed, unlike the array's count, which the method above casts; cast likewise when comparing
    // the two.
    std::int64_t totals_ = 0;
    std::shared_ptr<pf::UICollectionView> grid_;
    std::shared_ptr<pf::AnimatedRefreshFooter> footer_;
};

// The only one of the four controllers that is no AFOperationObjectDelegate: it has no tags and
// receives no answers, and its table counts illArray_.
class QVKillViewController : public KeyedProperties<QVKillViewController, pf::UIViewController>,
                             public pf::UITableViewDataSource,
                             public pf::UITableViewDelegate {
    PF_CLASS(QVKillViewController, pf::UIViewController)
public:
    static const PropertyTable<QVKillViewController>& propertyTable();
    void viewDidLoad() override;
    // Runs each time the screen comes back into view, whereas viewDidLoad runs once for a loaded
    // view, so work placed here repeats.
    void viewDidAppear(bool animated) override;
    void backAction();

    // The text of a row and the stretch coloured blue (length 0: none).
    std::pair<std::string, pf::NSRange> rowText(std::size_t row) const;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override {
        return static_cast<std::int64_t>(illArray_.count());
    }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    // Starting to drag the list puts the keyboard away; true makes the field give up focus even if
    // its delegate would refuse.
    void scrollViewWillBeginDragging(pf::UIScrollView& scrollView) override { view()->endEditing(true); }

private:
    std::string keyWord_, kind_;
    // The initializer belongs to illArray_ alone; illValue_ is default-constructed.
    pf::Value illValue_, illArray_ = pf::Value::array();
    std::shared_ptr<pf::UITextField> field_;
    std::shared_ptr<pf::UITableView> table_;
};

// Two kinds of answer feed this screen, told apart by tag. Only docArray_ decides the number of
// rows; dataArray_ is not counted by the table.
class QVKillIntroController : public KeyedProperties<QVKillIntroController, pf::UIViewController>,
                              public pf::UITableViewDataSource,
                              public pf::UITableViewDelegate,
                              public AFOperationObjectDelegate {
    PF_CLASS(QVKillIntroController, pf::UIViewController)
public:
    static const PropertyTable<QVKillIntroController>& propertyTable();
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void backAction();


    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override {
        return static_cast<std::int64_t>(docArray_.count());
    }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 132.5; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    enum Tag : long { kDisease = 1, kDoctors = 2 };
    void buildHead();
    pf::Value illID_;
    // Here both members have their own initializer, so either can be counted before its answer
    // arrives.
    pf::Value dataArray_ = pf::Value::array(), docArray_ = pf::Value::array();
    std::shared_ptr<pf::UITableView> table_;
    std::shared_ptr<pf::UIView> headView_;
};

}  // namespace qv
