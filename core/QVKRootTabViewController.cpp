/*
 * Builds the tabs from one table and keeps them in step with it. Loading the view makes a
 * navigation controller per table row, hands them to the tab bar controller, and then dresses the
 * bar items that result. The same load registers the sign-out observer, which later pops the tabs
 * that are not selected.
 */
#include "core/QVKRootTabViewController.h"

#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/SignedInUserRecord.h"
#include "platform/foundation/Format.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarItem.h"

namespace qv {

namespace {

struct Tab {
    const char* title;
    const char* imageBase;
    const char* rootClass;
};

// Row order is tab order, and customizeTabBarForController matches rows to bar items by position.
// Each rootClass must be a name that screenNamed can resolve, or the tab shows a blank screen.
constexpr Tab kTabs[] = {
    {"首页", "main", "MainCtrl"},
    {"医院", "hospital", "QVKHostipalCtrl"},
    {"订单", "discover", "QVKAdviceAndMedinceViewController"},
    {"我的", "user", "QVKUserViewController"},
};

}  // namespace

void QVKRootTabViewController::viewDidLoad() {
    pf::CustomTabBarController::viewDidLoad();
    setupViewControllers();
    // The tab shown (the me tab's settings) goes back to its root itself.
    observers_.add(kUserSignedOutNotification, [this](const pf::NSNotification&) {
        const auto& tabs = viewControllers();
        // With tab 3 selected, tabs 0, 1 and 2 are popped. There is no animation because those
        // tabs are off screen.
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (auto nav = std::dynamic_pointer_cast<pf::UINavigationController>(tabs[i]); nav && i != selectedIndex())
                nav->popToRootViewControllerAnimated(false);
    });
}

void QVKRootTabViewController::setupViewControllers() {
    std::vector<std::shared_ptr<pf::UIViewController>> navs;
    for (const Tab& tab : kTabs) {
        auto root = screenNamed(tab.rootClass);
        if (!root) root = std::make_shared<pf::UIViewController>();
        navs.push_back(std::make_shared<pf::UINavigationController>(root));
    }
    // The controllers must be set before the styling, which works on the bar items that exist at
    // that moment.
    setViewControllers(navs);
    customizeTabBarForController();
}

void QVKRootTabViewController::customizeTabBarForController() {
    auto background = pf::UIImage::imageNamed("tabbar_background");
    pf::TextAttributes selected, unselected;
    selected.font = unselected.font = pf::UIFont::systemFontOfSize(12);
    selected.foregroundColor = RGB(98, 188, 120);
    unselected.foregroundColor = grey(140);

    std::size_t index = 0;
    for (const auto& item : tabBar()->items()) {
        // Guards the table against a bar with more items than rows; extra items keep their default
        // look.
        if (index >= std::size(kTabs)) break;
        const Tab& tab = kTabs[index++];
        item->setTitlePositionAdjustment(pf::UIOffsetMake(0, 3));
        item->setBackgroundSelectedImage(background, background);
        // The image names come from the base: "main" gives "main_selected" and "main_unselected".
        item->setFinishedSelectedImage(pf::UIImage::imageNamed(pf::format("%@_selected", tab.imageBase)),
                                       pf::UIImage::imageNamed(pf::format("%@_unselected", tab.imageBase)));
        item->setTitle(tab.title);
        item->setTitleTextAttributes(selected, pf::UIControlStateSelected);
        item->setTitleTextAttributes(unselected, pf::UIControlStateNormal);
    }
}

}  // namespace qv
