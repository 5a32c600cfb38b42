// The home grid: geometry, edit mode, dragging, taking tiles off and
// putting them back, and the catalogue's answer.
#include "core/Look.h"
#include "home/HomeTiles.h"
#include "home/MainCtrl.h"
#include "home/QVKAddButton.h"
#include "home/QVKFZViewItemViewController.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

using pf::Value;

namespace {

std::int64_t pageCountFor(std::size_t tiles) { return static_cast<std::int64_t>(tiles / 8 + 1); }

void moveTo(pf::UIView& v, pf::CGPoint origin) {
    pf::CGRect f = v.frame();
    v.setFrame(pf::CGRectMake(origin.x, origin.y, f.size.width, f.size.height));
}

}  // namespace

pf::CGFloat MainCtrl::side() { return (screenWidth() - 100) / 4; }

pf::CGPoint MainCtrl::viewPointAtIndex(long index) {
    pf::CGFloat W = screenWidth(), s = side();
    long p = index / 8, c = index % 4, r = (index / 4) % 2;
    return {20 + 20 * static_cast<pf::CGFloat>(c) + static_cast<pf::CGFloat>(p) * W + static_cast<pf::CGFloat>(c) * s,
            14 + 14 * static_cast<pf::CGFloat>(r) + static_cast<pf::CGFloat>(r) * (s + 30)};
}

long MainCtrl::viewIndexforPoint(pf::CGPoint point) {
    // The x and the width go through single precision and are truncated,
    // so a point on a page's edge belongs to that page.
    auto xi = static_cast<long>(static_cast<float>(point.x));
    pf::CGFloat W = screenWidth();
    auto wi = static_cast<long>(static_cast<float>(W));
    if (wi <= 0) return 0;
    long p = xi / wi;
    auto c = static_cast<long>(static_cast<pf::CGFloat>(xi % wi) / W * 4);
    auto r = static_cast<long>((point.y - 14) / (side() + 30));
    if (r > 1) r = 1;
    return c + 8 * p + 4 * r;
}

void MainCtrl::loadViewItemData() {
    auto& d = pf::NSUserDefaults::standardUserDefaults();
    d.setObject(hometiles::bankSamples(), "viewItemData");
    d.setObject(hometiles::storedArray("viewItemData", hometiles::bankSamples()), "viewItemData");
    dataList_ = hometiles::storedArray("currentViewItemData", hometiles::defaultTiles());
    viewItemArr_.clear();
}

std::shared_ptr<FZViewItem> MainCtrl::makeTile(long index, const Value& record) {
    pf::CGPoint o = viewPointAtIndex(index);
    auto tile = FZViewItem::initWithFrame(pf::CGRectMake(o.x, o.y, side(), side() + 30), index);
    tile->setModel(record);
    tile->setDelegate(self<MainCtrl>());
    return tile;
}

void MainCtrl::buildGrid() {
    pf::CGFloat W = screenWidth(), s = side();
    header_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 2 * (s + 44) + 14));
    header_->setBackgroundColor(pf::UIColor::whiteColor());
    grid_ = std::make_shared<pf::UIScrollView>(pf::CGRectMake(0, 0, W, 2 * (s + 44)));
    grid_->setPagingEnabled(true);
    grid_->setShowsHorizontalScrollIndicator(false);
    grid_->setShowsVerticalScrollIndicator(false);
    grid_->setDelegate(self<MainCtrl>());
    auto tap = std::make_shared<pf::UITapGestureRecognizer>();
    tap->addTarget(pf::action(*this, "tapAction:", [this](const auto&) { tapAction(); }));
    grid_->addGestureRecognizer(tap);
    header_->addSubview(grid_);

    const auto& records = dataList_.arrayValue();
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto tile = makeTile(static_cast<long>(i), records[i]);
        grid_->addSubview(tile);
        viewItemArr_.push_back(tile);
    }
    auto add = std::make_shared<QVKAddButton>(pf::CGRectMake(0, 0, s, s + 30), "添加");
    add->setBackgroundImage(pf::UIImage::imageNamed("添加"), pf::UIControlStateNormal);
    pf::CGPoint o = viewPointAtIndex(static_cast<long>(records.size()));
    add->setFrame(pf::CGRectMake(o.x, o.y, s, s));
    add->addTarget(pf::action(*this, "pushFZViewItemController", [this](const auto&) { pushFZViewItemController(); }),
                   pf::UIControlEventTouchUpInside);
    grid_->addSubview(add);
    viewItemArr_.push_back(add);

    pages_ = std::make_shared<QVKGreenPageControl>(pf::CGRectZero);
    header_->addSubview(pages_);
    setPageCount(0);
}

// The content width and the dots follow the number of tiles.
void MainCtrl::setPageCount(std::int64_t current) {
    pf::CGFloat W = screenWidth();
    std::int64_t n = pageCountFor(dataList_.count());
    grid_->setContentSize({W * static_cast<pf::CGFloat>(n), 1});
    pages_->setNumberOfPages(n);
    pages_->setFrame(pf::CGRectMake(0, 0, static_cast<pf::CGFloat>(n) * 14, 14));
    pages_->setCenter({grid_->frame().size.width / 2, grid_->frame().size.height + 6});
    pages_->setCurrentPage(std::clamp<std::int64_t>(current, 0, n - 1));
}

void MainCtrl::saveCurrentTiles() {
    pf::NSUserDefaults::standardUserDefaults().setObject(dataList_, "currentViewItemData");
}

void MainCtrl::saveTiles(const Value& takenOff) {
    pf::NSUserDefaults::standardUserDefaults().setValuesInBatch(
        {{"currentViewItemData", dataList_}, {"viewItemData", takenOff}});
}

void MainCtrl::ViewItemEnterEditingMode(FZViewItem&) {
    for (const auto& v : grid_->subviews())
        if (auto e = std::dynamic_pointer_cast<GridEditing>(v)) e->enterEditingState();
}

void MainCtrl::tapAction() {
    for (const auto& v : grid_->subviews())
        if (auto e = std::dynamic_pointer_cast<GridEditing>(v)) e->endEditingState();
}

void MainCtrl::viewItemMovingWithItem(FZViewItem& item, pf::UIGestureRecognizer& gesture, pf::CGPoint press) {
    pf::CGFloat a = gesture.locationInView(view().get()).x;
    pf::CGPoint q = gesture.locationInView(grid_.get());
    moveTo(item, {q.x - press.x, q.y - press.y});

    long t = viewIndexforPoint(q), o = item.index();
    auto last = static_cast<long>(viewItemArr_.size()) - 1;
    pf::CGFloat width = grid_->frame().size.width;
    if (t != o && t >= 0 && t < last && o < last && a > 30 && a < width - 30) {
        auto other = viewItemArr_[static_cast<std::size_t>(t)];
        pf::UIView::animateWithDuration(0.15, [other, o] { moveTo(*other, viewPointAtIndex(o)); });
        changeOldViewPlaceIndex(t, o);
    }
    pf::CGPoint offset = grid_->contentOffset();
    pf::CGFloat h = grid_->frame().size.height;
    if (a >= width - 30) grid_->scrollRectToVisible(pf::CGRectMake(offset.x + width, 0, width, h), true);
    else if (a < 30) grid_->scrollRectToVisible(pf::CGRectMake(offset.x - width, 0, width, h), true);
}

void MainCtrl::changeOldViewPlaceIndex(long oldIndex, long newIndex) {
    auto a = static_cast<std::size_t>(oldIndex), b = static_cast<std::size_t>(newIndex);
    if (auto t = std::dynamic_pointer_cast<FZViewItem>(viewItemArr_[a])) t->setIndex(newIndex);
    if (auto t = std::dynamic_pointer_cast<FZViewItem>(viewItemArr_[b])) t->setIndex(oldIndex);
    std::swap(viewItemArr_[a], viewItemArr_[b]);
    std::swap(dataList_.mutableArray()[a], dataList_.mutableArray()[b]);
    saveCurrentTiles();
}

void MainCtrl::viewItemDidMoved(FZViewItem& item, pf::CGPoint, pf::UIGestureRecognizer&) {
    moveTo(item, viewPointAtIndex(item.index()));
}

void MainCtrl::viewItemDeletedFromSuperView(FZViewItem& item) { removeTileAt(item.index()); }

void MainCtrl::removeTileAt(long k) {
    auto at = static_cast<std::size_t>(k);
    if (k < 0 || at + 1 >= viewItemArr_.size()) return;
    Value record = dataList_[at];
    viewItemArr_[at]->removeFromSuperview();
    viewItemArr_.erase(viewItemArr_.begin() + k);
    dataList_.mutableArray().erase(dataList_.mutableArray().begin() + k);

    std::size_t left = viewItemArr_.size() % 8;
    if (left == 0 || left == 7) {
        setPageCount(std::max<std::int64_t>(0, pages_->currentPage() - 1));
        grid_->setContentOffset({screenWidth() * static_cast<pf::CGFloat>(pages_->currentPage()), 0});
    }
    Value taken = hometiles::storedArray("viewItemData", Value::array());
    taken.addObject(record);
    saveTiles(taken);

    for (std::size_t i = at; i < viewItemArr_.size(); ++i) {
        moveTo(*viewItemArr_[i], viewPointAtIndex(static_cast<long>(i)));
        if (auto t = std::dynamic_pointer_cast<FZViewItem>(viewItemArr_[i])) t->setIndex(t->index() - 1);
    }
}

void MainCtrl::addButtonAction(const Value& record) {
    tapAction();
    auto n = static_cast<long>(viewItemArr_.size());
    auto tile = makeTile(n - 1, record);
    grid_->addSubview(tile);
    viewItemArr_.insert(viewItemArr_.begin() + (n - 1), tile);
    moveTo(*viewItemArr_.back(), viewPointAtIndex(n));
    dataList_.addObject(record);
    if ((n + 1) % 8 != 7) {
        setPageCount(pages_->currentPage() + 1);
        grid_->setContentOffset({screenWidth() * static_cast<pf::CGFloat>(pages_->currentPage()), 0});
    }
    saveTiles(hometiles::removingAll(hometiles::storedArray("viewItemData", Value::array()), record));
}

void MainCtrl::updateFromCatalogue(const Value& kept) {
    std::vector<std::shared_ptr<FZViewItem>> gone;
    for (std::size_t i = 0; i < dataList_.count(); ++i)
        if (!hometiles::contains(kept, dataList_[i]))
            if (auto t = std::dynamic_pointer_cast<FZViewItem>(viewItemArr_[i])) gone.push_back(t);
    for (const auto& t : gone) removeTileAt(t->index());
    for (const auto& record : kept.arrayValue())
        if (!hometiles::contains(dataList_, record)) addButtonAction(record);
}

void MainCtrl::pushFZViewItemController() {
    auto nav = navigationController();
    if (!nav) return;
    auto catalogue = std::make_shared<QVKFZViewItemViewController>();
    catalogue->setCurrentList(dataList_);
    std::weak_ptr<MainCtrl> weak = self<MainCtrl>();
    catalogue->setUpdateViewItem([weak](const Value& kept) {
        if (auto home = weak.lock()) home->updateFromCatalogue(kept);
    });
    nav->pushViewController(catalogue, false);
}

void MainCtrl::scrollViewDidEndDecelerating(pf::UIScrollView& scrollView) {
    if (&scrollView != grid_.get()) return;
    pages_->setCurrentPage(static_cast<std::int64_t>(scrollView.contentOffset().x / screenWidth()));
}

}  // namespace qv
