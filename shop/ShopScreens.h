// What the shop's screens share: the signed-in user their cart requests
// name, the answers they read, their back and "首页" buttons, and the number
// of pieces in a cart.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

// The user-defaults text `user_id`; nothing when no user is signed in.
std::optional<std::string> shopUserId();
// Without a signed-in user the screen sends nothing and the login screen
// opens instead; answers whether that happened.
bool openLoginWithoutUser(pf::UIViewController& screen);

// A shop answer: the text read as JSON (a text that is not JSON, such as
// "fail", gives nil); core/SuccessfulAnswer.h tests its `success`.
pf::Value shopAnswer(const std::string& text);

// The back arrow "Rectangle 180 + Rectangle 181(1)" (13 × 25) that pops the
// screen and, with a size, the text button "首页" that pops to the root.
void installShopBackItem(pf::UIViewController& screen);
void installShopBarItems(pf::UIViewController& screen, pf::CGSize homeSize);

// A one-line label of the system font of the size, in the colour.
std::shared_ptr<pf::UILabel> shopLabel(const pf::CGRect& frame, const std::string& text, double size,
                                       const pf::UIColor& colour);

// Sends one piece of the medicine to the user's cart ("cart/save") when the
// record has both `goodsName` and `specifications`; otherwise only a line
// goes to the log. Answers whether it was sent.
bool saveOnePiece(const std::shared_ptr<pf::NSObject>& delegate, const std::string& medicineId, const pf::Value& record,
                  long tag);

// The sum of the integer values of `buyAmount` over the cart's lines.
long cartPieces(const pf::Value& lines);

}  // namespace qv
