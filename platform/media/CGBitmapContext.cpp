#include "platform/media/CGBitmapContext.h"

#include <cmath>

namespace pf {

namespace {

constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

// The inverse of an invertible transform; identity otherwise.
CGAffineTransform invert(const CGAffineTransform& t) {
    double det = t.a * t.d - t.b * t.c;
    if (det == 0) return CGAffineTransformIdentity;
    CGAffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    r.tx = -(t.tx * r.a + t.ty * r.c);
    r.ty = -(t.tx * r.b + t.ty * r.d);
    return r;
}

CGPoint apply(const CGAffineTransform& t, double x, double y) {
    return {t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
}

}  // namespace

CGBitmapContext::CGBitmapContext(int w, int h, CGImageAlphaInfo info, double scale, const CGAffineTransform& base)
    : width_(w), height_(h), info_(info), scale_(scale), ctm_(base), data_(static_cast<std::size_t>(w) * h * 4, 0) {}

std::shared_ptr<CGBitmapContext> CGBitmapContext::createBitmap(int w, int h, CGImageAlphaInfo info) {
    if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxPixels) return nullptr;
    // User space: origin at the bottom left, y up.
    CGAffineTransform base{1, 0, 0, -1, 0, static_cast<double>(h)};
    return std::shared_ptr<CGBitmapContext>(new CGBitmapContext(w, h, info, 1, base));
}

std::shared_ptr<CGBitmapContext> CGBitmapContext::createImageContext(CGSize size, bool opaque, double scale) {
    if (scale <= 0) scale = 1;
    int w = static_cast<int>(std::ceil(size.width * scale)), h = static_cast<int>(std::ceil(size.height * scale));
    if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxPixels) return nullptr;
    auto ctx = std::shared_ptr<CGBitmapContext>(
        new CGBitmapContext(w, h, CGImageAlphaInfo::PremultipliedLast, scale, CGAffineTransformMakeScale(scale, scale)));
    if (opaque)
        for (std::size_t i = 3; i < ctx->data_.size(); i += 4) ctx->data_[i] = 255;
    return ctx;
}

void CGBitmapContext::translateCTM(CGFloat tx, CGFloat ty) {
    ctm_ = CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), ctm_);
}

void CGBitmapContext::rotateCTM(CGFloat radians) {
    ctm_ = CGAffineTransformConcat(CGAffineTransformMakeRotation(radians), ctm_);
}

void CGBitmapContext::scaleCTM(CGFloat sx, CGFloat sy) {
    ctm_ = CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), ctm_);
}

void CGBitmapContext::drawImage(const CGRect& rect, const UIImage& image) {
    const int iw = image.pixelWidth(), ih = image.pixelHeight();
    if (!image.hasPicture() || iw <= 0 || ih <= 0 || rect.size.width == 0 || rect.size.height == 0) return;
    const auto& src = image.rgba();
    const CGAffineTransform toUser = invert(ctm_);
    const bool argb = info_ == CGImageAlphaInfo::PremultipliedFirst;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            CGPoint p = apply(toUser, x + 0.5, y + 0.5);
            double u = (p.x - rect.origin.x) / rect.size.width * iw;
            double v = (rect.origin.y + rect.size.height - p.y) / rect.size.height * ih;  // top row at max y
            if (u < 0 || v < 0 || u >= iw || v >= ih) continue;
            std::size_t s = (static_cast<std::size_t>(v) * iw + static_cast<std::size_t>(u)) * 4;
            double a = src[s + 3] / 255.0;
            if (a == 0) continue;
            double r = src[s] * a, g = src[s + 1] * a, b = src[s + 2] * a;  // premultiplied
            std::uint8_t* d = &data_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            std::uint8_t *dr = argb ? d + 1 : d, *dg = argb ? d + 2 : d + 1, *db = argb ? d + 3 : d + 2,
                         *da = argb ? d : d + 3;
            double keep = 1 - a;
            *dr = static_cast<std::uint8_t>(std::lround(r + *dr * keep));
            *dg = static_cast<std::uint8_t>(std::lround(g + *dg * keep));
            *db = static_cast<std::uint8_t>(std::lround(b + *db * keep));
            *da = static_cast<std::uint8_t>(std::lround(255 * a + *da * keep));
        }
    }
}

std::shared_ptr<UIImage> CGBitmapContext::makeImage() const {
    const bool argb = info_ == CGImageAlphaInfo::PremultipliedFirst;
    std::vector<std::uint8_t> rgba(data_.size());
    for (std::size_t i = 0; i < data_.size(); i += 4) {
        std::uint8_t r = argb ? data_[i + 1] : data_[i], g = argb ? data_[i + 2] : data_[i + 1],
                     b = argb ? data_[i + 3] : data_[i + 2], a = argb ? data_[i] : data_[i + 3];
        auto straight = [a](std::uint8_t c) {
            return a == 0 ? std::uint8_t(0) : static_cast<std::uint8_t>(std::min(255L, std::lround(c * 255.0 / a)));
        };
        rgba[i] = straight(r), rgba[i + 1] = straight(g), rgba[i + 2] = straight(b), rgba[i + 3] = a;
    }
    return UIImage::imageWithPixels(width_, height_, std::move(rgba), scale_);
}

}  // namespace pf
