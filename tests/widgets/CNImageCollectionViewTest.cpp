#include <gtest/gtest.h>

#include "platform/media/ImageCache.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/ViewFinders.h"
#include "tests/support/ScreenTest.h"
#include "tests/widgets/ChatTestSupport.h"
#include "widgets/CNImageCollectionVC.h"
#include "widgets/CNImageCollectionView.h"

using namespace pf;
using qv::CNImageCollectionVC;
using qv::CNImageCollectionView;
using qv::CNImageList;

namespace {

class CNImageCollectionViewTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen = std::make_shared<UIViewController>();
        show(screen);
    }
    static std::shared_ptr<const CNImageList> pictures(int n) {
        auto list = std::make_shared<CNImageList>();
        for (int i = 0; i < n; ++i)
            list->push_back(std::make_shared<UIImageView>(qvtest::pictureOfSize(40 + i, 30, std::uint8_t(50 * i))));
        return list;
    }
    // The grid's items and its add button, as shown.
    static std::size_t items() { return Inspector::visibleViewsOfClass<qv::CNImageCollectionItem>().size(); }
    static std::shared_ptr<UIView> addButton() { return viewWithPicture("pic_add"); }
    // The pager's paging list, and the page it shows.
    static std::shared_ptr<UIScrollView> pagerPages() {
        for (const auto& v : Inspector::visibleViewsOfClass<UIScrollView>())
            if (v->isPagingEnabled()) return v;
        return nullptr;
    }
    static int pagerPage() { return int(pagerPages()->contentOffset().x / pagerPages()->bounds().size.width); }
    // The grid's row of items, the one list on screen that does not page.
    static std::shared_ptr<UIScrollView> gridRow() {
        for (const auto& v : Inspector::visibleViewsOfClass<UIScrollView>())
            if (!v->isPagingEnabled()) return v;
        return nullptr;
    }
    // A tap on the item opens the pager (closed again at once).
    bool tapOpensThePager(const std::shared_ptr<UIView>& item) {
        if (!UIEvents::tap(item)) return false;
        const bool opened =
            std::dynamic_pointer_cast<CNImageCollectionVC>(screen->presentedViewController()) != nullptr;
        if (opened) screen->dismissViewControllerAnimated(false, nullptr);
        finishAnimations();
        return opened;
    }
    std::shared_ptr<UIViewController> screen;
};

TEST_F(CNImageCollectionViewTest, HeightForACount) {
    EXPECT_EQ(CNImageCollectionView::heightWithWidth(320, 0), 10);
    for (int n : {1, 2, 3}) EXPECT_DOUBLE_EQ(CNImageCollectionView::heightWithWidth(320, n), 280.0 / 3 + 20) << n;
    EXPECT_DOUBLE_EQ(CNImageCollectionView::heightWithWidth(320, 4), 2 * 280.0 / 3 + 30);
}

TEST_F(CNImageCollectionViewTest, UploadedFilesFillSlotsAndDeletionRenumbers) {
    auto grid = CNImageCollectionView::initWithButtonAndFrame(CGRectMake(0, 100, 320, 100));
    screen->view()->addSubview(grid);
    std::vector<std::string> calls;
    grid->uploadImageBlock = [&] { calls.push_back("upload"); };
    grid->deleteImageBlock = [&](std::int64_t i) { calls.push_back("delete " + std::to_string(i)); };
    grid->audioPlayBlock = [&](std::int64_t i) { calls.push_back("play " + std::to_string(i)); };

    EXPECT_EQ(grid->width(), 56);
    ASSERT_TRUE(addButton());
    EXPECT_EQ(addButton()->frame(), CGRectMake(10, 0, 56, 56));
    grid->addImageView("http://127.0.0.1:1/vudadedUza/rest/a.PNG");
    EXPECT_EQ(grid->itemAtIndex(0)->frame(), CGRectMake(10, 0, 56, 56));
    EXPECT_EQ(addButton()->frame(), CGRectMake(76, 0, 56, 56));
    EXPECT_EQ(gridRow()->contentSize().width, 132);
    EXPECT_EQ(grid->itemAtIndex(0)->image()->name(), "pic_placeholder");

    grid->addImageView("http://127.0.0.1:1/vudadedUza/rest/b.mp3");
    auto voice = grid->itemAtIndex(1);
    EXPECT_FALSE(voice->image());
    // A picture opens the pager; a voice is played instead.
    EXPECT_TRUE(tapOpensThePager(grid->itemAtIndex(0)));
    EXPECT_FALSE(tapOpensThePager(voice));
    auto play = std::dynamic_pointer_cast<UIButton>(voice->viewWithTag(30001));
    ASSERT_TRUE(play);
    EXPECT_EQ(play->currentTitle(), "播放");
    EXPECT_EQ(voice->subviews().back()->tag(), 10001);  // the badge above the play button

    ASSERT_TRUE(UIEvents::tap(addButton()));
    ASSERT_TRUE(UIEvents::tap(grid->itemAtIndex(0)->viewWithTag(10000)));
    EXPECT_EQ(items(), 2u);  // the screen deletes after its server call

    grid->deleteImageView(0);
    ASSERT_EQ(items(), 1u);
    EXPECT_EQ(grid->itemAtIndex(0), voice);
    EXPECT_EQ(voice->index(), 0);
    EXPECT_EQ(voice->frame(), CGRectMake(10, 0, 56, 56));
    EXPECT_TRUE(voice->viewWithTag(10000));
    EXPECT_TRUE(voice->viewWithTag(30000));
    EXPECT_EQ(addButton()->frame(), CGRectMake(76, 0, 56, 56));
    EXPECT_EQ(gridRow()->contentSize().width, 198);  // left as it was
    ASSERT_TRUE(UIEvents::tap(voice->viewWithTag(30000)));
    ASSERT_TRUE(UIEvents::tap(voice->viewWithTag(10000)));
    EXPECT_EQ(calls, (std::vector<std::string>{"play 1", "upload", "delete 0", "play 0", "delete 0"}));

    EXPECT_FALSE(grid->itemAtIndex(1));
    EXPECT_FALSE(grid->itemAtIndex(-1));
}

TEST_F(CNImageCollectionViewTest, AReadOnlyGridShowsItsListOnce) {
    auto grid = CNImageCollectionView::initWithFrame(CGRectMake(0, 100, 320, 0));
    screen->view()->addSubview(grid);
    auto list = pictures(3);
    grid->setDataList(list);
    ASSERT_EQ(items(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(grid->itemAtIndex(i)->frame(), CGRectMake(10 + 45 * i, 0, 35, 35)) << i;
        EXPECT_EQ(grid->itemAtIndex(i)->image(), (*list)[std::size_t(i)]->image()) << i;
    }
    EXPECT_DOUBLE_EQ(grid->frame().size.height, 280.0 / 3 + 20);
    EXPECT_FALSE(addButton());

    auto first = grid->itemAtIndex(0);
    grid->setDataList(list);
    EXPECT_EQ(grid->itemAtIndex(0), first);

    grid->setDataList(std::make_shared<CNImageList>());
    EXPECT_EQ(items(), 0u);
    EXPECT_TRUE(grid->subviews().empty());
    EXPECT_EQ(grid->frame().size.height, 10);
}

TEST_F(CNImageCollectionViewTest, ThePagerOpensOnTheTappedPictureAndClosesOntoTheCurrentOne) {
    auto grid = CNImageCollectionView::initWithFrame(CGRectMake(0, 100, 320, 0));
    screen->view()->addSubview(grid);
    grid->setDataList(pictures(3));
    UIEvents::settle();

    ASSERT_TRUE(UIEvents::tap(grid->itemAtIndex(1)));
    auto pager = std::dynamic_pointer_cast<CNImageCollectionVC>(screen->presentedViewController());
    ASSERT_TRUE(pager);
    finishAnimations();
    auto pages = pagerPages();
    ASSERT_TRUE(pages);
    EXPECT_EQ(pagerPage(), 1);
    EXPECT_TRUE(pages->isPagingEnabled());
    EXPECT_EQ(pages->contentSize(), CGSizeMake(960, 568));
    EXPECT_EQ(pages->contentOffset(), CGPointMake(320, 0));
    auto second = std::dynamic_pointer_cast<UIImageView>(pages->subviews().at(1)->viewWithTag(111));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->image(), grid->itemAtIndex(1)->image());
    EXPECT_EQ(pager->viewForZoomingInScrollView(*std::dynamic_pointer_cast<UIScrollView>(pages->subviews().at(1))),
              second);

    // Zoomed in on the second picture, then paging to the third.
    auto zoom = std::dynamic_pointer_cast<UIScrollView>(pages->subviews().at(1));
    EXPECT_EQ(zoom->maximumZoomScale(), 2);
    zoom->setZoomScale(2);
    ASSERT_TRUE(UIEvents::scroll(pages, {600, 0}));  // settles on the third page
    finishAnimations();
    EXPECT_EQ(pagerPage(), 2);
    EXPECT_EQ(zoom->zoomScale(), 1);

    ASSERT_TRUE(UIEvents::tapText("关闭"));
    EXPECT_FALSE(screen->presentedViewController());
    finishAnimations();
    EXPECT_EQ(grid->itemAtIndex(2)->frame(), grid->frameAtIndex(2));
}

TEST_F(CNImageCollectionViewTest, WithoutAControllerAboveTheGridATapPresentsNothing) {
    auto grid = CNImageCollectionView::initWithFrame(CGRectMake(0, 0, 320, 0));
    grid->setDataList(pictures(1));
    grid->itemAtIndex(0)->tapAct();
    EXPECT_FALSE(screen->presentedViewController());
}

}  // namespace
