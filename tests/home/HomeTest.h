// Fixture of the home tab's screens: the doctor screens' fixture with the
// placeholders of the screens the home tab opens, the home screen as the
// root of its navigation controller, and the product server's answers to
// the home screen's loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "home/FZViewItem.h"
#include "home/MainCtrl.h"
#include "home/QVKGreenPageControl.h"
#include "tests/home/DoctorTest.h"

namespace qvtest {

class HomeTest : public DoctorTest {
protected:
    void SetUp() override;
    // The ads of a code: records with the given targets, pictures by name.
    void serveAds(const std::string& code, const pf::Value& records);
    // The home screen as root of a new navigation controller, shown.
    std::shared_ptr<qv::MainCtrl> openHome();
    // The class a placeholder or screen on top stands for.
    std::string topName() const;

    // The paged scroll view that holds the tiles.
    static std::shared_ptr<pf::UIScrollView> grid();
    // The grid's items in their order: the tiles, then the add tile.
    static std::vector<std::shared_ptr<pf::UIView>> gridItems();
    static std::shared_ptr<qv::FZViewItem> tileAt(std::size_t i);
    static std::shared_ptr<qv::FZViewItem> tile(const std::string& title);
    // The tiles' titles, as written under them, in their order.
    static std::vector<std::string> tileTitles();
    // The dots under the grid.
    static std::shared_ptr<qv::QVKGreenPageControl> pageDots();
    // The count on the message button's picture, "" when none shows.
    static std::string badge();

    std::shared_ptr<qv::MainCtrl> home;
};

}  // namespace qvtest
