// One piece of a medicine put in the cart per tap, on the medicine's detail
// and on its parameters page ("加入购物车", cart/save). An add whose answer
// was lost looks first (core/UnsureChange.h) at the cart: the medicine's
// pieces there, more than at the cart's last read before the add (present
// at all when the cart had not been read), are the piece that got there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/UnsureChange.h"
#include "platform/foundation/Value.h"

namespace qv {

class CartAdd {
public:
    // The screen's side: the add (its answer to `added`), the cart list
    // (its answer to `cartRead`) and what a piece that reached the cart shows.
    struct Screen {
        std::function<void()> send, readCart, landed;
    };
    explicit CartAdd(const Screen& screen);
    CartAdd(const CartAdd&) = delete;
    CartAdd& operator=(const CartAdd&) = delete;

    // A tap on "加入购物车".
    void tap() { change_.tap(); }
    // The add's parsed answer.
    void added(const pf::Value& answer);
    // A cart list's parsed answer, for the medicine of this page.
    void cartRead(const pf::Value& answer, const std::string& medicineId);

private:
    std::function<void()> landed_;
    UnsureChange change_;
    std::optional<std::int64_t> pieces_;  // at the cart's last read
    std::optional<std::int64_t> before_;  // when the last add was sent
};

}  // namespace qv
