/*
 * Holds each add back until the cart count is current, then sends it and settles a lost answer by
 * comparing counts. Taps pass through change_, which calls send or a cart read; read numbers link
 * each answer to the tap or look waiting for it.
 */
#include "shop/CartAdd.h"

#include "core/AllMethod.h"
#include "core/SuccessfulAnswer.h"

namespace qv {

CartAdd::CartAdd(const Screen& screen)
    : send_(screen.send),
      readCart_(screen.readCart),
      landed_(screen.landed),
      change_({[this] { send(); },
               [this] {
                   readCart_();
                   // readCart_ is expected to take its number through nextRead, so asked_ now
                   // names this read.
                   looking_ = asked_;
               },
               screen.landed}) {}

void CartAdd::tap() {
    if (!sendAfter_) change_.tap();
}

void CartAdd::send() {
    // The count the add is told by: known as the cart stands now.
    if (!pieces_ || counted_ != asked_) {
        readCart_();
        sendAfter_ = asked_;
        return;
    }
    before_ = pieces_;
    send_();
}

void CartAdd::added(const pf::Value& answer) {
    if (change_.lost(answer) || !successIsTrue(answer)) return;
    landed_();
    readCart_();
}

bool CartAdd::cartRead(const pf::Value& answer, const std::string& medicineId, std::int64_t read) {
    if (read < counted_) return false;
    bool readWhole = successIsTrue(answer) && answer["data"].isArray();
    if (readWhole) {
        std::int64_t pieces = 0;
        for (const pf::Value& line : answer["data"].arrayValue())
            if (line["medicineId"].description() == medicineId) pieces += line["buyAmount"].integerValue();
        pieces_ = pieces;
        counted_ = read;
    }
    if (sendAfter_ && read == sendAfter_) {
        // Cleared first, because send may set it again if a newer read is out.
        sendAfter_ = 0;
        // Not read: nothing is sent, and the tap is told so.
        if (readWhole) send();
        else AllMethod::showAltMsg(pf::Value("网络异常"));
        return true;
    }
    if (!looking_ || read != looking_) return true;
    looking_ = 0;
    using Found = UnsureChange::Found;
    if (!readWhole) change_.looked(Found::Unread);
    else change_.looked(*pieces_ > before_.value_or(0) ? Found::Made : Found::Missing);
    return true;
}

}  // namespace qv
