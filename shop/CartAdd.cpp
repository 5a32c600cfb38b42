#include "shop/CartAdd.h"

#include "core/SuccessfulAnswer.h"

namespace qv {

CartAdd::CartAdd(const Screen& screen)
    : landed_(screen.landed),
      change_({[this, send = screen.send] {
                   before_ = pieces_;
                   send();
               },
               screen.readCart, screen.landed}) {}

void CartAdd::added(const pf::Value& answer) {
    if (!change_.lost(answer) && successIsTrue(answer)) landed_();
}

void CartAdd::cartRead(const pf::Value& answer, const std::string& medicineId) {
    bool read = successIsTrue(answer) && answer["data"].isArray();
    if (read) {
        std::int64_t pieces = 0;
        for (const pf::Value& line : answer["data"].arrayValue())
            if (line["medicineId"].description() == medicineId) pieces += line["buyAmount"].integerValue();
        pieces_ = pieces;
    }
    if (!change_.looking()) return;
    using Found = UnsureChange::Found;
    if (!read) return change_.looked(Found::Unread);
    change_.looked((before_ ? *pieces_ > *before_ : *pieces_ > 0) ? Found::Made : Found::Missing);
}

}  // namespace qv
