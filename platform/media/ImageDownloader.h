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

using ImageDownloadOptions = std::uint64_t;
inline constexpr ImageDownloadOptions ImageDownloadRetryFailed = 1 << 0;
inline constexpr ImageDownloadOptions ImageDownloadLowPriority = 1 << 1;
inline constexpr ImageDownloadOptions ImageDownloadCacheMemoryOnly = 1 << 2;
inline constexpr ImageDownloadOptions ImageDownloadProgressiveDownload = 1 << 3;
inline constexpr ImageDownloadOptions ImageDownloadRefreshCached = 1 << 4;
inline constexpr ImageDownloadOptions ImageDownloadContinueInBackground = 1 << 5;

enum class ImageCacheType { None = 0, Disk, Memory };

class ImageDownloader {
public:
    // The picture (null on failure), the error, where it came from.
    using Completion =
        std::function<void(std::shared_ptr<UIImage> image, std::optional<NSError> error, ImageCacheType cacheType)>;

    static ImageDownloader& sharedManager();

    // Always answers through completion on the main run loop, never inside
    // the call.
    void downloadImageWithURL(const std::string& url, ImageDownloadOptions options, Completion completion);
    // Downloads started and not yet answered.
    int runningCount() const { return running_; }

private:
    int running_ = 0;
};

}  // namespace pf
