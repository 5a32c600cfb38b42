// The full-screen picture pager of the attachment grid: it zooms the tapped
// item up to full screen, pages through the pictures (each zoomable up to
// twice), and zooms the current one back into its slot when closed.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"
#include "widgets/CNImageCollectionView.h"

namespace qv {

class CNImageCollectionVC : public pf::UIViewController, public pf::UIScrollViewDelegate {
    PF_CLASS(CNImageCollectionVC, pf::UIViewController)
public:
    static constexpr std::int64_t kZoomImageTag = 111;

    std::shared_ptr<CNImageCollectionView> collectionView() const { return collectionView_.lock(); }
    void setCollectionView(const std::shared_ptr<CNImageCollectionView>& grid) { collectionView_ = grid; }
    const CNImageList& dataList() const { return dataList_; }
    void setDataList(CNImageList list) { dataList_ = std::move(list); }
    void setCurrentIndex(std::int32_t i) { currentIndex_ = i; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void openAnimation();
    void loadScrollView();
    void dmiss();

    void scrollViewDidScroll(pf::UIScrollView& scrollView) override;
    std::shared_ptr<pf::UIView> viewForZoomingInScrollView(pf::UIScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pf::UIScrollView& scrollView) override;

private:
    std::weak_ptr<CNImageCollectionView> collectionView_;
    CNImageList dataList_;
    std::int32_t currentIndex_ = 0;
    std::shared_ptr<pf::UIScrollView> scrollView_;
};

}  // namespace qv
