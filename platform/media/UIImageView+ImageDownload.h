// Image views and buttons that show a picture from an address: the
// placeholder at once, the picture when the downloader has it (from the
// cache or the network). A view asked for another address meanwhile (a
// reused cell) keeps the newer one. An address the downloader cannot load
// leaves the placeholder.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/media/ImageDownloader.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"

namespace pf {

using ImageDownloadCompletionBlock = std::function<void(std::shared_ptr<UIImage> image, std::optional<NSError> error,
                                                        ImageCacheType cacheType, const std::string& url)>;

void setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                     std::shared_ptr<UIImage> placeholder = nullptr, ImageDownloadOptions options = 0,
                     ImageDownloadCompletionBlock completed = {});

void setBackgroundImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url, UIControlState state,
                               std::shared_ptr<UIImage> placeholder = nullptr, ImageDownloadOptions options = 0,
                               ImageDownloadCompletionBlock completed = {});

// The address a view was last asked to show ("" when none).
std::string downloadedImageURL(const UIView& view);

}  // namespace pf
