// The drawing model: a context that views draw into, as on the phone.
//
// A view that draws itself overrides UIView::drawRect; at the display pass
// the view's context is current (UIGraphicsGetCurrentContext) and every
// stroke, fill, clip and picture is recorded, in the view's own points,
// as a list of operations that the inspector hands to the simulator.
//
// A bitmap context (UIGraphicsBeginImageContextWithOptions) has pixels as
// well: pictures and axis-aligned filled rectangles are painted into them
// (nearest pixel, source over), other paths are only recorded. That is
// what the application does with pictures in code: turn, scale, cut.
//
// Paths added to a context pass through its current transformation (CTM)
// as they are added, as on the phone; line widths and dashes are recorded
// in the view's points.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/CGPath.h"
#include "platform/ui/UIColor.h"

namespace pf {

class UIImage;

enum class CGLineCap { Butt = 0, Round, Square };
enum class CGLineJoin { Miter = 0, Round, Bevel };
enum class CGPathDrawingMode { Fill = 0, EOFill, Stroke, FillStroke, EOFillStroke };

const char* CGLineCapName(CGLineCap cap);     // "butt", "round", "square"
const char* CGLineJoinName(CGLineJoin join);  // "miter", "round", "bevel"

// One recorded operation.
struct CGDrawingOp {
    enum Kind { Path, Clear, Image };
    Kind kind = Path;
    CGPath path;                    // the shape (Path, Clear)
    std::optional<UIColor> fill;    // Path: painted inside
    std::optional<UIColor> stroke;  // Path: painted along the outline
    bool evenOdd = false;           // fill rule
    CGFloat lineWidth = 1;
    CGLineCap lineCap = CGLineCap::Butt;
    CGLineJoin lineJoin = CGLineJoin::Miter;
    std::vector<CGFloat> dash;  // on, off, ... lengths; empty: solid
    CGFloat dashPhase = 0;
    double alpha = 1;
    std::vector<CGPath> clips;         // the drawing stays inside all of them
    std::shared_ptr<UIImage> image;    // Image: the picture,
    CGRect imageRect;                  // the rectangle it fills,
    CGAffineTransform imageTransform;  // and what then moves it into place
    Value extra;                       // what a layer adds (its animations)

    // {"path": [...], "fill", "stroke", "lineWidth", "lineCap", "lineJoin",
    //  "dash", "dashPhase", "fillRule", "alpha", "clip": [[...], ...]},
    // {"clear": true, "path": [...]} or {"image", "rect", "transform"}.
    Value toValue() const;
};
using CGDrawing = std::vector<CGDrawingOp>;
Value CGDrawingToValue(const CGDrawing& drawing);

class CGContext {
public:
    // A recording context for a view's drawing (its bounds).
    explicit CGContext(const CGRect& bounds = CGRectZero);
    // A bitmap context of size points at scale pixels a point (0: the
    // screen's scale), transparent to start with.
    static std::shared_ptr<CGContext> bitmap(CGSize size, double scale);

    // Graphics state.
    void saveGState();
    void restoreGState();
    void setLineWidth(CGFloat width);
    void setLineCap(CGLineCap cap);
    void setLineJoin(CGLineJoin join);
    // Lengths on, off, on, ...; none for a solid line.
    void setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths);
    void setStrokeColor(const UIColor& color);
    void setFillColor(const UIColor& color);
    void setAlpha(double alpha);
    CGFloat lineWidth() const { return state_.lineWidth; }

    void translateCTM(CGFloat tx, CGFloat ty);
    void scaleCTM(CGFloat sx, CGFloat sy);
    void rotateCTM(CGFloat radians);
    void concatCTM(const CGAffineTransform& t);
    CGAffineTransform getCTM() const { return state_.ctm; }

    // The current path.
    void beginPath();
    void moveToPoint(CGFloat x, CGFloat y);
    void addLineToPoint(CGFloat x, CGFloat y);
    // The platform's arc: `clockwise` (1) is clockwise in the drawing
    // system of the platform's lower layer, whose y axis points up, so a
    // person sees it turn the other way (clockwise 0 turns clockwise on
    // screen).
    void addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, int clockwise);
    void addRect(const CGRect& r);
    void addEllipseInRect(const CGRect& r);
    void addLines(const std::vector<CGPoint>& points);
    void addPath(const CGPath& path);
    void closePath();
    bool isPathEmpty() const { return path_.isEmpty(); }

    // Painting; each empties the current path.
    void strokePath();
    void fillPath();
    void eoFillPath();
    void drawPath(CGPathDrawingMode mode);
    // Later drawing stays inside the current path (until restoreGState).
    void clip();
    void fillRect(const CGRect& r);
    void strokeRect(const CGRect& r);
    void clearRect(const CGRect& r);
    // The lower layer's picture drawing: the picture's top row lands at
    // the rectangle's larger y, so in a view's coordinates it shows upside
    // down unless the caller flips the CTM, as the phone's code does.
    void drawImage(const CGRect& rect, const std::shared_ptr<UIImage>& image);
    // Upright, as UIImage's drawInRect.
    void drawImageUpright(const CGRect& rect, const std::shared_ptr<UIImage>& image);

    // Painting of a path made elsewhere (UIBezierPath, shape layers): the
    // path is taken in the context's current coordinates.
    void strokePathWith(const CGPath& path);
    void fillPathWith(const CGPath& path, bool evenOdd);
    void clipTo(const CGPath& path, bool evenOdd);

    const CGRect& bounds() const { return bounds_; }
    const CGDrawing& operations() const { return ops_; }
    CGDrawing takeOperations() { return std::move(ops_); }

    // Bitmap contexts.
    bool isBitmap() const { return pixelWidth_ > 0; }
    std::shared_ptr<UIImage> makeImage() const;
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // Straight (not premultiplied) RGBA, rows downwards.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    struct State {
        CGAffineTransform ctm;
        CGFloat lineWidth = 1;
        CGLineCap lineCap = CGLineCap::Butt;
        CGLineJoin lineJoin = CGLineJoin::Miter;
        std::vector<CGFloat> dash;
        CGFloat dashPhase = 0;
        UIColor stroke = UIColor::blackColor();
        UIColor fill = UIColor::blackColor();
        double alpha = 1;
        std::vector<CGPath> clips;
    };
    CGDrawingOp pathOp(CGPath path, bool fill, bool stroke, bool evenOdd) const;
    CGFloat ctmScale() const;
    void placeImage(const CGRect& rect, const std::shared_ptr<UIImage>& image, bool rowsUp);
    void paintImage(const CGAffineTransform& imageToDevice, const UIImage& image);
    void paintRect(const CGRect& r, const UIColor& color);

    CGRect bounds_;
    State state_;
    std::vector<State> saved_;
    CGPath path_;  // in the view's points (the CTM applied)
    CGDrawing ops_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    double scale_ = 1;
    std::vector<std::uint8_t> pixels_;  // straight RGBA
};

// The context that drawing goes to now (a view's at its display, a bitmap
// context opened below), or null.
CGContext* UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(CGContext* context);
void UIGraphicsPopContext();
// A bitmap context of the size, made current until the matching end.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, double scale);
void UIGraphicsBeginImageContext(CGSize size);
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();

}  // namespace pf
