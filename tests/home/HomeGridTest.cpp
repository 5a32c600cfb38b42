// The home grid and the tile catalogue: geometry on a 320-point screen,
// dragging (a swap, saved at once), the page rules of taking tiles off and
// putting them back, and the catalogue's ticks.
#include <gtest/gtest.h>

#include "home/FZViewItem.h"
#include "home/HomeTiles.h"
#include "home/QVKAddButton.h"
#include "home/QVKFZViewItemViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/ImageCarouselView.h"
#include "tests/home/HomeTest.h"

using pf::Value;

namespace {

class HomeGridTest : public qvtest::HomeTest {
protected:
    static pf::NSUserDefaults& defaults() { return pf::NSUserDefaults::standardUserDefaults(); }
    static std::vector<std::string> titles() { return tileTitles(); }
    // Window point of a point in the grid's content.
    static pf::CGPoint inWindow(pf::CGPoint content) { return grid()->convertPointToView(content, nullptr); }
    // Whether the tile shows its delete badge (edit mode).
    static bool editing(const std::shared_ptr<qv::FZViewItem>& t) {
        for (const auto& v : t->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v);
                b && b->currentImage() && b->currentImage()->name() == "deletbutton.png")
                return !b->isHidden();
        return false;
    }
    // The catalogue's rows whose tick is set.
    static std::size_t ticked() {
        auto t = table();
        auto source = t->dataSource().lock();
        std::size_t n = 0;
        for (std::int64_t row = 0; row < t->numberOfRowsInSection(0); ++row) {
            auto cell = source->tableViewCellForRowAtIndexPath(*t, pf::NSIndexPath::indexPathForRow(row, 0));
            std::vector<std::shared_ptr<pf::UIView>> views{cell};
            while (!views.empty()) {
                auto v = views.back();
                views.pop_back();
                if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v);
                    b && b->currentImage() && b->currentImage()->name() == "icon_item_select")
                    ++n;
                for (const auto& s : v->subviews()) views.push_back(s);
            }
        }
        return n;
    }
    // Drags the tile's centre to the grid content point and lets go.
    void drag(std::size_t i, pf::CGPoint to) {
        auto t = tileAt(i);
        ASSERT_TRUE(pf::UIEvents::longPress(t, {inWindow(to)}));
    }
    std::shared_ptr<qv::QVKFZViewItemViewController> openCatalogue() {
        home->pushFZViewItemController();
        auto c = std::dynamic_pointer_cast<qv::QVKFZViewItemViewController>(top());
        pf::UIEvents::settle();
        return c;
    }
    // A person's tap on the row, scrolled into view first.
    static void tick(const std::shared_ptr<qv::QVKFZViewItemViewController>&, std::int64_t row) {
        auto ip = pf::NSIndexPath::indexPathForRow(row, 0);
        table()->scrollToRowAtIndexPath(ip, pf::UITableViewScrollPosition::Middle, false);
        ASSERT_TRUE(pf::UIEvents::selectRow(table(), ip)) << row;
    }
};

TEST_F(HomeGridTest, GeometryAndFirstStart) {
    EXPECT_EQ(qv::MainCtrl::viewPointAtIndex(5), pf::CGPointMake(95, 113));
    EXPECT_EQ(qv::MainCtrl::viewPointAtIndex(8), pf::CGPointMake(340, 14));
    // Truncated points: a page's edge belongs to that page; below the rows is row 1.
    EXPECT_EQ(qv::MainCtrl::viewIndexforPoint({320, 14}), 8);
    EXPECT_EQ(qv::MainCtrl::viewIndexforPoint({319.9, 500}), 7);
    openHome();
    EXPECT_EQ(gridItems().size(), 11u);
    EXPECT_EQ(pageDots()->numberOfPages(), 2);
    EXPECT_EQ(pageDots()->dotImageName(0), "Icon_pageControl_show");
    EXPECT_EQ(pageDots()->dotImageName(1), "Icon_pageControl_bg");
    EXPECT_TRUE(std::dynamic_pointer_cast<qv::QVKAddButton>(gridItems().back()));
    EXPECT_EQ(gridItems().back()->frame(), pf::CGRectMake(20 + 20 * 2 + 320 + 2 * 55, 14, 55, 55));
    EXPECT_TRUE(defaults().objectForKey("currentViewItemData").isNil());
    EXPECT_EQ(defaults().objectForKey("viewItemData"), qv::hometiles::bankSamples());
}

TEST_F(HomeGridTest, DraggingSwapsAndSavesAtOnce) {
    openHome();
    drag(0, {95 + 27, 113 + 40});
    auto now = titles();
    EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + 6),
              (std::vector<std::string>{"健康资讯", "找医生", "挂号", "去买药", "自诊", "快咨询"}));
    EXPECT_EQ(tileAt(5)->model()["title"], "快咨询");
    EXPECT_EQ(tileAt(5)->index(), 5);
    EXPECT_EQ(tileAt(5)->frame().origin, qv::MainCtrl::viewPointAtIndex(5));  // dropped into its slot
    EXPECT_EQ(defaults().objectForKey("currentViewItemData")[5]["title"], "快咨询");
    // Edit mode stays on after the drop.
    EXPECT_TRUE(editing(tileAt(1)));

    // Onto the add tile's slot, or with the finger near an edge: no swap.
    auto before = titles();
    grid()->setContentOffset({320, 0});
    drag(8, {340 + 150 + 27, 14 + 20});  // slot 10: the add tile
    grid()->setContentOffset({0, 0});
    drag(1, {20, 113 + 40});  // within 30 points of the left edge
    EXPECT_EQ(titles(), before);
}

TEST_F(HomeGridTest, PageRulesOfTakingOffAndPuttingBack) {
    Value eight = Value::array();
    for (int i = 0; i < 8; ++i) eight.addObject(qv::hometiles::defaultTiles()[i]);
    defaults().setObject(eight, "currentViewItemData");
    openHome();
    EXPECT_EQ(pageDots()->numberOfPages(), 2);  // the add tile alone on page two
    home->viewItemDeletedFromSuperView(*tileAt(3));
    EXPECT_EQ(pageDots()->numberOfPages(), 1);
    EXPECT_EQ(gridItems().back()->frame().origin, qv::MainCtrl::viewPointAtIndex(7));
    EXPECT_EQ(tileAt(3)->model()["title"], "自诊");
    EXPECT_EQ(tileAt(3)->index(), 3);
    EXPECT_EQ(defaults().objectForKey("viewItemData").count(), 5u);  // the samples and the tile taken off
    home->addButtonAction(qv::hometiles::defaultTiles()[3]);
    EXPECT_EQ(titles().back(), "去买药");
    EXPECT_EQ(defaults().objectForKey("viewItemData").count(), 4u);
    EXPECT_EQ(defaults().objectForKey("currentViewItemData").count(), 8u);
}

TEST_F(HomeGridTest, CatalogueTicksDecideTheTiles) {
    openHome();
    auto c = openCatalogue();
    ASSERT_TRUE(c);
    EXPECT_EQ(ticked(), 10u);
    tick(c, 2);  // untick "挂号"
    c->doneAction();
    pf::UIEvents::settle();
    EXPECT_EQ(top(), home);
    EXPECT_EQ(titles(), (std::vector<std::string>{"快咨询", "找医生", "去买药", "自诊", "健康资讯", "健康评估",
                                                  "找药店", "找医院", "查疾病"}));
    c = openCatalogue();
    tick(c, 2);  // tick it again: it comes last
    c->doneAction();
    EXPECT_EQ(titles().back(), "挂号");
    EXPECT_EQ(titles().size(), 10u);

    // The left button changes nothing.
    c = openCatalogue();
    tick(c, 0);
    c->backAction();
    EXPECT_EQ(titles().size(), 10u);

    c = openCatalogue();
    for (int row = 0; row < 10; ++row) tick(c, row);
    c->doneAction();
    EXPECT_TRUE(titles().empty());
    ASSERT_EQ(gridItems().size(), 1u);
    EXPECT_EQ(gridItems()[0]->frame().origin, qv::MainCtrl::viewPointAtIndex(0));
    EXPECT_EQ(pageDots()->numberOfPages(), 1);
}

TEST_F(HomeGridTest, EveryPictureOfTheHomeScreenAndTheCatalogueIsDrawn) {
    serveAds("APP001", Value::array({Value::dict({{"target", "A"}}), Value::dict({{"target", "a"}})}));
    server.route(
        "GET", "/vudadedUza/rest/doctorSearch/getIndexInfo/{a}/{b}", peers::RouteEffect::Reads,
        qvtest::ok(Value::dict(
            {{"docList", Value::array({Value::dict({{"doctor_id", "D001"}, {"name", "李明华"}, {"star_num", 4}})})}})));
    openHome();
    until(
        [&] {
            auto ads = pf::visibleViewOfClass<pf::ImageCarouselView>();
            return ads && ads->imageURLStringsGroup().size() == 2 && rows(2) == 2;
        },
        "the ads and doctors");
    grid()->setContentOffset({320, 0});  // the second page's dot current
    pf::UIEvents::settle();
    // Tiles, add tile, delete badges, both kinds of dots, bar buttons, rows.
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{});
    auto c = openCatalogue();
    for (std::int64_t row : {0, 9}) {
        table()->scrollToRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0), pf::UITableViewScrollPosition::Middle,
                                        false);
        table()->layoutIfNeeded();
        EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{}) << row;
    }
}

TEST_F(HomeGridTest, CatalogueTakesAsManyFlagsAsRecords) {
    Value total = Value::array();
    for (int i = 0; i < 40; ++i)
        total.addObject(Value::dict({{"title", "功能" + std::to_string(i)}, {"imageName", "自诊"}, {"detail", ""}}));
    defaults().setObject(total, "viewItemTotal");
    openHome();
    auto c = openCatalogue();
    EXPECT_EQ(table()->numberOfRowsInSection(0), 40);
    tick(c, 39);
    c->doneAction();
    EXPECT_EQ(titles(), std::vector<std::string>{"功能39"});
}

}  // namespace
