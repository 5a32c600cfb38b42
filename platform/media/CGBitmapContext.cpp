#include "platform/media/CGBitmapContext.h"

#include <cmath>

namespace pf {

namespace {
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;
}  // namespace

CGBitmapContext::CGBitmapContext(std::shared_ptr<CGContext> canvas, CGImageAlphaInfo info)
    : canvas_(std::move(canvas)), info_(info) {
    updateData();
}

std::shared_ptr<CGBitmapContext> CGBitmapContext::createBitmap(int w, int h, CGImageAlphaInfo info) {
    if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxPixels) return nullptr;
    auto canvas = CGContext::bitmap(CGSizeMake(w, h), 1);
    // User space: origin at the bottom left, y up.
    canvas->translateCTM(0, h);
    canvas->scaleCTM(1, -1);
    return std::shared_ptr<CGBitmapContext>(new CGBitmapContext(std::move(canvas), info));
}

std::shared_ptr<CGBitmapContext> CGBitmapContext::createImageContext(CGSize size, bool opaque, double scale) {
    if (scale <= 0) scale = 1;
    double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
    if (w <= 0 || h <= 0 || w * h > static_cast<double>(kMaxPixels)) return nullptr;
    auto canvas = CGContext::bitmap(size, scale);
    if (opaque) {
        canvas->saveGState();
        canvas->setFillColor(UIColor::blackColor());
        canvas->fillRect(CGRectMake(0, 0, size.width, size.height));
        canvas->restoreGState();
    }
    return std::shared_ptr<CGBitmapContext>(
        new CGBitmapContext(std::move(canvas), CGImageAlphaInfo::PremultipliedLast));
}

void CGBitmapContext::translateCTM(CGFloat tx, CGFloat ty) { canvas_->translateCTM(tx, ty); }
void CGBitmapContext::rotateCTM(CGFloat radians) { canvas_->rotateCTM(radians); }
void CGBitmapContext::scaleCTM(CGFloat sx, CGFloat sy) { canvas_->scaleCTM(sx, sy); }

void CGBitmapContext::drawImage(const CGRect& rect, const UIImage& image) {
    if (!image.hasPicture() || rect.size.width == 0 || rect.size.height == 0) return;
    // Painted at once from a non-owning handle; the recorded operation that
    // would keep the handle is dropped before this returns.
    canvas_->drawImage(rect, std::shared_ptr<UIImage>(std::shared_ptr<UIImage>(), const_cast<UIImage*>(&image)));
    canvas_->takeOperations();
    updateData();
}

void CGBitmapContext::updateData() {
    const auto& rgba = canvas_->pixels();
    const bool argb = info_ == CGImageAlphaInfo::PremultipliedFirst;
    data_.resize(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        std::uint8_t a = rgba[i + 3];
        auto pre = [a](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c * a / 255.0)); };
        std::uint8_t* d = &data_[i];
        if (argb) d[0] = a, d[1] = pre(rgba[i]), d[2] = pre(rgba[i + 1]), d[3] = pre(rgba[i + 2]);
        else d[0] = pre(rgba[i]), d[1] = pre(rgba[i + 1]), d[2] = pre(rgba[i + 2]), d[3] = a;
    }
}

std::shared_ptr<UIImage> CGBitmapContext::makeImage() const { return canvas_->makeImage(); }

}  // namespace pf
