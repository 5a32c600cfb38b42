/*
 * Reads the setting anew on each call, with zh_CN as fallback.
 */
#include "platform/foundation/NSLocale.h"

#include "platform/foundation/Settings.h"

namespace pf {

NSLocale NSLocale::currentLocale() { return NSLocale(Settings::shared().string("device.locale", "zh_CN")); }

}  // namespace pf
