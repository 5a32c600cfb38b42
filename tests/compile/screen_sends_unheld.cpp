// A screen that sends a change of its own in order, as a cart line's count
// goes, so that its screen is never held: only the count of a cart line is
// sent so, by the layer.
#include <memory>

#include "core/AllMethod.h"

void send(const std::shared_ptr<pf::NSObject>& screen) {
    qv::AllMethod::setInOrder("order", pf::Value::dict(), screen, "http://127.0.0.1/vudadedUza/rest/order/saveOrder", 1,
                              pf::Value(), true);
}
