// The attachment grid: a horizontal strip of square picture and voice
// items in a scroll view. With an add button (initWithButtonAndFrame) each
// item carries a delete badge and the screen adds and removes items after
// its server calls; without (initWithFrame) the grid shows a list of image
// views read-only. The grid never talks to a server: uploading, deleting
// and playing go through the screen's three blocks. Tapping a picture
// opens the full-screen pager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "widgets/CNImageCollectionItem.h"

namespace qv {

// Image views (anything that shows an image) to page through.
using CNImageList = std::vector<std::shared_ptr<pf::UIImageView>>;

class CNImageCollectionView : public pf::UIView {
    PF_CLASS(CNImageCollectionView, pf::UIView)
public:
    static constexpr std::int64_t kDeleteBadgeTag = 10000;
    static constexpr std::int64_t kPlayButtonTag = 30000;

    // Read-only: items from setDataList.
    static std::shared_ptr<CNImageCollectionView> initWithFrame(const pf::CGRect& frame);
    // With the add button; items of side (width − 40) / 5.
    static std::shared_ptr<CNImageCollectionView> initWithButtonAndFrame(const pf::CGRect& frame);

    // The height a grid of that width needs for that many elements.
    static double heightWithWidth(double width, int count);

    // Rebuilds the items when the list is not the one already held, and
    // fits the grid's height to it.
    void setDataList(std::shared_ptr<const CNImageList> list);
    const std::shared_ptr<const CNImageList>& dataList() const { return dataList_; }
    pf::CGRect frameAtIndex(int i);
    std::shared_ptr<CNImageCollectionItem> itemAtIndex(int i) const;
    // An item for an uploaded file at that address: a picture when it ends
    // in "png" (any case), else a voice recording with a play button.
    void addImageView(const std::string& url);
    void deleteImageView(std::int64_t index);
    // The controller that shows the grid.
    std::shared_ptr<pf::UIViewController> viewController() const;
    void bringCellToFront();
    void createButton();
    void createUIKit();
    void addImageAction();
    void delButtonAction(const pf::UIView& sender);
    void audioAction(const pf::UIView& sender);

    double width() const { return width_; }
    void setWidth(double w) { width_ = w; }

    std::function<void()> uploadImageBlock;
    std::function<void(std::int64_t index)> deleteImageBlock;
    std::function<void(std::int64_t index)> audioPlayBlock;

    void layoutSubviews() override;

    explicit CNImageCollectionView(const pf::CGRect& frame);

private:
    void setContentSize();
    // A button action that hands the button to one of the grid's actions.
    pf::UIAction senderAction(void (CNImageCollectionView::*method)(const pf::UIView&));
    // The tap of a picture item: the pager over the screen.
    void openPager(std::int32_t index, bool fromDataList);

    std::vector<std::shared_ptr<CNImageCollectionItem>> itemArray_;
    std::shared_ptr<pf::UIScrollView> scrollView_;
    std::shared_ptr<pf::UIButton> addButton_;
    double width_ = 0;
    std::shared_ptr<const CNImageList> dataList_;
};

}  // namespace qv
