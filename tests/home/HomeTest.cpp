/*
 * Puts the home screen at the root of a navigation controller, answers its loads from fixed routes
 * and finds its parts in the views on screen. The routes and placeholders are registered in SetUp,
 * before openHome creates the screen and settles it. Tile lookups all pass through gridItems,
 * which takes the scroll view from grid and sorts what it holds. No lookup keeps its result, so
 * each call reflects the views at that moment and finds nothing until the screen is shown.
 */
#include "tests/home/HomeTest.h"

#include <algorithm>

#include "home/QVKAddButton.h"
#include "platform/ui/PlaceholderViewController.h"
#include "platform/ui/ViewFinders.h"

namespace qvtest {

using pf::Value;

void HomeTest::SetUp() {
    DoctorTest::SetUp();
    // Screens of other subsystems that the tiles open.
    for (const char* name : {"QVKHostipalCtrl", "QVKTotalMessageViewController", "QVKQuickAskViewController",
                             "QVKPatientFormsViewController", "QWZDiagnoseCtrl", "QVKhealthAssessViewController",
                             "QVKCheckDeaseViewController", "QVKEInfomationViewController"})
        pf::PlaceholderViewController::registerPlaceholder(name);
    server.route(
        "GET", "/vudadedUza/rest/doctorSearch/getIndexInfo/{a}/{b}", peers::RouteEffect::Reads,
        ok(Value::dict({{"docList", Value::array({Value::dict({{"doctor_id", "D001"}, {"name", "李明华"}})})}})));
    serveAds("APP001", Value::array());
    serveAds("APP004", Value::array());
    server.route("GET", "/duveded/zorvApi/message/messageList/{size}/{page}", peers::RouteEffect::Reads,
                 ok(Value::dict({{"totals", 0}})));
    server.route("GET", "/vudadedUza/rest/hospitalSearch/hospitalList/{page}/{size}", peers::RouteEffect::Reads,
                 ok(Value::array()));
}

// The code ends the path, so each code has a route of its own and can be answered separately.
void HomeTest::serveAds(const std::string& code, const Value& records) {
    server.route("GET", "/vudadedUza/rest/advertise/getAdvertise/" + code, peers::RouteEffect::Reads, ok(records));
}

std::shared_ptr<qv::MainCtrl> HomeTest::openHome() {
    home = std::make_shared<qv::MainCtrl>();
    nav_ = std::make_shared<pf::UINavigationController>(home);
    nav_->navigationBar()->setTranslucent(false);
    show(nav_);
    pf::UIEvents::settle();
    return home;
}

// The placeholder check comes first because a placeholder has to report the screen it stands for,
// not its own class.
std::string HomeTest::topName() const {
    auto t = top();
    if (!t) return "";
    if (auto p = std::dynamic_pointer_cast<pf::PlaceholderViewController>(t)) return p->standsFor();
    return t->className();
}

// Takes the first visible scroll view with a tile or the add button as a direct subview; null when
// there is none.
std::shared_ptr<pf::UIScrollView> HomeTest::grid() {
    for (const auto& s : pf::Inspector::visibleViewsOfClass<pf::UIScrollView>())
        for (const auto& v : s->subviews())
            if (std::dynamic_pointer_cast<qv::FZViewItem>(v) || std::dynamic_pointer_cast<qv::QVKAddButton>(v))
                return s;
    return nullptr;
}

std::vector<std::shared_ptr<pf::UIView>> HomeTest::gridItems() {
    std::vector<std::shared_ptr<qv::FZViewItem>> tiles;
    std::shared_ptr<pf::UIView> add;
    if (auto g = grid())
        for (const auto& v : g->subviews()) {
            if (auto t = std::dynamic_pointer_cast<qv::FZViewItem>(v)) tiles.push_back(t);
            else if (std::dynamic_pointer_cast<qv::QVKAddButton>(v)) add = v;
        }
    // Subview order need not be the tiles' order, so index() decides. Subviews with indexes 2, 0,
    // add button, 1 come out as 0, 1, 2, add button.
    std::sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a->index() < b->index(); });
    std::vector<std::shared_ptr<pf::UIView>> out(tiles.begin(), tiles.end());
    if (add) out.push_back(add);
    return out;
}

// Null past the end and also at the add button: with three tiles and the button, tileAt(3) is
// null.
std::shared_ptr<qv::FZViewItem> HomeTest::tileAt(std::size_t i) {
    auto items = gridItems();
    return i < items.size() ? std::dynamic_pointer_cast<qv::FZViewItem>(items[i]) : nullptr;
}

std::shared_ptr<qv::FZViewItem> HomeTest::tile(const std::string& title) {
    for (const auto& v : gridItems())
        if (auto t = std::dynamic_pointer_cast<qv::FZViewItem>(v); t && showsText(t, title)) return t;
    return nullptr;
}

std::vector<std::string> HomeTest::tileTitles() {
    std::vector<std::string> out;
    for (const auto& v : gridItems())
        if (auto t = std::dynamic_pointer_cast<qv::FZViewItem>(v))
            for (const auto& s : t->subviews())
                if (auto l = std::dynamic_pointer_cast<pf::UILabel>(s)) out.push_back(l->text());
    return out;
}

std::shared_ptr<qv::QVKGreenPageControl> HomeTest::pageDots() {
    return pf::visibleViewOfClass<qv::QVKGreenPageControl>();
}

std::string HomeTest::badge() {
    auto button = pf::viewWithPicture("icon_nav_message");
    // Without the check on button, a missing picture would match a label that has no superview.
    for (const auto& l : pf::Inspector::visibleViewsOfClass<pf::UILabel>())
        if (button && l->superview() == button) return l->text();
    return "";
}

}  // namespace qvtest
