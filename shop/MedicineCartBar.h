// The bottom bar of a medicine's detail and of its parameters page: the
// cart button with the badge (the pieces in the user's cart), "加入购物车"
// and "立即购买". After a piece reached the cart the medicine's first
// picture flies into the cart button and the box "加入购物车成功！" shows for
// 1.5 s and fades over 1.0 s; a second picture flies only once the first
// has landed, and a second box shows only once the first is gone.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class MedicineCartBar : public std::enable_shared_from_this<MedicineCartBar> {
public:
    static constexpr long kBadgeTag = 10001;

    struct Look {
        pf::CGFloat height;
        pf::CGSize badgeSize;
        std::optional<pf::UIColor> background;
    };
    struct Actions {
        std::function<void()> shopCar, intoCar, buyNow;
    };

    // Builds the bar at the bottom of the screen's view.
    static std::shared_ptr<MedicineCartBar> install(pf::UIViewController& screen, const Look& look, Actions actions);

    pf::CGFloat top() const { return top_; }
    // A cart list answer: a successful one sets the badge to its pieces.
    void showCart(const pf::Value& answer);
    // A piece reached the cart: the picture (its address, "" for the
    // placeholder) flies and the box shows, each unless one is under way.
    void celebrate(const std::string& pictureURL);


private:
    void createCarAnimation(const std::string& pictureURL);
    void showConfirmation();

    pf::UIView* view_ = nullptr;
    pf::CGFloat top_ = 0;
    std::shared_ptr<pf::UILabel> badge_;
    std::shared_ptr<pf::UIImageView> flying_;
    std::shared_ptr<pf::UIView> addView_;
};

}  // namespace qv
