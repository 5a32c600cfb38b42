// The cache of the home screen's bar picture in "QVKMain.db" (table
// TBL_NAV_IMAGE: a row for each advertisement name, the picture as PNG).
// The lookup and the download run on the global queue; the picture is
// shown, and a downloaded one stored, on the main queue. Only http and
// https addresses are fetched.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIImage.h"

namespace qv::NavImageCache {

// Whether the address is one the home screen loads or opens: http or https.
bool isWebAddress(const std::string& url);

// Shows the cached picture of the name, or fetches the address, shows it
// and stores it under the name. `show` runs on the main queue, not at all
// when there is no picture.
void barImage(const std::string& name, const std::string& url,
              std::function<void(const std::shared_ptr<pf::UIImage>&)> show);

}  // namespace qv::NavImageCache
