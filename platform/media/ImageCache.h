// The picture cache of the image downloader: pictures in memory by their
// address, and their bytes on disk under Library/Caches/ImageCache (one file
// per address, named by its MD5), so that a picture seen once shows at once
// the next time, also after a restart.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIImage.h"

namespace pf {

class ImageCache {
public:
    static ImageCache& sharedImageCache();

    std::shared_ptr<UIImage> imageFromMemoryCacheForKey(const std::string& key) const;
    // From memory, else from disk (and then kept in memory too).
    std::shared_ptr<UIImage> imageFromDiskCacheForKey(const std::string& key);
    // Keeps the image in memory and its bytes on disk.
    void storeImage(const std::shared_ptr<UIImage>& image, const Bytes& data, const std::string& key);
    void clearMemory();
    void clearDisk();
    std::string diskPathForKey(const std::string& key) const;

private:
    std::map<std::string, std::shared_ptr<UIImage>> memory_;
};

}  // namespace pf
