/*
 * Answers a picture request from the cache if it can and otherwise from the network. Addresses
 * other than http and https are refused before the cache is asked. Refusals and cache hits are
 * posted to the main run loop, while a network result reaches the completion straight from the
 * connection's callback. A Download object gathers the response, decodes it, stores the picture
 * and lowers the running count that was raised when it was started.
 */
#include "platform/media/ImageDownloader.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/ImageCache.h"
#include "platform/net/NSURL.h"
#include "platform/net/NSURLConnection.h"
#include "platform/net/NSURLError.h"

namespace pf {

namespace {

class Download : public NSURLConnectionDelegate {
public:
    Download(std::string url, ImageDownloadOptions options, ImageDownloader::Completion completion, int& running)
        : url_(std::move(url)), options_(options), completion_(std::move(completion)), running_(running) {}

    void connectionDidReceiveResponse(NSURLConnection&, const NSHTTPURLResponse& response) override {
        status_ = response.statusCode();
    }
    void connectionDidReceiveData(NSURLConnection&, const std::string& data) override { body_ += data; }
    void connectionDidFinishLoading(NSURLConnection&) override {
        std::shared_ptr<UIImage> image;
        Bytes bytes(body_.begin(), body_.end());
        // Any status from 200 to 299 passes, by integer division: 204 / 100 is 2, 404 / 100 is 4.
        // Other statuses, a reply without a status and bytes that do not decode all end in the
        // same error.
        if (status_ / 100 == 2) image = UIImage::imageWithData(bytes);
        if (!image) {
            finish(nullptr, NSError("ImageDownloadErrorDomain", 0, "Downloaded image has 0 pixels"));
            return;
        }
        if (options_ & ImageDownloadCacheMemoryOnly) {
            ImageCache::sharedImageCache().storeImage(image, {}, url_);
        } else {
            ImageCache::sharedImageCache().storeImage(image, bytes, url_);
        }
        finish(image, std::nullopt);
    }
    void connectionDidFailWithError(NSURLConnection&, const NSError& error) override { finish(nullptr, error); }

private:
    void finish(std::shared_ptr<UIImage> image, std::optional<NSError> error) {
        // Counted down before the completion runs, so a completion that starts another download
        // does so with this one already off the count.
        --running_;
        if (completion_) completion_(std::move(image), std::move(error), ImageCacheType::None);
    }

    std::string url_;
    ImageDownloadOptions options_;
    ImageDownloader::Completion completion_;
    // Refers to the downloader's own counter, which must therefore outlive the download.
    int& running_;
    int status_ = 0;
    std::string body_;
};

}  // namespace

ImageDownloader& ImageDownloader::sharedManager() {
    static ImageDownloader manager;
    return manager;
}

void ImageDownloader::downloadImageWithURL(const std::string& url, ImageDownloadOptions options,
                                           Completion completion) {
    // Holds its own copy of the completion, and the posted block takes another, so neither depends
    // on this call's arguments once it has returned.
    auto answer = [completion](std::shared_ptr<UIImage> image, std::optional<NSError> error, ImageCacheType type) {
        RunLoop::main().post([=] {
            if (completion) completion(image, error, type);
        });
    };
    // Pictures come only from web addresses.
    auto parsed = NSURL::URLWithString(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) {
        answer(nullptr, makeURLError(NSURLErrorUnsupportedURL, url), ImageCacheType::None);
        return;
    }
    auto& cache = ImageCache::sharedImageCache();
    // A refresh skips both lookups; a successful download then replaces the picture in memory.
    if (!(options & ImageDownloadRefreshCached)) {
        // Asked separately although the disk lookup also tries memory first; otherwise a memory
        // hit would be reported as Disk.
        if (auto image = cache.imageFromMemoryCacheForKey(url)) {
            answer(image, std::nullopt, ImageCacheType::Memory);
            return;
        }
        if (auto image = cache.imageFromDiskCacheForKey(url)) {
            answer(image, std::nullopt, ImageCacheType::Disk);
            return;
        }
    }
    // Raised before the connection is made, so the count is already right if the download ends at
    // once. Requests answered above are not counted.
    ++running_;
    NSURLConnection::connectionWithRequest(NSURLConnection::Made(), NSURLRequest(url),
                                           std::make_shared<Download>(url, options, std::move(completion), running_));
}

}  // namespace pf
