#include "shop/ShopScreens.h"

#include "core/AllMethod.h"
#include "core/ScreenByName.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

using pf::Value;

std::optional<std::string> shopUserId() {
    Value user = pf::NSUserDefaults::standardUserDefaults().objectForKey("user_id");
    std::string text = user.stringValue();
    if (text.empty()) return std::nullopt;
    return text;
}

bool openLoginWithoutUser(pf::UIViewController& screen) {
    if (shopUserId()) return false;
    pushScreenNamed(screen.navigationController(), "QVKLoginCtrl", {}, true);
    return true;
}

Value shopAnswer(const std::string& text) { return pf::parseJSON(text); }

bool shopSucceeded(const Value& answer) { return answer["success"] == "true"; }

void installShopBackItem(pf::UIViewController& screen) {
    pf::UIViewController* s = &screen;
    screen.navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "Rectangle 180 + Rectangle 181(1)", "doClickBackAction", nullptr, [s](const auto&) {
            if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
        }));
}

void installShopBarItems(pf::UIViewController& screen, pf::CGSize homeSize) {
    installShopBackItem(screen);
    auto home = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    home->setFrame(pf::CGRectMake(0, 0, homeSize.width, homeSize.height));
    home->setTitle("首页", pf::UIControlStateNormal);
    home->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    pf::UIViewController* s = &screen;
    home->addTarget(
        nullptr, "pushView",
        [s](const auto&) {
            if (auto nav = s->navigationController()) nav->popToRootViewControllerAnimated(true);
        },
        pf::UIControlEventTouchUpInside);
    screen.navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(home));
}

long cartPieces(const Value& lines) {
    long pieces = 0;
    for (const auto& line : lines.arrayValue()) pieces += static_cast<long>(line["buyAmount"].integerValue());
    return pieces;
}

}  // namespace qv
