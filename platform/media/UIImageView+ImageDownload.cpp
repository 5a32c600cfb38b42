#include "platform/media/UIImageView+ImageDownload.h"

namespace pf {

namespace {

constexpr const char* kURLKey = "downloadedImageURL";

// Asks for the picture and hands it to `apply` when the view still wants it.
template <class V>
void load(const std::shared_ptr<V>& view, const std::string& url, ImageDownloadOptions options,
          ImageDownloadCompletionBlock completed, std::function<void(V&, std::shared_ptr<UIImage>)> apply) {
    view->setValueForKey(Value(url), kURLKey);
    // No address: the downloader would only answer "unsupported" later, to
    // no one (a row filled without a photo keeps its placeholder).
    if (url.empty() && !completed) return;
    std::weak_ptr<V> weak = view;
    ImageDownloader::sharedManager().downloadImageWithURL(
        url, options,
        [weak, url, completed, apply](std::shared_ptr<UIImage> image, std::optional<NSError> error,
                                      ImageCacheType type) {
            auto v = weak.lock();
            if (!v || downloadedImageURL(*v) != url) return;
            if (image) apply(*v, image);
            if (completed) completed(image, error, type, url);
        });
}

}  // namespace

std::string downloadedImageURL(const UIView& view) { return view.valueForKey(kURLKey).str(); }

void setImageWithURL(const std::shared_ptr<UIImageView>& view, const std::string& url,
                     std::shared_ptr<UIImage> placeholder, ImageDownloadOptions options,
                     ImageDownloadCompletionBlock completed) {
    if (!view) return;
    view->setImage(std::move(placeholder));
    load<UIImageView>(view, url, options, std::move(completed),
                      [](UIImageView& v, std::shared_ptr<UIImage> image) { v.setImage(std::move(image)); });
}

void setBackgroundImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url, UIControlState state,
                               std::shared_ptr<UIImage> placeholder, ImageDownloadOptions options,
                               ImageDownloadCompletionBlock completed) {
    if (!button) return;
    button->setBackgroundImage(std::move(placeholder), state);
    load<UIButton>(button, url, options, std::move(completed), [state](UIButton& b, std::shared_ptr<UIImage> image) {
        b.setBackgroundImage(std::move(image), state);
    });
}

}  // namespace pf
