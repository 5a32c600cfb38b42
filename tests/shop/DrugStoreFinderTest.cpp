// The drugstore finder: one position → one search, numbered markers kept in
// step with the card strip, the list with "看位置" and the phone button.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/device/CallJournal.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/ViewImage.h"
#include "platform/ui/kit/CustomTabBarController.h"
#include "shop/QVKFindDrugListViewController.h"
#include "shop/QVKFindDrugStoreViewController.h"
#include "tests/support/ServerScreenTest.h"
#include "widgets/TYHorizenTableView.h"

namespace {

using pf::Value;
using qv::QVKFindDrugListViewController;
using qv::QVKFindDrugStoreViewController;

constexpr pf::CLLocationCoordinate2D kUser{30.1, 120.2};

// The coordinate north of the user at that distance (as the map measures it).
pf::CLLocationCoordinate2D northBy(double metres) {
    double lo = 0, hi = 1;
    for (int i = 0; i < 80; ++i) {
        double mid = (lo + hi) / 2;
        (pf::MapMetresBetweenCoordinates(kUser, {kUser.latitude + mid, kUser.longitude}) < metres ? lo : hi) = mid;
    }
    return {kUser.latitude + (lo + hi) / 2, kUser.longitude};
}

// Twelve drugstores: the first 1234.9 m north, the others spread east.
std::vector<pf::MapPlace> twelvePlaces() {
    std::vector<pf::MapPlace> places;
    for (int i = 1; i <= 12; ++i)
        places.push_back({"药店" + std::to_string(i), "地址" + std::to_string(i),
                          i == 1 ? northBy(1234.9) : pf::CLLocationCoordinate2D{30.1 - 0.002 * i, 120.2 + 0.003 * i},
                          i == 3 ? "" : "0571-8601000" + std::to_string(i % 10)});
    return places;
}

// The texts of the cell's own labels (not the buttons'), in order.
std::vector<std::string> labelTexts(const pf::UITableViewCell& cell) {
    std::vector<std::string> out;
    for (const auto& v : cell.contentView()->subviews())
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) out.push_back(l->text());
    return out;
}

std::size_t searches() {
    std::size_t n = 0;
    for (const auto& e : pf::CallJournal::shared().entries("MapPoiSearch"))
        if (e.call == "poiSearchNearBy" && e.args["accepted"].boolValue()) ++n;
    return n;
}

// The colour of a marker picture at a point of its tail (below the number).
std::vector<std::uint8_t> tailPixel(const std::shared_ptr<pf::UIImage>& image) {
    if (!image || !image->hasPicture()) return {};
    int x = static_cast<int>(16 * image->scale()), y = static_cast<int>(44 * image->scale());
    auto at = (static_cast<std::size_t>(y) * image->pixelWidth() + x) * 4;
    return {image->rgba().begin() + at, image->rgba().begin() + at + 4};
}

class DrugStoreFinderTest : public qvtest::ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        auto& s = pf::Settings::shared();
        s.set("device.location.latitude", Value(kUser.latitude));
        s.set("device.location.longitude", Value(kUser.longitude));
        s.set("device.location.authorization", Value("whenInUse"));
        pf::CallJournal::shared().clear();
    }
    void TearDown() override {
        pf::MapPoiSearch::clearScript_forTesting();
        ServerScreenTest::TearDown();
    }

    // The finder pushed, its first position answered with the places.
    std::shared_ptr<QVKFindDrugStoreViewController> open(std::vector<pf::MapPlace> places = twelvePlaces()) {
        pf::MapPoiSearch::setScript_forTesting({true, pf::kMapSearchNoError, std::move(places)});
        auto screen = std::make_shared<QVKFindDrugStoreViewController>();
        push(screen);
        until([&] { return searches() == 1 && !screen->annotations().empty(); }, "the markers");
        finishAnimations();
        return screen;
    }

    static std::shared_ptr<pf::UIImage> image(const std::string& name) { return pf::UIImage::imageNamed(name); }
    // The strip of cards under the map.
    static std::shared_ptr<qv::TYHorizenTableView> strip() { return pf::visibleViewOfClass<qv::TYHorizenTableView>(); }
    static std::string cardText(QVKFindDrugStoreViewController& s, std::int64_t index, std::size_t label) {
        auto cell = strip()->cellForIndex(index);
        if (!cell || cell->subviews().size() <= label) return {};
        return std::dynamic_pointer_cast<pf::UILabel>(cell->subviews()[label])->text();
    }
    // Which marker shows the chosen picture; checks all others show the other one.
    static std::int64_t chosenMarker(QVKFindDrugStoreViewController& s) {
        std::int64_t chosen = 0;
        for (std::int64_t k = 1; k <= 12; ++k) {
            auto pixel = tailPixel(s.markerViewWithTag(10000 + k)->image());
            if (pixel == tailPixel(image("map_icon_unselect"))) {
                EXPECT_EQ(chosen, 0) << "two chosen markers";
                chosen = k;
            } else {
                EXPECT_EQ(pixel, tailPixel(image("map_icon_select"))) << "marker " << k;
            }
        }
        return chosen;
    }
    static void expectCentredOn(std::size_t index) {
        auto want = twelvePlaces()[index].coordinate;
        EXPECT_DOUBLE_EQ(pf::visibleViewOfClass<pf::MapView>()->centerCoordinate().latitude, want.latitude);
        EXPECT_DOUBLE_EQ(pf::visibleViewOfClass<pf::MapView>()->centerCoordinate().longitude, want.longitude);
    }
};

TEST_F(DrugStoreFinderTest, TheRootTabBarHidesWhileTheFinderShows) {
    // Pushed on a tab of the root tabs, however it got there (the home
    // tile, the run option), the finder hides their bar over its strip.
    auto tabs = std::make_shared<pf::CustomTabBarController>();
    auto home = std::make_shared<pf::UINavigationController>(std::make_shared<pf::UIViewController>());
    tabs->setViewControllers({home});
    show(tabs);
    ASSERT_FALSE(tabs->isTabBarHidden());
    pf::MapPoiSearch::setScript_forTesting({true, pf::kMapSearchNoError, twelvePlaces()});
    home->pushViewController(std::make_shared<QVKFindDrugStoreViewController>(), false);
    pf::UIEvents::settle();
    EXPECT_TRUE(tabs->isTabBarHidden());
}

TEST_F(DrugStoreFinderTest, OnePositionSearchesOnceAndNumbersTheMarkers) {
    auto s = open();
    auto search = pf::CallJournal::shared().entries("MapPoiSearch").front().args;
    EXPECT_EQ(search["keyword"].stringValue(), "药店");
    EXPECT_EQ(search["radius"].integerValue(), 10000);
    EXPECT_EQ(search["pageIndex"].integerValue(), 1);
    EXPECT_EQ(search["pageCapacity"].integerValue(), 100);
    // Locating stopped: a later position starts nothing.
    s->locService()->deliverLocation_forTesting({kUser});
    pf::UIEvents::settle();
    EXPECT_EQ(searches(), 1u);

    for (std::int64_t k = 1; k <= 12; ++k) {
        auto marker = s->markerViewWithTag(10000 + k);
        ASSERT_TRUE(marker) << k;
        // The number drawn into the picture is kept as text.
        auto texts = pf::imageTexts(*marker->image());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, std::to_string(k));
    }
    EXPECT_FALSE(s->markerViewWithTag(10013));
    EXPECT_EQ(chosenMarker(*s), 1);
    // The first choice keeps the fit's centre, the middle of all markers.
    double south = 90, north = -90, west = 180, east = -180;
    for (const auto& p : twelvePlaces()) {
        south = std::min(south, p.coordinate.latitude), north = std::max(north, p.coordinate.latitude);
        west = std::min(west, p.coordinate.longitude), east = std::max(east, p.coordinate.longitude);
    }
    EXPECT_DOUBLE_EQ(pf::visibleViewOfClass<pf::MapView>()->centerCoordinate().latitude, (south + north) / 2);
    EXPECT_DOUBLE_EQ(pf::visibleViewOfClass<pf::MapView>()->centerCoordinate().longitude, (west + east) / 2);
    EXPECT_EQ(strip()->contentSize().width, 12 * 320);
    EXPECT_EQ(cardText(*s, 0, 0), "1、药店1");
    EXPECT_EQ(cardText(*s, 0, 1), "1234米 | 地址1");
}

TEST_F(DrugStoreFinderTest, StripAndMarkersChooseEachOther) {
    auto s = open();
    // A drag let go short of card 5 settles on it: marker 5 is chosen and centred.
    pf::UIEvents::scroll(strip(), {4 * 320 - 60, 0});
    EXPECT_DOUBLE_EQ(strip()->contentOffset().x, 4 * 320);
    finishAnimations();
    EXPECT_EQ(chosenMarker(*s), 5);
    expectCentredOn(4);
    // A tap on marker 8 brings card 8 into the strip.
    ASSERT_TRUE(pf::UIEvents::tap(s->markerViewWithTag(10008)));
    finishAnimations();
    EXPECT_EQ(chosenMarker(*s), 8);
    expectCentredOn(7);
    EXPECT_DOUBLE_EQ(strip()->contentOffset().x, 7 * 320);
    EXPECT_EQ(pf::visibleViewOfClass<pf::MapView>()->subviews().back(), s->markerViewWithTag(10008));
}

TEST_F(DrugStoreFinderTest, RefusedSearchWaitsForTheNextPositionAndFailuresShowNothing) {
    pf::MapPoiSearch::setScript_forTesting({false, 0, {}});
    auto s = std::make_shared<QVKFindDrugStoreViewController>();
    push(s);
    until([] { return pf::CallJournal::shared().entries("MapPoiSearch").size() == 1; }, "the refused search");
    EXPECT_TRUE(s->locService()->isRunning());
    pf::MapPoiSearch::setScript_forTesting({true, pf::kMapSearchAmbiguousKeyword, twelvePlaces()});
    s->locService()->deliverLocation_forTesting({kUser});
    until([] { return searches() == 1; }, "the second try");
    pf::UIEvents::settle();
    // An error code leaves the map and the strip empty.
    EXPECT_TRUE(s->annotations().empty());
    EXPECT_TRUE(pf::visibleViewOfClass<pf::MapView>()->annotations().empty());
    EXPECT_EQ(strip()->visibleCells().size(), 0u);
    EXPECT_FALSE(s->locService()->isRunning());
}

TEST_F(DrugStoreFinderTest, WithoutPermissionNothingIsSearched) {
    pf::Settings::shared().set("device.location.authorization", Value("denied"));
    auto s = std::make_shared<QVKFindDrugStoreViewController>();
    push(s);
    finishAnimations();
    pf::UIEvents::settle();
    EXPECT_TRUE(pf::CallJournal::shared().entries("MapPoiSearch").empty());
    EXPECT_TRUE(pf::visibleViewOfClass<pf::MapView>()->annotations().empty());
    EXPECT_EQ(strip()->visibleCells().size(), 0u);
}

TEST_F(DrugStoreFinderTest, ListShowsTheSamePlacesAndLooksAtOneOnTheMap) {
    auto s = open();
    auto map = pf::visibleViewOfClass<pf::MapView>();
    ASSERT_TRUE(map);
    map->setZoomLevel(16);
    s->rightButtonAction();
    finishAnimations();
    auto list = std::dynamic_pointer_cast<QVKFindDrugListViewController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(map->zoomLevel(), 13) << "the map under the list";
    EXPECT_EQ(list->tableView()->numberOfSections(), 12);
    auto row = list->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row);
    EXPECT_EQ(labelTexts(*row), (std::vector<std::string>{"1、药店1", "1234米 | 地址1"}));

    // Phone buttons: a number calls, none reads "没留电话" and calls nothing.
    auto third = list->tableView()->cellForRowAtIndexPath({2, 0});
    ASSERT_TRUE(third);
    auto noPhone = std::dynamic_pointer_cast<pf::UIButton>(third->contentView()->viewWithTag(10202));
    ASSERT_TRUE(noPhone);
    EXPECT_EQ(noPhone->currentTitle(), "没留电话");
    pf::UIEvents::tap(noPhone);
    auto firstPhone = std::dynamic_pointer_cast<pf::UIButton>(row->contentView()->viewWithTag(10200));
    EXPECT_EQ(firstPhone->currentTitle(), "电话");
    pf::UIEvents::tap(firstPhone);
    EXPECT_EQ(pf::UIApplication::sharedApplication()->openedURLs(),
              std::vector<std::string>{"telprompt://0571-86010001"});

    // "看位置" on the third row: marker 3 chosen, centred, zoom 15, back on the map.
    ASSERT_TRUE(pf::UIEvents::tap(third->contentView()->viewWithTag(10102)));
    finishAnimations();
    EXPECT_EQ(top(), s);
    EXPECT_EQ(chosenMarker(*s), 3);
    expectCentredOn(2);
    EXPECT_EQ(map->zoomLevel(), 15);
}

TEST_F(DrugStoreFinderTest, OnlyPlainNumbersAreCalled) {
    struct Case {
        const char* phone;
        const char* number;
    } cases[] = {
        {"0571-86010001", "0571-86010001"},
        {"+86 571 8601 0001", "+8657186010001"},
        {"", ""},
        {"null", ""},
        {"NULL", ""},
        {"110;reboot", ""},
        {"javascript:alert(1)", ""},
        {"--", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(QVKFindDrugListViewController::callableNumber(c.phone), c.number) << c.phone;
}

}  // namespace
