// Pictures: named resource images (resources/images), decoded PNG or JPEG data, or
// pixels made in code. Immutable; derived images (resizable, re-rendered)
// are new objects that share the pixels.
//
// A named image knows its size from the file's header and decodes its
// pixels when they are first asked for (most pictures a launch names are
// never drawn before the first screen is up). A resource whose pixels then
// do not decode is transparent at its size.
//
// A name with no picture among the resources still gives an image: it keeps
// its name, has no pixels and a zero size, so that screens, tests and the
// simulator see which picture was asked for. The empty name gives none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/ui/Geometry.h"

namespace pf {

enum class UIImageRenderingMode { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };

class UIImage : public NSObject {
    PF_CLASS(UIImage, NSObject)
public:
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // PNG or JPEG data; nullptr when it does not decode.
    static std::shared_ptr<UIImage> imageWithData(const Bytes& data, double scale = 1);
    // Straight (not premultiplied) RGBA, 4 bytes a pixel, rows top to bottom.
    static std::shared_ptr<UIImage> imageWithPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba,
                                                    double scale = 1);
    // Forgets the cache of named images (tests that add resource pictures).
    static void clearNamedCache();
    // Whether a picture of the name is among the resources.
    static bool isResourceName(const std::string& name);

    // "img<n>": stable for the image's life; the simulator fetches pixels by it.
    std::string identifier() const { return "img" + std::to_string(id_); }
    // A live image with pixels, by its identifier.
    static std::shared_ptr<UIImage> imageWithIdentifier(const std::string& identifier);
    const std::string& name() const { return name_; }
    bool hasPicture() const;
    CGSize size() const;  // in points
    double scale() const { return scale_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    const std::vector<std::uint8_t>& rgba() const;
    // Every pixel fully opaque (false without pixels); worked out once.
    bool isOpaque() const;

    UIEdgeInsets capInsets() const { return capInsets_; }
    std::shared_ptr<UIImage> resizableImageWithCapInsets(UIEdgeInsets insets) const;
    // The older form: caps of leftCapWidth and topCapHeight, one point left
    // stretchable in the middle.
    std::shared_ptr<UIImage> stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;
    UIImageRenderingMode renderingMode() const { return renderingMode_; }
    std::shared_ptr<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) const;

    // The name, or the identifier and the size for an image made in code.
    std::string description() const override;

    UIImage();

private:
    std::shared_ptr<UIImage> derived() const;
    static std::shared_ptr<UIImage> remember(std::shared_ptr<UIImage> image);
    // A resource file's picture, its pixels decoded on first use; nullptr
    // when its header is not a picture's.
    static std::shared_ptr<UIImage> resourceFile(const std::string& path);
    struct Pixels;
    std::uint64_t id_;
    std::string name_;
    int width_ = 0, height_ = 0;
    double scale_ = 1;
    std::shared_ptr<Pixels> pixels_;
    UIEdgeInsets capInsets_;
    UIImageRenderingMode renderingMode_ = UIImageRenderingMode::Automatic;
};

// PNG data of the image; empty when it has no pixels.
Bytes UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image);

// The same picture as PNG data written for speed rather than size (no row
// filters, the quickest compression): for pictures that only cross the
// loopback, several times faster to make and a little larger.
Bytes UIImageQuickPNGRepresentation(const std::shared_ptr<UIImage>& image);

// JPEG data of the image at a quality from 0 (smallest) to 1 (best);
// empty when it has no pixels. Transparency is dropped.
Bytes UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, double compressionQuality);

// The pixels of the rectangle (in pixels, whole numbers toward zero) that
// lie inside the picture, as a new picture of the same scale; nullptr when
// none do.
std::shared_ptr<UIImage> CGImageCreateWithImageInRect(const std::shared_ptr<UIImage>& image, const CGRect& rect);

}  // namespace pf
