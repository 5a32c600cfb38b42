/*
 * Looks pictures up in a map first and then in one file per key, and puts what it decodes from
 * disk into the map. Storing fills both places. Map entries stay until clearMemory, which the
 * registered SharedState reset also calls; that reset leaves the files alone.
 */
#include "platform/media/ImageCache.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SharedState.h"

namespace pf {

namespace {
std::string cacheFolder() { return joinPath(Home::caches(), "ImageCache"); }
}  // namespace

ImageCache& ImageCache::sharedImageCache() {
    static ImageCache* cache = [] {
        auto* made = new ImageCache;
        SharedState::registerReset([made] { made->clearMemory(); });
        return made;
    }();
    return *cache;
}

// The digest gives a flat file name of fixed length, even for a key full of slashes.
std::string ImageCache::diskPathForKey(const std::string& key) const { return joinPath(cacheFolder(), md5Hex(key)); }

std::shared_ptr<UIImage> ImageCache::imageFromMemoryCacheForKey(const std::string& key) const {
    auto it = memory_.find(key);
    return it == memory_.end() ? nullptr : it->second;
}

std::shared_ptr<UIImage> ImageCache::imageFromDiskCacheForKey(const std::string& key) {
    if (auto image = imageFromMemoryCacheForKey(key)) return image;
    auto bytes = readFile(diskPathForKey(key));
    if (!bytes) return nullptr;
    auto image = UIImage::imageWithData(Bytes(bytes->begin(), bytes->end()));
    // Bytes that cannot be decoded are not remembered, so the next call reads the file again.
    if (image) memory_[key] = image;
    return image;
}

void ImageCache::storeImage(const std::shared_ptr<UIImage>& image, const Bytes& data, const std::string& key) {
    if (!image) return;
    memory_[key] = image;
    // Done on each store because clearDisk removes the whole folder.
    createDirectories(cacheFolder());
    writeFileAtomically(diskPathForKey(key), std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

void ImageCache::clearMemory() { memory_.clear(); }

// Pictures already in memory are still found after this.
void ImageCache::clearDisk() { removeItem(cacheFolder()); }

}  // namespace pf
