/*
 * Records drawing calls as a list of operations and, for a bitmap context, also paints rectangles
 * and pictures into RGBA pixels. Coordinates pass through the current transform as calls come in,
 * so paths and operations are already in device coordinates and later transform changes leave them
 * alone. Each operation copies the state it needs, such as colours, alpha and clips. The
 * UIGraphics functions keep a shared stack whose last entry is the current context; a begun image
 * context has to be ended to leave it, and its image must be fetched before that.
 */
#include "platform/ui/CGContext.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"

namespace pf {

namespace {
// current holds plain pointers and owns nothing; a context begun by the image functions is owned
// by images and listed in both.
struct ContextStack {
    std::vector<CGContext*> current;
    std::vector<std::shared_ptr<CGContext>> images;  // owned bitmap contexts
};

ContextStack& stack() {
    static ContextStack s;
    return s;
}

CGPath rectPath(const CGRect& r) {
    CGPath p;
    p.addRect(r);
    return p;
}

Value rectValue(const CGRect& r) { return Value::array({r.origin.x, r.origin.y, r.size.width, r.size.height}); }

// Lays one picture pixel over a device pixel (source over).
void blendPixel(const std::uint8_t* s, std::uint8_t* d, double alpha) {
    // Alpha is straight, not premultiplied: white at alpha 0.5 over opaque black gives sa = 0.5,
    // oa = 1 and a colour of 127.5, stored as 128.
    double sa = s[3] / 255.0 * alpha, da = d[3] / 255.0;
    double oa = sa + da * (1 - sa);
    for (int k = 0; k < 3; ++k) {
        // Dividing by the resulting alpha brings the colour back to straight form; when both
        // pixels are clear the colour is set to 0 instead of dividing by zero.
        double c = oa > 0 ? (s[k] * sa + d[k] * da * (1 - sa)) / oa : 0;
        d[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 255.0)));
    }
    d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

// The same painting for a picture that is only moved, scaled or mirrored:
// the source column of each device column and the source row of each device
// row are found once, and at full alpha an opaque pixel is copied and a
// transparent one left out. back maps device pixels to the picture's; the
// box x0..x1, y0..y1 is the device's part to paint.
void paintImageAxisAligned(std::vector<std::uint8_t>& pixels, int pixelWidth, const CGAffineTransform& back,
                           const UIImage& image, double alpha, int x0, int y0, int x1, int y1) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const auto& src = image.rgba();
    const bool full = alpha == 1.0;
    // The range is tested before the cast, which rounds towards zero and would turn -0.5 into a
    // valid index 0. -1 marks a position outside the picture.
    auto sourceIndex = [](double p, int size) { return p < 0 || p >= size ? -1 : static_cast<int>(p); };
    // A picture wholly off the device can leave x1 below x0; without the max the negative width
    // would become a huge size.
    std::vector<int> columns(static_cast<std::size_t>(std::max(0, x1 - x0)));
    // Sampling is at pixel centres. For a picture drawn at twice its size back.a is 0.5, so
    // columns 0 to 3 sample 0.25, 0.75, 1.25 and 1.75 and take source columns 0, 0, 1 and 1.
    for (int x = x0; x < x1; ++x) columns[x - x0] = sourceIndex(back.a * (x + 0.5) + back.tx, w);
    for (int y = y0; y < y1; ++y) {
        const int v = sourceIndex(back.d * (y + 0.5) + back.ty, h);
        if (v < 0) continue;
        const std::uint8_t* row = &src[static_cast<std::size_t>(v) * w * 4];
        std::uint8_t* out = &pixels[static_cast<std::size_t>(y) * pixelWidth * 4];
        for (int x = x0; x < x1; ++x) {
            const int u = columns[x - x0];
            if (u < 0) continue;
            const std::uint8_t* s = row + static_cast<std::size_t>(u) * 4;
            std::uint8_t* d = out + static_cast<std::size_t>(x) * 4;
            // The shortcuts give what blendPixel would. A transparent pixel over a fully clear one
            // still goes there, since blending sets the colour to 0 and skipping would keep the
            // old colour bytes.
            if (full && s[3] == 255) std::copy(s, s + 4, d);
            else if (full && s[3] == 0 && d[3] > 0) continue;  // over a visible pixel it changes nothing
            else blendPixel(s, d, alpha);
        }
    }
}

}  // namespace

const char* CGLineCapName(CGLineCap cap) {
    switch (cap) {
        case CGLineCap::Round:
            return "round";
        case CGLineCap::Square:
            return "square";
        default:
            return "butt";
    }
}

const char* CGLineJoinName(CGLineJoin join) {
    switch (join) {
        case CGLineJoin::Round:
            return "round";
        case CGLineJoin::Bevel:
            return "bevel";
        default:
            return "miter";
    }
}

Value CGDrawingOp::toValue() const {
    Dict d;
    if (kind == Image) {
        // A picture without a name is told by its identifier, a missing one by an empty value.
        d.set("image", image ? Value(image->name().empty() ? image->identifier() : image->name()) : Value());
        d.set("rect", rectValue(imageRect));
        if (!CGAffineTransformIsIdentity(imageTransform))
            d.set("transform", Value::array({imageTransform.a, imageTransform.b, imageTransform.c, imageTransform.d,
                                             imageTransform.tx, imageTransform.ty}));
    } else {
        // A clear shares the path branch and is told apart by its flag.
        if (kind == Clear) d.set("clear", true);
        d.set("path", path.toValue());
        if (fill) {
            d.set("fill", fill->description());
            if (evenOdd) d.set("fillRule", "evenodd");
        }
        if (stroke) {
            d.set("stroke", stroke->description());
            d.set("lineWidth", lineWidth);
            d.set("lineCap", CGLineCapName(lineCap));
            d.set("lineJoin", CGLineJoinName(lineJoin));
            if (!dash.empty()) {
                Value lengths = Value::array();
                for (CGFloat l : dash) lengths.addObject(l);
                d.set("dash", lengths);
                d.set("dashPhase", dashPhase);
            }
        }
    }
    // Full alpha and an empty clip list are left out, so their absence in the record means the
    // default.
    if (alpha != 1) d.set("alpha", alpha);
    if (!clips.empty()) {
        Value c = Value::array();
        for (const auto& p : clips) c.addObject(p.toValue());
        d.set("clip", c);
    }
    // Extra entries join the operation's own keys at the top level; a layer's "animations" arrive
    // this way.
    for (const auto& key : extra.dictValue().keys()) d.set(key, extra[key]);
    return Value(std::move(d));
}

Value CGDrawingToValue(const CGDrawing& drawing) {
    Value out = Value::array();
    for (const auto& op : drawing) out.addObject(op.toValue());
    return out;
}

CGContext::CGContext(const CGRect& bounds) : bounds_(bounds) {}

std::shared_ptr<CGContext> CGContext::bitmap(CGSize size, double scale) {
    // Zero or less asks for the main screen's scale.
    if (scale <= 0) scale = UIScreen::mainScreen()->scale();
    auto c = std::make_shared<CGContext>(CGRectMake(0, 0, size.width, size.height));
    c->scale_ = scale;
    // A partial pixel gets a whole one, 10.2 becoming 11, while the small allowance keeps a
    // rounding error such as 20.0000000001 from becoming 21. An empty size still gets one pixel.
    c->pixelWidth_ = std::max(1, static_cast<int>(std::ceil(size.width * scale - 1e-9)));
    c->pixelHeight_ = std::max(1, static_cast<int>(std::ceil(size.height * scale - 1e-9)));
    c->pixels_.assign(static_cast<std::size_t>(c->pixelWidth_) * c->pixelHeight_ * 4, 0);
    // Callers draw in points; starting from this scale makes the recorded operations and the
    // painting come out in pixels.
    c->state_.ctm = CGAffineTransformMakeScale(scale, scale);
    return c;
}

// The whole state is copied, with transform, colours, line settings, alpha and clips. The path
// being built is kept outside it and survives a restore.
void CGContext::saveGState() { saved_.push_back(state_); }

void CGContext::restoreGState() {
    // A restore without a matching save is ignored.
    if (saved_.empty()) return;
    state_ = std::move(saved_.back());
    saved_.pop_back();
}

void CGContext::setLineWidth(CGFloat width) { state_.lineWidth = width; }
void CGContext::setLineCap(CGLineCap cap) { state_.lineCap = cap; }
void CGContext::setLineJoin(CGLineJoin join) { state_.lineJoin = join; }
void CGContext::setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths) {
    state_.dashPhase = phase;
    state_.dash = lengths;
}
void CGContext::setStrokeColor(const UIColor& color) { state_.stroke = color; }
void CGContext::setFillColor(const UIColor& color) { state_.fill = color; }
void CGContext::setAlpha(double alpha) { state_.alpha = std::clamp(alpha, 0.0, 1.0); }

// The new step acts before the existing transform: after scaling by 2, a move by 10 shifts the
// drawing 20 device pixels.
void CGContext::translateCTM(CGFloat tx, CGFloat ty) { state_.ctm = CGAffineTransformTranslate(state_.ctm, tx, ty); }
void CGContext::scaleCTM(CGFloat sx, CGFloat sy) { state_.ctm = CGAffineTransformScale(state_.ctm, sx, sy); }
void CGContext::rotateCTM(CGFloat radians) { state_.ctm = CGAffineTransformRotate(state_.ctm, radians); }
// The order matters: t is applied to a point first, then the transform already in force.
void CGContext::concatCTM(const CGAffineTransform& t) { state_.ctm = CGAffineTransformConcat(t, state_.ctm); }

CGFloat CGContext::ctmScale() const {
    const auto& t = state_.ctm;
    // The root of the area change, so rotation leaves it alone and the absolute value copes with
    // mirroring.
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

void CGContext::beginPath() { path_ = CGPath(); }

void CGContext::moveToPoint(CGFloat x, CGFloat y) {
    // Mapped at once, so one path can be built under several transforms, and points already added
    // stay where they are.
    path_.moveToPoint(CGPointApplyAffineTransform({x, y}, state_.ctm));
}

void CGContext::addLineToPoint(CGFloat x, CGFloat y) {
    path_.addLineToPoint(CGPointApplyAffineTransform({x, y}, state_.ctm));
}

void CGContext::addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, int clockwise) {
    CGPath arc;
    // The flag is handed on inverted, 0 as true. The elements read back below already carry the
    // inverted value, so it is passed on unchanged there.
    arc.addArc({x, y}, radius, startAngle, endAngle, clockwise == 0);
    // The arc continues the current path: a line joins its start.
    arc.applyTransform(state_.ctm);
    for (const auto& e : arc.elements()) {
        if (e.kind == CGPathElement::Arc) path_.addArc(e.point, e.radius, e.startAngle, e.endAngle, e.clockwise);
        else path_.addLineToPoint(e.point);  // the start, or an arc the CTM turned into lines
    }
}

void CGContext::addRect(const CGRect& r) { addPath(rectPath(r)); }

void CGContext::addEllipseInRect(const CGRect& r) {
    CGPath p;
    p.addEllipseInRect(r);
    addPath(p);
}

void CGContext::addLines(const std::vector<CGPoint>& points) {
    CGPath p;
    p.addLines(points);
    addPath(p);
}

void CGContext::addPath(const CGPath& path) { path_.addPath(path.transformed(state_.ctm)); }

void CGContext::closePath() { path_.closeSubpath(); }

// Expects a path already in device coordinates. Widths and dashes are still in the caller's units
// and are scaled here: width 1 on a bitmap of scale 2 is recorded as 2.
CGDrawingOp CGContext::pathOp(CGPath path, bool fill, bool stroke, bool evenOdd) const {
    CGDrawingOp op;
    op.kind = CGDrawingOp::Path;
    op.path = std::move(path);
    if (fill) op.fill = state_.fill;
    if (stroke) {
        CGFloat s = ctmScale();
        op.stroke = state_.stroke;
        op.lineWidth = state_.lineWidth * s;
        op.lineCap = state_.lineCap;
        op.lineJoin = state_.lineJoin;
        for (CGFloat l : state_.dash) op.dash.push_back(l * s);
        op.dashPhase = state_.dashPhase * s;
    }
    op.evenOdd = evenOdd;
    op.alpha = state_.alpha;
    // A copy, so clips added later do not reach operations already recorded.
    op.clips = state_.clips;
    return op;
}

void CGContext::strokePath() { drawPath(CGPathDrawingMode::Stroke); }
void CGContext::fillPath() { drawPath(CGPathDrawingMode::Fill); }
void CGContext::eoFillPath() { drawPath(CGPathDrawingMode::EOFill); }

void CGContext::drawPath(CGPathDrawingMode mode) {
    CGPath p = std::move(path_);
    // Drawing uses the path up, so the next one starts empty; a moved-from path has no promised
    // content and is replaced outright.
    path_ = CGPath();
    if (p.isEmpty()) return;
    bool stroke = mode == CGPathDrawingMode::Stroke || mode == CGPathDrawingMode::FillStroke ||
                  mode == CGPathDrawingMode::EOFillStroke;
    // Stroke is the one mode that does not fill.
    bool fill = mode != CGPathDrawingMode::Stroke;
    bool evenOdd = mode == CGPathDrawingMode::EOFill || mode == CGPathDrawingMode::EOFillStroke;
    ops_.push_back(pathOp(std::move(p), fill, stroke, evenOdd));
}

void CGContext::clip() {
    // Clips pile up in the state and go away when restoreGState brings back an older one. As with
    // drawing, the current path is used up.
    state_.clips.push_back(std::move(path_));
    path_ = CGPath();
}

void CGContext::strokePathWith(const CGPath& path) {
    if (!path.isEmpty()) ops_.push_back(pathOp(path.transformed(state_.ctm), false, true, false));
}

void CGContext::fillPathWith(const CGPath& path, bool evenOdd) {
    // Works beside the current path, which is neither used nor emptied.
    if (!path.isEmpty()) ops_.push_back(pathOp(path.transformed(state_.ctm), true, false, evenOdd));
}

void CGContext::clipTo(const CGPath& path, bool) { state_.clips.push_back(path.transformed(state_.ctm)); }

void CGContext::fillRect(const CGRect& r) {
    fillPathWith(rectPath(r), false);
    // paintRect applies the transform itself, so it is given the rectangle in the caller's
    // coordinates, not the device's.
    if (isBitmap()) paintRect(r, state_.fill);
}

void CGContext::strokeRect(const CGRect& r) { strokePathWith(rectPath(r)); }

void CGContext::clearRect(const CGRect& r) {
    CGDrawingOp op;
    op.kind = CGDrawingOp::Clear;
    op.path = rectPath(r).transformed(state_.ctm);
    op.clips = state_.clips;
    ops_.push_back(std::move(op));
    // Clearing relies on paintRect overwriting pixels: blending a transparent colour would leave
    // them as they were.
    if (isBitmap()) paintRect(r, UIColor::clearColor());
}

void CGContext::drawImage(const CGRect& rect, const std::shared_ptr<UIImage>& image) { placeImage(rect, image, true); }

void CGContext::drawImageUpright(const CGRect& rect, const std::shared_ptr<UIImage>& image) {
    placeImage(rect, image, false);
}

void CGContext::placeImage(const CGRect& rect, const std::shared_ptr<UIImage>& image, bool rowsUp) {
    if (!image) return;
    // Rows running upwards start from the rectangle's larger y.
    CGAffineTransform flip =
        rowsUp ? CGAffineTransform{1, 0, 0, -1, 0, 2 * rect.origin.y + rect.size.height} : CGAffineTransformIdentity;
    CGDrawingOp op;
    op.kind = CGDrawingOp::Image;
    op.image = image;
    op.imageRect = rect;
    // The flip acts first and mirrors the picture within its own rectangle: at y 10 and height 20
    // it maps y to 40 - y, swapping 10 and 30.
    op.imageTransform = CGAffineTransformConcat(flip, state_.ctm);
    op.alpha = state_.alpha;
    op.clips = state_.clips;
    ops_.push_back(std::move(op));
    // The operation is recorded even when there are no pixels to paint; leaving here also keeps a
    // zero width out of the division below.
    if (!isBitmap() || image->pixelWidth() <= 0) return;
    // User units per picture pixel: 100 pixels across a rectangle 50 wide give 0.5.
    CGFloat sx = rect.size.width / image->pixelWidth(), sy = rect.size.height / image->pixelHeight();
    CGAffineTransform toUser = rowsUp ? CGAffineTransform{sx, 0, 0, -sy, rect.origin.x, CGRectGetMaxY(rect)}
                                      : CGAffineTransform{sx, 0, 0, sy, rect.origin.x, rect.origin.y};
    paintImage(CGAffineTransformConcat(toUser, state_.ctm), *image);
}

// imageToDevice maps the picture's pixel coordinates (rows downwards) to
// this bitmap's pixels; each pixel whose centre the picture covers takes
// the picture's nearest pixel, laid over what is there.
void CGContext::paintImage(const CGAffineTransform& imageToDevice, const UIImage& image) {
    int w = image.pixelWidth(), h = image.pixelHeight();
    CGRect box = CGRectApplyAffineTransform(CGRectMake(0, 0, w, h), imageToDevice);
    // The loops walk device pixels and look back into the picture, so an enlarged picture leaves
    // no holes.
    CGAffineTransform back = CGAffineTransformInvert(imageToDevice);
    // The covered box is cut to the bitmap, which keeps the writes below within pixels_.
    int x0 = std::max(0, static_cast<int>(std::floor(box.origin.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(box.origin.y)));
    int x1 = std::min(pixelWidth_, static_cast<int>(std::ceil(CGRectGetMaxX(box))));
    int y1 = std::min(pixelHeight_, static_cast<int>(std::ceil(CGRectGetMaxY(box))));
    const auto& src = image.rgba();
    double alpha = state_.alpha;
    // Without turning or shearing, source columns and rows are independent and can be found once.
    // A quarter turn has b and c set and takes the general loop.
    if (imageToDevice.b == 0 && imageToDevice.c == 0) {
        paintImageAxisAligned(pixels_, pixelWidth_, back, image, alpha, x0, y0, x1, y1);
        return;
    }
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            CGPoint p = CGPointApplyAffineTransform({x + 0.5, y + 0.5}, back);
            // Tested before the cast, for the same reason as in sourceIndex.
            if (p.x < 0 || p.y < 0) continue;
            int u = static_cast<int>(p.x), v = static_cast<int>(p.y);
            if (u >= w || v >= h) continue;
            blendPixel(&src[(static_cast<std::size_t>(v) * w + u) * 4],
                       &pixels_[(static_cast<std::size_t>(y) * pixelWidth_ + x) * 4], alpha);
        }
    }
}

void CGContext::paintRect(const CGRect& r, const UIColor& color) {
    const auto& t = state_.ctm;
    if (t.b != 0 || t.c != 0) return;  // only axis-aligned rectangles reach the pixels
    CGRect box = CGRectApplyAffineTransform(r, t);
    // Edges go to the nearest pixel line, so rectangles sharing an edge meet without gap or
    // overlap: 10.4 to 20.6 covers pixels 10 to 20, and a neighbour starting at 20.6 begins at 21.
    int x0 = std::max(0, static_cast<int>(std::lround(box.origin.x)));
    int y0 = std::max(0, static_cast<int>(std::lround(box.origin.y)));
    int x1 = std::min(pixelWidth_, static_cast<int>(std::lround(CGRectGetMaxX(box))));
    int y1 = std::min(pixelHeight_, static_cast<int>(std::lround(CGRectGetMaxY(box))));
    std::uint8_t c[4] = {static_cast<std::uint8_t>(std::lround(color.red * 255)),
                         static_cast<std::uint8_t>(std::lround(color.green * 255)),
                         static_cast<std::uint8_t>(std::lround(color.blue * 255)),
                         static_cast<std::uint8_t>(std::lround(color.alpha * state_.alpha * 255))};
    // The colour replaces what is there, alpha included; nothing is blended.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            std::copy(c, c + 4, &pixels_[(static_cast<std::size_t>(y) * pixelWidth_ + x) * 4]);
}

std::shared_ptr<UIImage> CGContext::makeImage() const {
    // A context that just records has no pixels to make a picture from.
    if (!isBitmap()) return nullptr;
    return UIImage::imageWithPixels(pixelWidth_, pixelHeight_, pixels_, scale_);
}

CGContext* UIGraphicsGetCurrentContext() {
    auto& s = stack().current;
    return s.empty() ? nullptr : s.back();
}

// The stack takes no ownership, so the caller must keep the context alive until it is popped.
void UIGraphicsPushContext(CGContext* context) { stack().current.push_back(context); }

void UIGraphicsPopContext() {
    auto& s = stack().current;
    if (!s.empty()) s.pop_back();
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool, double scale) {
    auto c = CGContext::bitmap(size, scale);
    // This is the owning reference; the pointer pushed next stays valid until
    // UIGraphicsEndImageContext drops it.
    stack().images.push_back(c);
    UIGraphicsPushContext(c.get());
}

// Scale 1 gives one pixel per point whatever the screen's scale.
void UIGraphicsBeginImageContext(CGSize size) { UIGraphicsBeginImageContextWithOptions(size, false, 1); }

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    auto* c = UIGraphicsGetCurrentContext();
    // Null without a current context, and also when the current one is not a bitmap.
    return c ? c->makeImage() : nullptr;
}

void UIGraphicsEndImageContext() {
    auto& s = stack();
    if (s.images.empty()) return;
    CGContext* top = s.images.back().get();
    // Erased by value, not popped, because another context may have been pushed above it. It has
    // to come before the owner is dropped, so that no entry is left pointing at a freed context.
    std::erase(s.current, top);
    s.images.pop_back();
}

}  // namespace pf
