// The image downloader: a picture by its address, from the cache or else
// fetched with the connection loader (http and https only) and decoded;
// the result is handed over on the main run loop. Pictures are PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/ui/UIImage.h"

namespace pf {

using SDWebImageOptions = std::uint64_t;
inline constexpr SDWebImageOptions SDWebImageRetryFailed = 1 << 0;
inline constexpr SDWebImageOptions SDWebImageLowPriority = 1 << 1;
inline constexpr SDWebImageOptions SDWebImageCacheMemoryOnly = 1 << 2;
inline constexpr SDWebImageOptions SDWebImageProgressiveDownload = 1 << 3;
inline constexpr SDWebImageOptions SDWebImageRefreshCached = 1 << 4;
inline constexpr SDWebImageOptions SDWebImageContinueInBackground = 1 << 5;

enum class SDImageCacheType { None = 0, Disk, Memory };

class SDWebImageManager {
public:
    // The picture (null on failure), the error, where it came from.
    using Completion =
        std::function<void(std::shared_ptr<UIImage> image, std::optional<NSError> error, SDImageCacheType cacheType)>;

    static SDWebImageManager& sharedManager();

    // Always answers through completion on the main run loop, never inside
    // the call.
    void downloadImageWithURL(const std::string& url, SDWebImageOptions options, Completion completion);
    // Downloads started and not yet answered.
    int runningCount() const { return running_; }

private:
    int running_ = 0;
};

}  // namespace pf
