// The standard alert. Until the screen layer is in place the alert goes to
// the diagnostic log.
#include "core/AllMethod.h"
#include "platform/foundation/Log.h"

namespace qv {

void AllMethod::showAltMsg(const pf::Value& message) {
    std::string text = message.isString() && !message.str().empty() ? message.str() : "网络异常";
    pf::logLine("提示: " + text);
}

}  // namespace qv
