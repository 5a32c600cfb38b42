/*
 * Wraps a CGContext canvas, which does the painting, and converts its straight RGBA pixels to
 * premultiplied bytes in the order asked for. The two factories differ in user space: one flips
 * the y axis, the other leaves the canvas as it is. Conversion is lazy: drawing marks the
 * converted copy as stale, and data() rebuilds it on the next request, while pixel() converts a
 * single pixel if the copy is stale.
 */
#include "platform/media/CGBitmapContext.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
// 67,108,864 pixels, so 8192 x 8192 is just allowed.
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;
}  // namespace

CGBitmapContext::CGBitmapContext(std::shared_ptr<CGContext> canvas, CGImageAlphaInfo info)
    : canvas_(std::move(canvas)), info_(info) {}

std::shared_ptr<CGBitmapContext> CGBitmapContext::createBitmap(int w, int h, CGImageAlphaInfo info) {
    // The product is taken in 64 bits, because two large int sides could overflow before the
    // comparison.
    if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxPixels) return nullptr;
    auto canvas = CGContext::bitmap(CGSizeMake(w, h), 1);
    // User space: origin at the bottom left, y up.
    canvas->translateCTM(0, h);
    // The order matters: with h = 100, user y = 30 is first negated and then moved to canvas row
    // 100 - 30 = 70. Scaling before translating would put the picture outside the canvas.
    canvas->scaleCTM(1, -1);
    return std::shared_ptr<CGBitmapContext>(new CGBitmapContext(std::move(canvas), info));
}

std::shared_ptr<CGBitmapContext> CGBitmapContext::createImageContext(CGSize size, bool opaque, double scale) {
    if (scale <= 0) scale = 1;
    // Partial pixels count as whole ones: 10.2 points at scale 2 are 20.4, hence 21. Using doubles
    // keeps oversized requests from overflowing before the limit is checked.
    double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
    if (w <= 0 || h <= 0 || w * h > static_cast<double>(kMaxPixels)) return nullptr;
    auto canvas = CGContext::bitmap(size, scale);
    if (opaque) {
        // Saved and restored so that the black fill colour does not carry over into later drawing.
        canvas->saveGState();
        canvas->setFillColor(UIColor::blackColor());
        canvas->fillRect(CGRectMake(0, 0, size.width, size.height));
        canvas->restoreGState();
    }
    return std::shared_ptr<CGBitmapContext>(
        new CGBitmapContext(std::move(canvas), CGImageAlphaInfo::PremultipliedLast));
}

// Changing the transformation alters no pixels, so dataCurrent_ stays as it is in these three.
void CGBitmapContext::translateCTM(CGFloat tx, CGFloat ty) { canvas_->translateCTM(tx, ty); }
void CGBitmapContext::rotateCTM(CGFloat radians) { canvas_->rotateCTM(radians); }
void CGBitmapContext::scaleCTM(CGFloat sx, CGFloat sy) { canvas_->scaleCTM(sx, sy); }

void CGBitmapContext::drawImage(const CGRect& rect, const UIImage& image) {
    if (!image.hasPicture() || rect.size.width == 0 || rect.size.height == 0) return;
    // Painted at once from a non-owning handle; the recorded operation that
    // would keep the handle is dropped before this returns.
    canvas_->drawImage(rect, std::shared_ptr<UIImage>(std::shared_ptr<UIImage>(), const_cast<UIImage*>(&image)));
    canvas_->takeOperations();
    // Without this, data() and pixel() would go on answering from before the drawing.
    dataCurrent_ = false;
}

namespace {

// c * a / 255 rounded; the quotient never falls on a half.
std::uint8_t premultiplied(std::uint8_t c, std::uint8_t a) { return static_cast<std::uint8_t>((c * a + 127) / 255); }

// One straight RGBA pixel in the context's premultiplied byte order.
void convertPixel(const std::uint8_t* rgba, std::uint8_t* d, bool argb) {
    // Straight (200, 100, 0, 128) becomes (100, 50, 0, 128) as RGBA and (128, 100, 50, 0) as ARGB.
    const std::uint8_t a = rgba[3];
    if (argb)
        d[0] = a, d[1] = premultiplied(rgba[0], a), d[2] = premultiplied(rgba[1], a), d[3] = premultiplied(rgba[2], a);
    else d[0] = premultiplied(rgba[0], a), d[1] = premultiplied(rgba[1], a), d[2] = premultiplied(rgba[2], a), d[3] = a;
}

}  // namespace

const std::vector<std::uint8_t>& CGBitmapContext::data() const {
    if (dataCurrent_) return data_;
    const auto& rgba = canvas_->pixels();
    const bool argb = info_ == CGImageAlphaInfo::PremultipliedFirst;
    // The caller gets a reference to this same buffer, so its contents change when data() is
    // called after another drawing.
    data_.resize(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); i += 4) convertPixel(&rgba[i], &data_[i], argb);
    dataCurrent_ = true;
    return data_;
}

std::array<std::uint8_t, 4> CGBitmapContext::pixel(int x, int y) const {
    std::array<std::uint8_t, 4> out{};
    // Outside the bitmap the answer is four zeros. x and y are buffer columns and rows; the
    // transformation is not applied to them.
    if (x < 0 || y < 0 || x >= width() || y >= height()) return out;
    const std::size_t offset = 4 * (static_cast<std::size_t>(width()) * static_cast<std::size_t>(y) + x);
    if (dataCurrent_) std::copy_n(&data_[offset], 4, out.begin());
    else convertPixel(&canvas_->pixels()[offset], out.data(), info_ == CGImageAlphaInfo::PremultipliedFirst);
    return out;
}

std::shared_ptr<UIImage> CGBitmapContext::makeImage() const { return canvas_->makeImage(); }

}  // namespace pf
