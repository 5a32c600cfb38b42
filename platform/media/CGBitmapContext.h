// A bitmap drawing context: a buffer of 8-bit RGBA or ARGB pixels with
// premultiplied alpha, a transformation of its user space, and the drawing
// of images into it. The painting is the screen layer's bitmap context
// (pf::CGContext); this adds the byte layouts the pixel readers ask for.
//
// Two kinds, as on the phone: a plain bitmap context has its user-space
// origin at the bottom left with y going up; an image context (the one the
// screens open to make a new picture) has it at the top left with y going
// down. drawImage places an image the way the platform does: its top row at
// the rectangle's largest y, so that a plain bitmap context receives it
// upright and an image context upside down unless the y axis is flipped.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/CGContext.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIImage.h"

namespace pf {

enum class CGImageAlphaInfo { PremultipliedLast, PremultipliedFirst };  // RGBA, ARGB

class CGBitmapContext {
public:
    // nullptr when a side is not positive or the buffer would be too large.
    static std::shared_ptr<CGBitmapContext> createBitmap(int pixelWidth, int pixelHeight, CGImageAlphaInfo info);
    // An image context of a size in points at a scale (pixels per point);
    // transparent unless opaque.
    static std::shared_ptr<CGBitmapContext> createImageContext(CGSize size, bool opaque, double scale);

    int width() const { return canvas_->pixelWidth(); }
    int height() const { return canvas_->pixelHeight(); }
    int bytesPerRow() const { return width() * 4; }
    CGImageAlphaInfo alphaInfo() const { return info_; }
    // The pixels, premultiplied, in the context's byte order (made when
    // first asked for after a drawing).
    const std::vector<std::uint8_t>& data() const;
    // One pixel's four bytes, as data() holds them.
    std::array<std::uint8_t, 4> pixel(int x, int y) const;

    void translateCTM(CGFloat tx, CGFloat ty);
    void rotateCTM(CGFloat radians);
    void scaleCTM(CGFloat sx, CGFloat sy);
    CGAffineTransform ctm() const { return canvas_->getCTM(); }

    // Draws the image's pixels into the rectangle of user space (source
    // over, nearest pixel).
    void drawImage(const CGRect& rect, const UIImage& image);
    // The picture drawn so far (at the context's scale).
    std::shared_ptr<UIImage> makeImage() const;

private:
    CGBitmapContext(std::shared_ptr<CGContext> canvas, CGImageAlphaInfo info);
    std::shared_ptr<CGContext> canvas_;
    CGImageAlphaInfo info_;
    mutable std::vector<std::uint8_t> data_;
    mutable bool dataCurrent_ = false;
};

}  // namespace pf
