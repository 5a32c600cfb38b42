/*
 * Lays items out in one row inside a scroll view and turns their taps and buttons into pager
 * openings or calls to the owner's blocks. An item's place in itemArray_, its index, its frame and
 * the tags of its buttons express the same number, and adding or deleting must keep them equal.
 * Buttons carry that number as an offset from a base tag, which the action subtracts again.
 * Deletion takes two steps: the badge merely reports the index, and the item goes when
 * deleteImageView is called.
 */
#include "widgets/CNImageCollectionView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/UITableViewCell.h"
#include "widgets/CNImageCollectionVC.h"

namespace qv {

using pf::CGRectMake;

namespace {
constexpr double kDefaultSide = 35;
}  // namespace

CNImageCollectionView::CNImageCollectionView(const pf::CGRect& frame) : UIView(frame) {
    // The scroll view is not yet a subview; createButton or createUIKit attaches it.
    scrollView_ = std::make_shared<pf::UIScrollView>(CGRectMake(0, 0, frame.size.width, 100));
}

std::shared_ptr<CNImageCollectionView> CNImageCollectionView::initWithFrame(const pf::CGRect& frame) {
    return std::make_shared<CNImageCollectionView>(frame);
}

std::shared_ptr<CNImageCollectionView> CNImageCollectionView::initWithButtonAndFrame(const pf::CGRect& frame) {
    auto grid = std::make_shared<CNImageCollectionView>(frame);
    // The width has to be set before createButton, which sizes the button with it; a frame 320
    // wide gives (320 - 40) / 5 = 56.
    grid->width_ = (frame.size.width - 40) / 5;
    grid->createButton();
    return grid;
}

double CNImageCollectionView::heightWithWidth(double width, int count) {
    // Rounds up to whole rows of three: 7 items make 3 rows, which at width 340 gives 300 + 30 +
    // 10 = 340. No items give 10.
    const int rows = count / 3 + (count % 3 ? 1 : 0);
    return (width - 40) / 3 * rows + 10 * rows + 10;
}

void CNImageCollectionView::layoutSubviews() {
    if (width_ <= 0) width_ = kDefaultSide;
    UIView::layoutSubviews();
}

pf::CGRect CNImageCollectionView::frameAtIndex(int i) {
    if (width_ <= 0) width_ = kDefaultSide;
    // With a side of 56, item 2 starts at 10 + 20 + 112 = 142.
    return CGRectMake(10 + 10.0 * i + width_ * i, 0, width_, width_);
}

std::shared_ptr<CNImageCollectionItem> CNImageCollectionView::itemAtIndex(int i) const {
    if (i < 0 || std::size_t(i) >= itemArray_.size()) return nullptr;
    return itemArray_[std::size_t(i)];
}

void CNImageCollectionView::setContentSize() {
    // One slot more than there are items leaves room for the add button: at width 320 a slot is
    // 66, so 3 items give 264. The zero height gives no vertical scrolling range.
    scrollView_->setContentSize({((frame().size.width - 40) / 5 + 10) * double(itemArray_.size() + 1), 0});
}

void CNImageCollectionView::createButton() {
    addButton_ = std::make_shared<pf::UIButton>(CGRectMake(10, 0, width_, width_));
    addButton_->setTitleColor(pf::UIColor::blackColor(), pf::UIControlStateNormal);
    addButton_->layer()->borderWidth = 0.5;
    addButton_->layer()->borderColor = pf::UIColor::colorWithRed(200 / 255.0, 200 / 255.0, 200 / 255.0, 1);
    addButton_->setImage(pf::UIImage::imageNamed("pic_add"), pf::UIControlStateNormal);
    addButton_->setAccessibilityLabel("添加图片");
    std::weak_ptr<CNImageCollectionView> weak = self<CNImageCollectionView>();
    addButton_->addTarget(
        self<pf::NSObject>(), "addImageAction",
        [weak](const std::shared_ptr<pf::NSObject>&) {
            if (auto grid = weak.lock()) grid->addImageAction();
        },
        pf::UIControlEventTouchUpInside);
    scrollView_->addSubview(addButton_);
    addSubview(scrollView_);
    setContentSize();
}

void CNImageCollectionView::setDataList(std::shared_ptr<const CNImageList> list) {
    // Compares pointers, not contents: a list altered in place and passed again is ignored.
    if (list == dataList_) return;
    dataList_ = std::move(list);
    createUIKit();
    pf::CGRect f = frame();
    f.size.height = heightWithWidth(f.size.width, dataList_ ? int(dataList_->size()) : 0);
    setFrame(f);
}

void CNImageCollectionView::createUIKit() {
    for (const auto& v : std::vector(subviews())) v->removeFromSuperview();
    // The items sit in the scroll view, so detaching that from the grid did not detach them.
    for (const auto& item : itemArray_) item->removeFromSuperview();
    itemArray_.clear();
    std::weak_ptr<CNImageCollectionView> weak = self<CNImageCollectionView>();
    const std::size_t n = dataList_ ? dataList_->size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        auto item = CNImageCollectionItem::itemWithFrame(frameAtIndex(int(i)));
        item->setIndex(std::int32_t(i));
        if (const auto& element = (*dataList_)[i]) item->setImage(element->image());
        scrollView_->addSubview(item);
        addSubview(scrollView_);
        item->setBlock([weak](std::int32_t index) {
            if (auto grid = weak.lock()) grid->openPager(index, true);
        });
        itemArray_.push_back(item);
    }
    setContentSize();
}

pf::UIAction CNImageCollectionView::senderAction(void (CNImageCollectionView::*method)(const pf::UIView&)) {
    std::weak_ptr<CNImageCollectionView> weak = self<CNImageCollectionView>();
    return [weak, method](const std::shared_ptr<pf::NSObject>& sender) {
        auto grid = weak.lock();
        auto view = std::dynamic_pointer_cast<pf::UIView>(sender);
        if (grid && view) ((*grid).*method)(*view);
    };
}

void CNImageCollectionView::addImageView(const std::string& url) {
    const auto n = std::int32_t(itemArray_.size());
    auto item = CNImageCollectionItem::itemWithFrame(frameAtIndex(n));
    std::weak_ptr<CNImageCollectionView> weak = self<CNImageCollectionView>();

    // Top right corner of the item: x = 41 for a side of 56. frameAtIndex above has already
    // replaced an unset width_, so it is positive here.
    auto badge = std::make_shared<pf::UIButton>(CGRectMake(width_ - 15, 0, 15, 15));
    badge->setTag(kDeleteBadgeTag + n);
    badge->setBackgroundImage(pf::UIImage::imageNamed("cell_del"), pf::UIControlStateNormal);
    badge->setAccessibilityLabel("删除图片");
    badge->addTarget(self<pf::NSObject>(), "delButtonAction:", senderAction(&CNImageCollectionView::delButtonAction),
                     pf::UIControlEventTouchUpInside);
    item->addSubview(badge);
    item->setIndex(n);

    // Addresses shorter than three characters are taken whole, as the subtraction would wrap
    // around below zero. A name ending in .PNG gives png, while a.png?x=1 gives x=1 and so gets a
    // play button.
    const std::string tail = pf::lowercase(url.size() >= 3 ? url.substr(url.size() - 3) : url);
    if (tail == "png") {
        pf::setImageWithURL(item, url, pf::UIImage::imageNamed("pic_placeholder"));
        item->setBlock([weak](std::int32_t index) {
            if (auto grid = weak.lock()) grid->openPager(index, false);
        });
    } else {
        item->setImage(pf::UIImage::imageNamed(""));
        auto play = std::make_shared<pf::UIButton>(CGRectMake(0, 0, width_, width_));
        play->setTag(kPlayButtonTag + n);
        play->setTitle("播放", pf::UIControlStateNormal);
        play->setTitleColor(pf::UIColor::blackColor(), pf::UIControlStateNormal);
        play->addTarget(self<pf::NSObject>(), "audioAction:", senderAction(&CNImageCollectionView::audioAction),
                        pf::UIControlEventTouchUpInside);
        // The play button covers the whole item, so it must lie below the badge or it would take
        // the badge's touches.
        item->insertSubviewBelowSubview(play, badge);
    }

    scrollView_->addSubview(item);
    itemArray_.push_back(item);
    // Both the content size and the add button's slot depend on the item count, so the item has to
    // be in the array first.
    setContentSize();
    if (addButton_) addButton_->setFrame(frameAtIndex(int(itemArray_.size())));
}

void CNImageCollectionView::deleteImageView(std::int64_t index) {
    if (index < 0 || std::size_t(index) >= itemArray_.size()) return;
    if (auto badge = viewWithTag(kDeleteBadgeTag + index)) {
        if (auto item = badge->superview()) item->removeFromSuperview();
    }
    itemArray_.erase(itemArray_.begin() + index);
    for (std::size_t i = std::size_t(index); i < itemArray_.size(); ++i) {
        const auto& item = itemArray_[i];
        // The buttons' tags were made from the old index, so it is read before being overwritten.
        // After deleting item 1, item 2 becomes 1 and its badge tag goes from 10002 to 10001.
        const std::int64_t old = item->index();
        item->setIndex(std::int32_t(i));
        if (auto badge = item->viewWithTag(kDeleteBadgeTag + old)) badge->setTag(kDeleteBadgeTag + std::int64_t(i));
        if (auto play = item->viewWithTag(kPlayButtonTag + old)) play->setTag(kPlayButtonTag + std::int64_t(i));
        item->setFrame(frameAtIndex(int(i)));
    }
    if (addButton_) addButton_->setFrame(frameAtIndex(int(itemArray_.size())));
}

std::shared_ptr<pf::UIViewController> CNImageCollectionView::viewController() const {
    // A controller's root view has that controller as its next responder, so the first match
    // upwards is the nearest one.
    for (pf::UIView* v = superviewPointer(); v; v = v->superviewPointer()) {
        if (auto* vc = dynamic_cast<pf::UIViewController*>(v->nextResponder())) return vc->self<pf::UIViewController>();
    }
    return nullptr;
}

void CNImageCollectionView::bringCellToFront() {
    for (pf::UIResponder* r = nextResponder(); r; r = r->nextResponder()) {
        pf::logLine(r->description());
        // The cell is raised above its siblings, so a picture growing beyond it on closing is not
        // covered by them; the walk goes on to outer cells.
        if (auto* cell = dynamic_cast<pf::UITableViewCell*>(r)) {
            if (auto parent = cell->superview()) parent->bringSubviewToFront(cell->self<pf::UIView>());
        }
    }
}

void CNImageCollectionView::openPager(std::int32_t index, bool fromDataList) {
    auto pager = std::make_shared<CNImageCollectionVC>();
    pager->setCollectionView(self<CNImageCollectionView>());
    pager->setCurrentIndex(index);
    if (fromDataList) {
        pager->setDataList(dataList_ ? *dataList_ : CNImageList{});
    } else {
        // The whole item array is passed, recordings too, so a pager index equals the grid index.
        pager->setDataList(CNImageList(itemArray_.begin(), itemArray_.end()));
    }
    if (auto vc = viewController()) vc->presentViewController(pager, false, [] {});
    bringCellToFront();
}

void CNImageCollectionView::addImageAction() {
    if (uploadImageBlock) uploadImageBlock();
}

void CNImageCollectionView::delButtonAction(const pf::UIView& sender) {
    if (deleteImageBlock) deleteImageBlock(sender.tag() - kDeleteBadgeTag);
}

void CNImageCollectionView::audioAction(const pf::UIView& sender) {
    if (audioPlayBlock) audioPlayBlock(sender.tag() - kPlayButtonTag);
}

}  // namespace qv
