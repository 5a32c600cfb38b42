#include "platform/ui/UIPasteboard.h"

namespace pf {

std::shared_ptr<UIPasteboard> UIPasteboard::generalPasteboard() {
    static auto board = std::make_shared<UIPasteboard>();
    return board;
}

}  // namespace pf
