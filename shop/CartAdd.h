// One piece of a medicine put in the cart per tap, on the medicine's detail
// and on its parameters page ("加入购物车", cart/save). A piece goes only once
// the cart's count of the medicine is known as it stands (a read answered,
// none out after it: else the tap reads the cart first), so that an add
// whose answer was lost can look first (core/UnsureChange.h) at the cart
// read again and tell truly: the medicine's pieces there, more than when the
// add went, are the piece that got there. Each cart read is numbered; an
// answer older than one already counted (a read that crossed the add) is
// neither counted nor shown.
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
    // asked with the number `nextRead` gives (its answer to `cartRead`) and
    // what a piece that reached the cart shows. A piece added is followed
    // by a read of the cart; one found by a look is shown with the read that
    // found it, and the cart is not read again.
    struct Screen {
        std::function<void()> send, readCart, landed;
    };
    explicit CartAdd(const Screen& screen);
    CartAdd(const CartAdd&) = delete;
    CartAdd& operator=(const CartAdd&) = delete;

    // A tap on "加入购物车".
    void tap();
    // The add's parsed answer.
    void added(const pf::Value& answer);
    // The number of a cart read about to be asked, handed back with its
    // answer.
    std::int64_t nextRead() { return ++asked_; }
    // A cart list's parsed answer, for the medicine of this page; false when
    // it is older than what the page shows (the badge keeps its text).
    bool cartRead(const pf::Value& answer, const std::string& medicineId, std::int64_t read);

private:
    void send();
    std::function<void()> send_, readCart_, landed_;
    UnsureChange change_;
    std::optional<std::int64_t> pieces_;  // at the last read counted
    std::optional<std::int64_t> before_;  // when the last add was sent
    std::int64_t asked_ = 0, counted_ = 0;
    // The read a look or a tap waits for (0: none).
    std::int64_t looking_ = 0, sendAfter_ = 0;
};

}  // namespace qv
