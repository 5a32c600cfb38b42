/*
 * Gathers the steps the shop's screens repeat: finding the user, sending the visitor to the login,
 * building bar buttons and labels, and adding to the cart. The user's id is read afresh at each
 * call, so a sign-in or sign-out counts at once. Cart additions go out through AllMethod with the
 * caller's delegate and tag.
 */
#include "shop/ShopScreens.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

using pf::Value;

std::optional<std::string> shopUserId() {
    std::string text = SignedInUserRecord::userIdText();
    if (text.empty()) return std::nullopt;
    return text;
}

// True means the login was pushed and the caller should stop before sending its request.
bool openLoginWithoutUser(pf::UIViewController& screen) {
    if (shopUserId()) return false;
    pushScreenNamed(screen.navigationController(), "QVKLoginCtrl", {}, true);
    return true;
}

Value shopAnswer(const std::string& text) { return pf::parseJSON(text); }

void installShopBackItem(pf::UIViewController& screen) {
    setBackUpItem(screen, popAction(screen, "doClickBackAction"), kBackArrowPicture);
}

void installShopBarItems(pf::UIViewController& screen, pf::CGSize homeSize) {
    installShopBackItem(screen);
    setHomeItem(screen, popToRootAction(screen, "pushView"), homeSize, pf::UIFont::systemFontOfSize(15));
}

std::shared_ptr<pf::UILabel> shopLabel(const pf::CGRect& frame, const std::string& text, double size,
                                       const pf::UIColor& colour) {
    // The frame stays as the caller gave it; the label is not fitted to its text.
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setText(text);
    l->setFont(pf::UIFont::systemFontOfSize(size));
    l->setTextColor(colour);
    l->setNumberOfLines(1);
    return l;
}

bool saveOnePiece(const std::shared_ptr<pf::NSObject>& delegate, const std::string& medicineId, const Value& record,
                  long tag) {
    auto user = shopUserId();
    // Both refusals give false, but only missing medicine data is logged.
    if (!user) return false;
    // Only the presence of the keys is tested, so an empty name still goes out.
    if (!record.containsKey("goodsName") || !record.containsKey("specifications")) {
        pf::logLine("药品的一些数据为空，不能加入购物车！");
        return false;
    }
    Value body = Value::dict({{"userId", *user},
                              {"medicineId", medicineId},
                              {"buyAmount", 1},
                              {"goodsName", record["goodsName"].stringValue()},
                              {"specifications", record["specifications"].stringValue()}});
    AllMethod::postData(body, delegate, pf::format("%@/cart/save", restBase()), AllMethod::POST, tag, Value(), true);
    // True says the request was handed over, not that the server accepted it.
    return true;
}

long cartPieces(const Value& lines) {
    long pieces = 0;
    // Pieces are summed, not lines, and unchecked lines count too: lines of 2 and 3 give 5.
    for (const auto& line : lines.arrayValue()) pieces += static_cast<long>(line["buyAmount"].integerValue());
    return pieces;
}

}  // namespace qv
