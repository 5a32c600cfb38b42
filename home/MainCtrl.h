// The home tab "首页": the tile grid the user arranges (the table's header,
// with its page dots), the advertisement carousel, the two fixed rows and
// the recommended doctors; the message button with its unread badge and
// the search button on the bar, whose background picture the server
// chooses and a small database keeps. A sign-out takes the badge away, and
// a count asked for a user no longer signed in is not shown.
//
// The grid: eight tiles a page in two rows of four, the add tile after the
// last; a long press enters edit mode and drags a tile, which swaps with
// the tile under the finger; the catalogue takes tiles off and puts them
// back. Every change is written to `currentViewItemData` at once.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "home/FZViewItem.h"
#include "home/QVKGreenPageControl.h"
#include "platform/foundation/NotificationObservers.h"
#include "platform/media/ImageCarouselView.h"
#include "platform/ui/UIKit.h"

namespace qv {

class MainCtrl : public pf::UIViewController,
                 public pf::UITableViewDataSource,
                 public pf::UITableViewDelegate,
                 public FZViewItemDelegate,
                 public pf::ImageCarouselDelegate,
                 public AFOperationObjectDelegate {
    PF_CLASS(MainCtrl, pf::UIViewController)
public:
    enum Tag : long { kDoctors = 1, kBarImage = 2, kCarousel = 3, kBadge = 101 };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The grid's geometry on this screen: the side of a tile, the origin of
    // a slot, and the slot of a point in the grid's content.
    static pf::CGFloat side();
    static pf::CGPoint viewPointAtIndex(long index);
    static long viewIndexforPoint(pf::CGPoint point);

    void changeOldViewPlaceIndex(long oldIndex, long newIndex);
    void addButtonAction(const pf::Value& record);
    void tapAction();
    void pushFZViewItemController();
    // What the catalogue hands back: the tiles the user kept and chose.
    void updateFromCatalogue(const pf::Value& kept);

    void ViewItemEnterEditingMode(FZViewItem& item) override;
    void viewItemMovingWithItem(FZViewItem& item, pf::UIGestureRecognizer& gesture, pf::CGPoint point) override;
    void viewItemDidMoved(FZViewItem& item, pf::CGPoint point, pf::UIGestureRecognizer& gesture) override;
    void viewItemDeletedFromSuperView(FZViewItem& item) override;
    void pushDetail(FZViewItem& item) override;
    void cycleScrollViewDidSelectItemAtIndex(pf::ImageCarouselView& carousel, std::int64_t index) override;


    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 3; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 10; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0.1; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(pf::UIScrollView& scrollView) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void loadViewItemData();
    void buildNavigation();
    void buildTable();
    void buildGrid();
    void setPageCount(std::int64_t current);
    void saveCurrentTiles();
    // The grid's tiles with the list of tiles taken off it, as one write: a
    // tile moved between them is never in both or in neither.
    void saveTiles(const pf::Value& takenOff);
    void removeTileAt(long k);
    std::shared_ptr<FZViewItem> makeTile(long index, const pf::Value& record);
    void send(const std::string& url, long tag, bool encrypted, const pf::Value& object = {});
    void requestBadge();
    void applyBadge(const pf::Value& data);
    void applyBarImage(const pf::Value& data);
    // Pushes the screen by class name, or the login screen when it needs a
    // user and none is signed in.
    void open(const std::string& className, bool needsUser, bool animated = true);
    bool signedIn() const;

    pf::Value dataList_ = pf::Value::array();
    std::vector<std::shared_ptr<pf::UIView>> viewItemArr_;
    pf::Value doctorArray_ = pf::Value::array();
    pf::Value arrData_ = pf::Value::array();
    pf::Value totals_;
    std::shared_ptr<pf::UITableView> table_;
    std::shared_ptr<pf::UIView> header_;
    std::shared_ptr<pf::UIScrollView> grid_;
    std::shared_ptr<QVKGreenPageControl> pages_;
    std::shared_ptr<pf::ImageCarouselView> carousel_;
    std::shared_ptr<pf::UIButton> messageButton_, searchButton_;
    std::shared_ptr<pf::UILabel> badge_;
    pf::NotificationObservers observers_;
};

}  // namespace qv
