#include "platform/sim/SimRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/foundation/Text.h"
#include "platform/sim/SimPage.h"
#include "platform/sim/SimVector.h"
#include "platform/ui/AlertPopup.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Typeface.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RichTextLabel.h"

namespace pf {

namespace {

std::string px(double v) { return simNumber(v) + "px"; }

SimRect boxOf(const Value& frame) {
    return {frame[0].doubleValue(), frame[1].doubleValue(), frame[2].doubleValue(), frame[3].doubleValue()};
}

void font(const Value& f, SimElement& el) {
    if (!f.isDict()) return;
    double size = f["size"].doubleValue();
    if (size > 0) el.css("font-size", px(size));
    if (f["bold"].boolValue()) el.css("font-weight", "600");
}

void textAlignment(const Value& a, SimElement& el) {
    const std::string& s = a.str();
    if (s == "center" || s == "right" || s == "justified") el.css("text-align", s == "justified" ? "justify" : s);
}

std::string inputMode(const std::string& keyboard) {
    if (keyboard == "numberPad") return "numeric";
    if (keyboard == "decimalPad") return "decimal";
    if (keyboard == "phonePad" || keyboard == "namePhonePad") return "tel";
    if (keyboard == "emailAddress") return "email";
    if (keyboard == "url") return "url";
    if (keyboard == "webSearch") return "search";
    return "text";
}

std::string enterKeyHint(const std::string& returnKey) {
    if (returnKey == "go" || returnKey == "route" || returnKey == "join") return "go";
    if (returnKey == "next") return "next";
    if (returnKey == "search" || returnKey == "google" || returnKey == "yahoo") return "search";
    if (returnKey == "send") return "send";
    if (returnKey == "done") return "done";
    return "enter";
}

// The accessible name a view gives itself: its accessibility label, else
// the text it is about.
std::string accessibleName(const Value& node, const std::string& text) {
    if (!node["accessibilityLabel"].str().empty()) return node["accessibilityLabel"].str();
    return text;
}

// The rectangle an image of the given size takes in a view of the given
// size under the content mode.
SimRect placeImage(int mode, double vw, double vh, double iw, double ih) {
    using M = UIViewContentMode;
    auto m = static_cast<M>(mode);
    if (m == M::ScaleToFill || m == M::Redraw || iw <= 0 || ih <= 0) return {0, 0, vw, vh};
    if (m == M::ScaleAspectFit || m == M::ScaleAspectFill) {
        double s = m == M::ScaleAspectFit ? std::min(vw / iw, vh / ih) : std::max(vw / iw, vh / ih);
        return {(vw - iw * s) / 2, (vh - ih * s) / 2, iw * s, ih * s};
    }
    double x = (vw - iw) / 2, y = (vh - ih) / 2;
    if (m == M::Top || m == M::TopLeft || m == M::TopRight) y = 0;
    if (m == M::Bottom || m == M::BottomLeft || m == M::BottomRight) y = vh - ih;
    if (m == M::Left || m == M::TopLeft || m == M::BottomLeft) x = 0;
    if (m == M::Right || m == M::TopRight || m == M::BottomRight) x = vw - iw;
    return {x, y, iw, ih};
}

// An alpha as the page's opacity, to a thousandth.
// The version of an input's text, and the caret or the selection of the
// input being edited, as its start and end (UTF-16 units, as the page's own).
void selection(const Value& node, SimElement& el) {
    el.attr("data-version", simNumber(node["textVersion"].doubleValue()));
    const Value& r = node["selectedRange"];
    if (!r.isArray()) return;
    const double from = r[0].doubleValue();
    el.attr("data-selection", simNumber(from) + " " + simNumber(from + r[1].doubleValue()));
}

std::string opacity(double alpha) { return describeNumber(std::round(alpha * 1000) / 1000); }

void position(SimElement& el, const SimRect& b) {
    el.css("left", px(b.x)).css("top", px(b.y)).css("width", px(b.w)).css("height", px(b.h));
}

// A fade or a move that an animation plays: the page takes the element
// from the values before it (when it makes the element now; one it has
// shows them already) to the new ones over the animation's delay and
// duration, on its curve, as the phone plays it. The frame is played only
// where it nests (no transform on the way).
void playAnimation(const Value& animation, const SimRect& parentFrame, bool transformed, SimElement& el) {
    std::string transition;
    auto add = [&](const char* property, const Value& t) {
        const std::string& c = t["curve"].str();
        const char* curve = c == "linear"    ? "linear"
                            : c == "easeIn"  ? "ease-in"
                            : c == "easeOut" ? "ease-out"
                                             : "ease-in-out";
        if (!transition.empty()) transition += ", ";
        transition += std::string(property) + " " + simNumber(t["duration"].doubleValue()) + "s " + curve + " " +
                      simNumber(t["delay"].doubleValue()) + "s";
    };
    if (const Value& a = animation["alpha"]; a.isDict()) {
        add("opacity", a);
        el.startFrom("opacity", opacity(a["from"].doubleValue()));
    }
    if (const Value& f = animation["frame"]; f.isDict() && !transformed) {
        SimRect from = boxOf(f["from"]);
        const std::pair<const char*, double> sides[] = {
            {"left", from.x - parentFrame.x}, {"top", from.y - parentFrame.y}, {"width", from.w}, {"height", from.h}};
        for (const auto& [side, value] : sides) {
            add(side, f);
            el.startFrom(side, px(value));
        }
    }
    if (!transition.empty()) el.css("transition", transition);
}

// Room a segment's title leaves on each side.
constexpr double kSegmentTitleInset = 2;

// Whether a colour as the screen layer writes it ("rgba(r,g,b,a)") is opaque
// white.
bool isWhite(const Value& colour) {
    std::string c = simColor(colour);
    if (c.empty()) return false;
    auto parts = componentsSeparatedByString(c.substr(5, c.size() - 6), ",");
    if (parts.size() != 4) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::atof(parts[i].c_str()) < 250) return false;
    return std::atof(parts[3].c_str()) >= 0.99;
}

// A label's text as the application laid it out: a block a line, each as
// wide (data-w) and as high as the text metric made it, never wrapped by
// the page. The lines come from the label's width, its number of lines and
// the lines its height holds; where text is left over the last ends with
// "…" (TextMetrics::drawnLines). Runs are cut at the lines' ends.
struct LaidOutText {
    NSAttributedString text;
    UIFont font;
    double width = 0, height = 0;
    int maxLines = 0;
};

std::vector<TextMetrics::Line> linesToDraw(const LaidOutText& t) {
    const double width = t.width > 0 ? t.width : TextMetrics::kUnlimited;
    // One line is always drawn.
    if (t.maxLines == 1) return TextMetrics::drawnLines(t.text, t.font, width, 1);
    // As many lines as the height holds, one at least.
    auto all = TextMetrics::lines(t.text, t.font, width, t.maxLines);
    int fit = 0;
    double h = 0;
    double spacing = t.text.runs().empty() ? 0 : t.text.runs().front().attributes.lineSpacing.value_or(0);
    for (const auto& l : all) {
        h += l.height + (fit > 0 ? spacing : 0);
        if (fit > 0 && h > t.height + 0.01) break;
        ++fit;
    }
    const int maxLines = fit < static_cast<int>(all.size()) ? fit : t.maxLines;
    return TextMetrics::drawnLines(t.text, t.font, width, maxLines);
}

// A piece of a line's text. A character no face has, and a tab, go in a
// box (class "x") as wide as the application measured them (one em; eight
// blanks), the first drawn with whatever font the browser has for it;
// characters of the emoji face go in a piece of that face (class "e"),
// those of the symbols face in one of that face (class "s"), shaped by the
// browser as the application shaped them; the rest is the text face's,
// drawn as it comes.
void putText(SimElement& e, std::string text) {
    using Face = Typeface::Face;
    auto advances = Typeface::shared().advances(text);
    const auto& all = *advances;
    auto boxed = [](const Typeface::Advance& a) { return a.missing || a.c == '\t'; };
    if (std::none_of(all.begin(), all.end(), [&](const auto& a) { return boxed(a) || a.face != Face::text; })) {
        e.text = std::move(text);
        return;
    }
    e.text.clear();
    std::size_t from = 0;
    auto add = [&](std::size_t to, const Typeface::Advance* box, Face face) {
        if (to <= from) return;
        SimElement piece;
        piece.tag = "span";
        piece.key = e.key + ":c" + std::to_string(e.children.size());
        if (box) {
            // In the piece's own size, to a ten-thousandth of it.
            char em[32];
            std::snprintf(em, sizeof em, "%.4fem", static_cast<double>(box->alone));
            piece.attr("class", "x").css("width", em);
        } else if (face != Face::text) {
            piece.attr("class", face == Face::emoji ? "e" : "s");
        }
        piece.text = text.substr(from, to - from);
        e.children.push_back(std::move(piece));
        from = to;
    };
    auto endOf = [&](std::size_t i) { return i + 1 < all.size() ? all[i + 1].offset : text.size(); };
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (boxed(all[i])) {
            add(all[i].offset, nullptr, Face::text);
            add(endOf(i), &all[i], Face::text);
        } else if (const Face face = all[i].face; face != Face::text) {
            add(all[i].offset, nullptr, Face::text);
            while (i + 1 < all.size() && all[i + 1].face == face && !boxed(all[i + 1])) ++i;
            add(endOf(i), nullptr, face);
        }
    }
    add(text.size(), nullptr, Face::text);
}

std::string alignmentCSS(const std::string& a) { return a == "center" || a == "right" ? a : "left"; }

// The keyboard while it is up, for the look: typing comes from the
// person's own keyboard. Where an input view (a wheel) stands in place of
// the keys, only the bar above it with the button that hides it.
SimElement keyboard(const SimRect& kf, bool keys) {
    SimElement k;
    k.key = "keyboard";
    k.attr("class", "keyboard").attr("aria-hidden", "false");
    position(k, kf);
    const int rows[] = {10, 9, 7, 1};
    double keyH = (kf.h - 50) / 4, gap = 6, unit = (kf.w - gap) / 10;
    for (int r = 0; r < 4 && keys; ++r) {
        double width = r == 3 ? unit * 5 : unit, left = (kf.w - rows[r] * width) / 2;
        for (int i = 0; i < rows[r]; ++i) {
            SimElement key;
            key.key = "keyboard:" + std::to_string(r) + "." + std::to_string(i);
            key.attr("class", "key");
            position(key, {left + i * width + gap / 2, 40 + r * keyH + gap / 2, width - gap, keyH - gap});
            k.children.push_back(std::move(key));
        }
    }
    SimElement hide;
    hide.key = "keyboard:hide";
    hide.attr("class", "kbd-hide").attr("role", "button").attr("tabindex", "0").attr("aria-label", "收起键盘");
    hide.attr("data-action", "dismissKeyboard");
    hide.text = "\uFE40";  // a character of the typeface
    k.children.push_back(std::move(hide));
    return k;
}

// Whether a field or a control shows inside the view.
bool holdsControl(const UIView& view) {
    for (const auto& sub : view.subviews()) {
        if (sub->isHidden() || sub->alpha() <= 0) continue;
        if (dynamic_cast<const UIControl*>(sub.get()) || dynamic_cast<const UITextView*>(sub.get())) return true;
        if (holdsControl(*sub)) return true;
    }
    return false;
}

// A view that takes no touches lying on a text view, its hint: inside it,
// or laid over it by the same superview, after it (a cell's hint label over
// its question). A touch there goes through it to the text view.
bool liesOnTextView(const UIView& view) {
    const UIView* superview = view.superviewPointer();
    if (!superview) return false;
    if (dynamic_cast<const UITextView*>(superview)) return true;
    for (const auto& under : superview->subviews()) {
        if (under.get() == &view) return false;
        if (dynamic_cast<const UITextView*>(under.get()) && !under->isHidden() &&
            CGRectIntersectsRect(under->frame(), view.frame()))
            return true;
    }
    return false;
}

}  // namespace

struct SimRenderer::Context {
    SimRect frame;                  // the parent's frame in window coordinates
    const UIView* view = nullptr;   // the parent view
    bool transformed = false;       // inside a transformed view: live geometry
    std::string separatorColor;     // the parent is a table that draws separators
    bool inAlert = false;           // the parent is an alert or action sheet
    std::int64_t alertCancel = -1;  // its cancel button's index
    SimRect window;                 // the window's bounds, in its coordinates
    bool moving = false;            // the parent, or one above it, moves or fades
    bool inScroll = false;          // inside a scroll view, which brings its content into sight
};

SimRenderer::SimRenderer(std::string imageToken) : token_(std::move(imageToken)) {}

std::string SimRenderer::imageURL(const std::string& identifier) const {
    return "/img/" + token_ + "/" + identifier + ".png";
}

// The name of the document the web view shows: the same while the view
// shows the same load, a fresh one for each load.
std::string SimRenderer::publishPage(const std::string& viewId, const Value& node) {
    Published& p = published_[viewId];
    long long load = node["load"].integerValue();
    const std::string &html = node["html"].str(), &url = node["url"].str();
    if (p.name.empty() || p.load != load || p.html != html || p.url != url) p = {load, html, url, randomHex(16)};
    pages_[p.name] = {p.html, p.url};
    return p.name;
}

SimElement SimRenderer::render() { return render(Inspector::snapshot()); }

SimElement SimRenderer::render(const Value& snapshot) {
    images_.clear();
    views_.clear();
    pages_.clear();
    auto windows = UIWindow::visibleWindows();
    std::function<void(const UIView&)> index = [&](const UIView& v) {
        views_[v.identifier()] = &v;
        if (!v.isHidden())
            for (const auto& s : v.subviews()) index(*s);
    };
    for (const auto& w : windows) index(*w);

    SimElement screen;
    screen.key = "screen";
    screen.attr("id", "screen").attr("class", "screen").attr("role", "application");
    screen.css("width", px(snapshot["screen"]["width"].doubleValue()));
    screen.css("height", px(snapshot["screen"]["height"].doubleValue()));
    // While a screen slides in or an alert appears the application ignores
    // touches; the page takes no clicks meanwhile, and for as long as it
    // plays the change from when it draws it (data-busy, in milliseconds).
    auto app = UIApplication::sharedApplication();
    // The screen drawn, by name: a click or a key carries the one the page
    // showed as it went down, and reaches nothing on another (SimInput).
    screen.attr("data-scene", Inspector::scene());
    if (app->isIgnoringInteractionEvents()) {
        screen.attr("aria-busy", "true");
        if (double length = app->ignoredTimeLength(); length > 0)
            screen.attr("data-busy", std::to_string(std::lround(length * 1000)));
    }
    // The keyboard sits above the application's windows and under the
    // alerts, sheets and the overlay, which stay in reach while it is up.
    // An input view in place of the keys is a window of the application's
    // own; the bar above it is drawn.
    const Value& kb = snapshot["keyboard"];
    SimRect kf = boxOf(kb["frame"]);
    const bool keys = !kb["inputView"].isArray();
    if (!keys) kf.h = boxOf(kb["inputView"]).y - kf.y;
    bool keyboardDrawn = !kb["visible"].boolValue() || kf.h <= 0;
    for (const auto& w : snapshot["windows"].arrayValue()) {
        if (!keyboardDrawn && w["windowLevel"].doubleValue() >= ProgressHUD::kWindowLevel) {
            screen.children.push_back(keyboard(kf, keys));
            keyboardDrawn = true;
        }
        Context ctx;
        auto it = views_.find(w["id"].str());
        if (it != views_.end()) {
            // A window's own frame is in screen coordinates; its views' in its own.
            CGRect f = it->second->frame();
            ctx.frame = {-f.origin.x, -f.origin.y, 0, 0};
            ctx.window = {0, 0, f.size.width, f.size.height};
        }
        drawView(w, ctx, screen);
    }
    if (!keyboardDrawn) screen.children.push_back(keyboard(kf, keys));
    // Only the documents on screen keep their names: a view that comes
    // back loads its document anew.
    std::erase_if(published_, [&](const auto& p) { return !pages_.count(p.second.name); });
    return screen;
}

void SimRenderer::drawView(const Value& node, const Context& parent, SimElement& into) {
    if (node["hidden"].boolValue()) return;
    const std::string& id = node["id"].str();
    auto found = views_.find(id);
    const UIView* view = found == views_.end() ? nullptr : found->second;

    SimRect frame = boxOf(node["frame"]);
    bool transformed = parent.transformed || node.containsKey("transform");
    SimRect local{frame.x - parent.frame.x, frame.y - parent.frame.y, frame.w, frame.h};
    if (view && parent.transformed && parent.view) {
        // Inside a transformed view window coordinates no longer nest: the
        // live geometry in the parent's coordinates does.
        CGPoint c = view->center(), o = parent.view->bounds().origin;
        CGSize s = view->bounds().size;
        local = {c.x - o.x - s.width / 2, c.y - o.y - s.height / 2, s.width, s.height};
    } else if (view && node.containsKey("transform")) {
        // The untransformed box about the same centre, turned by CSS.
        CGSize s = view->bounds().size;
        local = {local.x + frame.w / 2 - s.width / 2, local.y + frame.h / 2 - s.height / 2, s.width, s.height};
    }
    if (!node.containsKey("children") && (local.w <= 0 || local.h <= 0)) return;

    SimElement el;
    el.key = id;
    el.attr("data-view-id", id);
    std::string classes = "v";
    position(el, local);
    if (auto c = simColor(node["backgroundColor"]); !c.empty()) el.css("background-color", c);
    else if (hasPrefix(node["backgroundColor"].str(), "pattern(")) {
        std::string name = node["backgroundColor"].str();
        name = name.substr(8, name.size() - 9);
        double w = 0, h = 0;
        std::string picture = resolveImage(Value(name), &w, &h);
        if (!picture.empty()) {
            el.css("background-image", "url(\"" + imageURL(picture) + "\")");
            el.css("background-size", px(w) + " " + px(h));
        }
    }
    if (double r = node["cornerRadius"].doubleValue(); r > 0) el.css("border-radius", px(r));
    if (double bw = node["borderWidth"].doubleValue(); bw > 0) {
        std::string colour = simColor(node["borderColor"]);
        el.css("border", px(bw) + " solid " + (colour.empty() ? "rgba(0,0,0,1)" : colour));
    }
    if (node.containsKey("alpha")) el.css("opacity", opacity(node["alpha"].doubleValue()));
    if (const Value& a = node["animation"]; a.isDict()) playAnimation(a, parent.frame, transformed, el);
    const bool moving = parent.moving || node["animation"].isDict();
    if (node["clips"].boolValue()) classes += " clip";
    if (const Value& t = node["transform"]; t.isArray())
        el.css("transform", "matrix(" + describeNumber(t[0].doubleValue()) + "," + describeNumber(t[1].doubleValue()) +
                                "," + describeNumber(t[2].doubleValue()) + "," + describeNumber(t[3].doubleValue()) +
                                ",0,0)");
    if (!node["accessibilityIdentifier"].str().empty()) el.attr("data-ax-id", node["accessibilityIdentifier"].str());
    // The overlay's window takes the presses under it, but the click that
    // gives a field beneath it the caret (UIEvents): the page gives that
    // field its focus, so the keys typed at once are the field's.
    if (auto* window = dynamic_cast<const UIWindow*>(view); window && ProgressHUD::isOverlayWindow(*window))
        el.attr("data-overlay", "");
    // A view that has not stood yet takes no press (Standing): the page
    // marks it for as long as that takes, from when it draws it (a length,
    // not a countdown, so the drawing stays the same meanwhile), and anew
    // when it is placed again meanwhile (the placement's number).
    if (double length = node["settling"].doubleValue(); length > 0)
        el.attr("data-settling", std::to_string(std::max(1L, std::lround(length * 1000))) + " " +
                                     std::to_string(node["placement"].integerValue()));
    // What takes the keys while it shows (KeyScope): the page keeps its
    // keys inside the topmost, its head and the members that name it.
    if (const std::string& head = node["modal"].str(); !head.empty()) {
        el.attr("data-modal", head);
        if (head == id && !dynamic_cast<const AlertPopup*>(view)) el.attr("role", "dialog").attr("aria-modal", "true");
    }
    // The keys' default in its scope, where the page's focus goes as it
    // comes: the cancel its owner named, the choice that changes nothing.
    if (node["cancels"].boolValue()) el.attr("data-default", "");
    // The keys that stand for a control (KeyShortcut): sim.js sends them as its tap.
    if (!node["keys"].str().empty()) el.attr("aria-keyshortcuts", node["keys"].str());
    // A control that stands for a field (an invitation turned into it by its
    // tap): the keys typed on it go to that field.
    if (!node["field"].str().empty()) el.attr("data-field", node["field"].str());
    // What lies on a text view and takes no touches (its hint) lets a click
    // through to the text, as the phone's touch goes through it to the view:
    // the caret goes there and the keys stay the field's.
    if (node["interactive"].isBool() &&
        (dynamic_cast<const UITextView*>(parent.view) || (view && liesOnTextView(*view))))
        el.css("pointer-events", "none");
    el.attr("class", classes);

    Context ctx;
    ctx.frame = frame;
    ctx.view = view;
    ctx.transformed = transformed;
    ctx.inAlert = dynamic_cast<const AlertPopup*>(view) != nullptr;
    if (ctx.inAlert && node.containsKey("cancelButtonIndex"))
        ctx.alertCancel = node["cancelButtonIndex"].integerValue();
    ctx.window = parent.window;
    ctx.moving = moving;
    ctx.inScroll = parent.inScroll || dynamic_cast<const UIScrollView*>(view) != nullptr;
    if (dynamic_cast<const UITableView*>(view)) ctx.separatorColor = simColor(node["separatorColor"]);
    if (parent.inAlert && dynamic_cast<const UIButton*>(view)) {
        el.attr("data-alert-index", std::to_string(node["tag"].integerValue()));
        // The keys' default, where the page's focus goes as it comes: the
        // choice that changes nothing.
        if (node["tag"].integerValue() == parent.alertCancel) el.attr("data-default", "");
    }

    if (node["drawing"].isArray()) {
        // What the view and its layers draw: over its background, under
        // its content and subviews.
        SimElement svg = SimVector::render(node["drawing"], id, local.w, local.h, [this](const Value& reference) {
            double w = 0, h = 0;
            std::string picture = resolveImage(reference, &w, &h);
            return picture.empty() ? std::string() : imageURL(picture);
        });
        if (!svg.children.empty()) el.children.push_back(std::move(svg));
    }
    drawContent(node, view, ctx, local, el);
    // What is going or gone is out of reach: out of the Tab order and of a
    // screen reader's, and under no click. That is a view faded out or
    // fading out, the screen of a controller that disappears (the one a
    // push slides over or a pop slides away), and a view at rest wholly off
    // its window with all its subviews (a sheet left below the screen once
    // it closed).
    const bool faded = node.containsKey("alpha") && node["alpha"].doubleValue() < 0.01;
    const bool leaving = view && view->viewController() &&
                         view->viewController()->appearance() == UIViewController::Appearance::Disappearing;
    const SimRect& w = parent.window;
    const bool off = !parent.inScroll && (frame.x >= w.x + w.w || frame.y >= w.y + w.h || frame.x + frame.w <= w.x ||
                                          frame.y + frame.h <= w.y);
    auto unseen = [](const SimElement& kid) { return !kid.attribute("data-view-id") || kid.attribute("inert"); };
    if (faded || leaving || (!moving && off && std::all_of(el.children.begin(), el.children.end(), unseen)))
        el.attr("inert", "").attr("aria-hidden", "true");
    if (!parent.separatorColor.empty() && dynamic_cast<const UITableViewCell*>(view)) {
        SimElement sep;
        sep.key = id + ":sep";
        sep.attr("class", "sep");
        sep.css("background-color", parent.separatorColor);
        el.children.push_back(std::move(sep));
    }
    into.children.push_back(std::move(el));
}

void SimRenderer::drawContent(const Value& node, const UIView* view, const Context& ctx, const SimRect& box,
                              SimElement& el) {
    const std::string& id = node["id"].str();
    auto addClass = [&](const std::string& c) {
        for (auto& [n, v] : el.attributes)
            if (n == "class") v += " " + c;
    };
    const double w = box.w, h = box.h;
    auto children = [&] {
        for (const auto& c : node["children"].arrayValue()) drawView(c, ctx, el);
    };
    // A run's look on a span: colour, background, font, decoration.
    auto runStyle = [&](const Value& run, SimElement& r) {
        if (auto c = simColor(run["color"]); !c.empty()) r.css("color", c);
        if (auto c = simColor(run["backgroundColor"]); !c.empty()) r.css("background-color", c);
        font(run["font"], r);
        std::string deco;
        if (run["underline"].boolValue()) deco += "underline ";
        if (run["strikethrough"].boolValue()) deco += "line-through";
        if (!deco.empty()) r.css("text-decoration", trimWhitespaceAndNewlines(deco));
    };
    auto textSpan = [&](const Value& textNode) {
        LaidOutText laid;
        laid.width = w, laid.height = h;
        if (auto* label = dynamic_cast<const UILabel*>(view)) {
            laid.text = label->attributedText() ? *label->attributedText() : NSAttributedString(label->text());
            laid.font = label->font();
            laid.maxLines = label->numberOfLines();
        } else if (auto* rich = dynamic_cast<const RichTextLabel*>(view)) {
            laid.text = rich->attributedText();
            laid.font = rich->font();
        }
        const auto lines = linesToDraw(laid);
        const std::string& text = laid.text.string();
        // The runs with where each starts in the text (bytes).
        const Value& runs = textNode["attributedText"];
        std::vector<std::size_t> starts;
        std::size_t at = 0;
        if (runs.isArray())
            for (const auto& run : runs.arrayValue()) starts.push_back(at), at += run["text"].str().size();
        const bool styled = !starts.empty() && at == text.size();
        const std::string& labelAlignment = textNode["textAlignment"].str();
        double spacing = laid.text.runs().empty() ? 0 : laid.text.runs().front().attributes.lineSpacing.value_or(0);

        SimElement t;
        t.tag = "span";
        t.key = id + ":t";
        t.attr("class", "t");
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const auto& line = lines[n];
            SimElement l;
            l.tag = "span";
            l.key = id + ":l" + std::to_string(n);
            l.attr("class", "l").attr("data-w", simNumber(line.width));
            l.css("height", px(line.height)).css("line-height", px(line.height));
            if (line.indent > 0) l.css("padding-left", px(line.indent));
            if (n > 0 && spacing > 0) l.css("margin-top", px(spacing));
            if (!styled) {
                putText(l, line.text);
                t.children.push_back(std::move(l));
                continue;
            }
            // The runs' pieces on the line; "…" goes with the last.
            std::size_t last = 0;
            for (std::size_t r = 0; r < starts.size(); ++r) {
                std::size_t from = std::max(starts[r], line.from);
                std::size_t to = std::min(starts[r] + runs[r]["text"].str().size(), line.to);
                if (from >= to) continue;
                SimElement piece;
                piece.tag = "span";
                piece.key = l.key + "." + std::to_string(r);
                piece.text = text.substr(from, to - from);  // put in place below
                runStyle(runs[r], piece);
                if (l.children.empty()) {
                    const Value& a = runs[r]["alignment"];
                    if (a.isString() && a.str() != labelAlignment) l.css("text-align", alignmentCSS(a.str()));
                }
                last = l.children.size();
                l.children.push_back(std::move(piece));
            }
            if (line.ellipsis) {
                if (l.children.empty()) l.text = "\u2026";
                else l.children[last].text += "\u2026";
            }
            for (auto& piece : l.children) putText(piece, std::move(piece.text));
            t.children.push_back(std::move(l));
        }
        return t;
    };

    if (dynamic_cast<const UILabel*>(view) || dynamic_cast<const RichTextLabel*>(view)) {
        addClass("label");
        // The rich-text label draws from its top, a plain label centres.
        if (dynamic_cast<const RichTextLabel*>(view)) addClass("rich");
        if (auto c = simColor(node["textColor"]); !c.empty()) el.css("color", c);
        font(node["font"], el);
        textAlignment(node["textAlignment"], el);
        if (node["enabled"].isBool()) addClass("disabled");
        el.children.push_back(textSpan(node));
        children();
        return;
    }

    if (auto* field = dynamic_cast<const UITextField*>(view)) {
        addClass("field");
        int border = static_cast<int>(node["borderStyle"].integerValue());
        if (border > 0) addClass("border" + std::to_string(border));
        children();
        SimElement in;
        in.tag = "input";
        in.key = id + ":in";
        SimRect r = boxOf(node["textRect"]);
        position(in, {r.x - ctx.frame.x, r.y - ctx.frame.y, r.w, r.h});
        in.attr("class", "in");
        in.attr("type", node["secure"].boolValue() ? "password" : "text");
        in.attr("value", node["text"].str());
        in.attr("data-input", id);
        if (!node["placeholder"].str().empty()) in.attr("placeholder", node["placeholder"].str());
        std::string name = accessibleName(node, node["placeholder"].str());
        if (!name.empty()) in.attr("aria-label", name);
        // A field edited on its own input view (a wheel) takes no keys.
        const bool keyless = node["inputView"].boolValue();
        in.attr("inputmode", keyless ? "none" : inputMode(node["keyboardType"].str()));
        in.attr("enterkeyhint", enterKeyHint(node["returnKeyType"].str()));
        in.attr("autocomplete", "off").attr("spellcheck", "false");
        if (node["enabled"].isBool() || !field->isUserInteractionEnabled() || keyless) in.attr("readonly", "");
        if (node["editing"].boolValue()) in.attr("data-editing", "1");
        selection(node, in);
        if (auto c = simColor(node["textColor"]); !c.empty()) in.css("color", c);
        if (auto c = simColor(node["placeholderColor"]); !c.empty()) in.css("--placeholder", c);
        if (const Value& f = node["placeholderFont"]; f.isDict()) {
            in.attr("class", "in pf");
            in.css("--placeholder-size", px(f["size"].doubleValue()));
            in.css("--placeholder-weight", f["bold"].boolValue() ? "600" : "400");
        }
        font(node["font"], in);
        textAlignment(node["textAlignment"], in);
        el.children.push_back(std::move(in));
        return;
    }

    if (auto* textView = dynamic_cast<const UITextView*>(view)) {
        addClass("textview");
        SimElement area;
        area.tag = "textarea";
        area.key = id + ":in";
        // The whole text as the view lays it out, moved by the offset under
        // the view that clips it: the part in sight shows. Text longer than
        // the view reaches a view's height past its end, so a line the
        // browser breaks differently never makes the page scroll it on its
        // own; a shorter one fills the view, where a click lands on it.
        const double content = node["contentSize"][1].doubleValue();
        position(area, {0, -node["contentOffset"][1].doubleValue(), w, content > h ? content + h : h});
        const UIEdgeInsets inset = textView->textContainerInset();
        area.css("padding", px(inset.top) + " " + px(inset.right + UITextView::kLineFragmentPadding) + " " +
                                px(inset.bottom) + " " + px(inset.left + UITextView::kLineFragmentPadding));
        area.attr("class", "in");
        area.attr("data-input", id);
        area.text = node["text"].str();
        selection(node, area);
        // A text view that shows a placeholder while empty (the inspector
        // names it only then).
        if (!node["placeholder"].str().empty()) area.attr("placeholder", node["placeholder"].str());
        if (auto c = simColor(node["placeholderColor"]); !c.empty()) area.css("--placeholder", c);
        std::string name = accessibleName(node, "");
        if (!name.empty()) area.attr("aria-label", name);
        area.attr("autocomplete", "off").attr("spellcheck", "false");
        if (node["editable"].isBool()) area.attr("readonly", "");
        if (node["editing"].boolValue()) area.attr("data-editing", "1");
        if (auto c = simColor(node["textColor"]); !c.empty()) area.css("color", c);
        font(node["font"], area);
        textAlignment(node["textAlignment"], area);
        el.children.push_back(std::move(area));
        children();
        return;
    }

    if (dynamic_cast<const UIWebView*>(view)) {
        addClass("web");
        children();
        SimElement frame;
        frame.tag = "iframe";
        frame.key = id + ":f";
        position(frame, {0, 0, w, h});
        frame.attr("class", "page");
        // The page runs its scripts and sends its forms, as on the phone,
        // in a sandbox of its own opaque origin: no way to reach this page,
        // its storage or its actions, or to navigate it.
        frame.attr("sandbox", "allow-forms allow-scripts");
        frame.attr("referrerpolicy", "no-referrer");
        // A page the view fetches itself shows when its HTML has come: the
        // frame loading the same address beside it would race the fetch,
        // and a frame that moves from the address to the HTML is a second
        // navigation of its document.
        std::string url = node["url"].str();
        bool fetching = node["fetching"].boolValue();
        if (!node["html"].str().empty()) {
            // A document the application holds is served at an address of
            // its own, under its own policy (the policy of this page would
            // refuse its styles and scripts).
            frame.attr("src", "/page/" + publishPage(id, node));
        } else if (auto shown = published_.find(id); fetching && shown != published_.end()) {
            // The page before stays until the next one's HTML has come, as
            // on the phone, rather than a blank frame meanwhile.
            pages_[shown->second.name] = {shown->second.html, shown->second.url};
            frame.attr("src", "/page/" + shown->second.name);
            url = shown->second.url;
        } else if (SimPage::isWebAddress(url) && !fetching) {
            frame.attr("src", url);
        }
        frame.attr("data-web", id);
        frame.attr("data-url", url);
        if (node["loading"].boolValue() && !fetching) frame.attr("data-loading", "1");
        std::string title = node["title"].str();
        frame.attr("title", title.empty() ? url : title);
        el.children.push_back(std::move(frame));
        return;
    }

    if (dynamic_cast<const UIImageView*>(view)) {
        addClass("image");
        if (node.containsKey("image")) drawImage(node["image"], view, w, h, el, id + ":i");
        if (node["imageDrawing"].isArray()) {
            // What was drawn into the picture besides its pixels, over it.
            SimElement svg =
                SimVector::render(node["imageDrawing"], id + ":d", w, h, [](const Value&) { return std::string(); });
            if (!svg.children.empty()) el.children.push_back(std::move(svg));
        }
        children();
        return;
    }

    if (dynamic_cast<const UISwitch*>(view)) {
        bool on = node["on"].boolValue();
        addClass(on ? "switch on" : "switch");
        el.attr("role", "switch").attr("tabindex", "0").attr("aria-checked", on ? "true" : "false");
        if (!node["accessibilityLabel"].str().empty()) el.attr("aria-label", node["accessibilityLabel"].str());
        if (on)
            if (auto c = simColor(node["onTintColor"]); !c.empty()) el.css("background-color", c);
        SimElement knob;
        knob.key = id + ":knob";
        knob.attr("class", "knob");
        el.children.push_back(std::move(knob));
        children();
        return;
    }

    if (dynamic_cast<const UISegmentedControl*>(view)) {
        addClass("segments");
        std::string tint = simColor(node["tintColor"]);
        if (!tint.empty()) el.css("border-color", tint).css("color", tint);
        bool whiteTint = isWhite(node["tintColor"]);
        const auto& segs = node["segments"].arrayValue();
        std::int64_t selected = node["selectedSegmentIndex"].integerValue();
        for (std::size_t i = 0; i < segs.size(); ++i) {
            SimElement s;
            s.key = id + ":s" + std::to_string(i);
            bool on = static_cast<std::int64_t>(i) == selected;
            s.attr("class", on ? "seg on" : "seg").attr("role", "button").attr("tabindex", "0");
            s.attr("aria-pressed", on ? "true" : "false");
            double sw = w / static_cast<double>(segs.size());
            position(s, {sw * static_cast<double>(i), 0, sw, h});
            if (on && !tint.empty()) s.css("background-color", tint);
            const Value& look = node[on ? "selectedTitle" : "normalTitle"];
            if (std::string color = simColor(look["color"]); !color.empty()) {
                s.css("color", color);
            } else if (on && whiteTint) {
                // The phone writes the selected title in the colour behind
                // the control: a white segment shows it cut out of the fill.
                s.css("color", "#000").css("mix-blend-mode", "screen");
            }
            if (look["fontSize"].isNumber()) s.css("font-size", px(look["fontSize"].doubleValue()));
            if (look["bold"].isBool()) s.css("font-weight", look["bold"].boolValue() ? "bold" : "normal");
            if (segs[i].containsKey("image")) {
                drawImage(segs[i]["image"], nullptr, sw, h, s, s.key + ":i");
                s.attr("aria-label", segs[i]["title"].str());
            } else {
                // The phone's segments write their titles in the 13-point
                // system font, shrunk (down to half) to fit the segment.
                const std::string& title = segs[i]["title"].str();
                double size = look["fontSize"].isNumber() ? look["fontSize"].doubleValue() : 13;
                double room = sw - 2 * kSegmentTitleInset;
                double width = TextMetrics::widthOfText(title, UIFont::systemFontOfSize(size));
                if (width > room && room > 0) {
                    size *= std::max(0.5, room / width);
                    s.css("font-size", px(size));
                }
                UIFont titleFont = UIFont::systemFontOfSize(size);
                auto line = TextMetrics::drawnLines(NSAttributedString(title), titleFont, room, 1);
                SimElement t;
                t.tag = "span";
                t.key = s.key + ":t";
                t.attr("class", "t");
                if (!line.empty()) {
                    SimElement l;
                    l.tag = "span";
                    l.key = s.key + ":l0";
                    l.attr("class", "l").attr("data-w", simNumber(line[0].width));
                    l.css("height", px(line[0].height)).css("line-height", px(line[0].height));
                    putText(l, line[0].text);
                    t.children.push_back(std::move(l));
                }
                s.children.push_back(std::move(t));
            }
            if (segs[i]["enabled"].isBool()) s.attr("aria-disabled", "true");
            el.children.push_back(std::move(s));
        }
        children();
        return;
    }

    if (dynamic_cast<const UIPageControl*>(view)) {
        el.attr("role", "img");
        std::int64_t pages = node["numberOfPages"].integerValue(), current = node["currentPage"].integerValue();
        el.attr("aria-label", std::to_string(current + 1) + " / " + std::to_string(pages));
        // A control that lays out dot views of its own shows those.
        if (!view->subviews().empty()) {
            children();
            return;
        }
        addClass("pages");
        std::string tint = simColor(node["pageIndicatorTintColor"]);
        std::string currentTint = simColor(node["currentPageIndicatorTintColor"]);
        for (std::int64_t i = 0; i < std::min<std::int64_t>(pages, 50); ++i) {
            SimElement dot;
            dot.tag = "span";
            dot.key = id + ":d" + std::to_string(i);
            dot.attr("class", i == current ? "dot on" : "dot");
            const std::string& c = i == current ? currentTint : tint;
            if (!c.empty()) dot.css("background-color", c);
            el.children.push_back(std::move(dot));
        }
        return;
    }

    if (dynamic_cast<const UIActivityIndicatorView*>(view)) {
        if (node["animating"].boolValue()) {
            addClass("spinner " + node["style"].str());
            el.attr("role", "progressbar").attr("aria-label", "正在加载");
            if (auto c = simColor(node["color"]); !c.empty()) el.css("color", c);
        }
        children();
        return;
    }

    if (dynamic_cast<const ProgressHUD*>(view)) {
        addClass("hud");
        el.attr("role", "status").attr("aria-live", "polite");
        children();
        if (node.containsKey("progress")) {
            SimElement bar;
            bar.key = id + ":p";
            bar.attr("class", "hud-progress").attr("role", "progressbar");
            int percent = static_cast<int>(std::lround(node["progress"].doubleValue() * 100));
            bar.attr("aria-valuenow", std::to_string(percent)).attr("aria-valuemin", "0").attr("aria-valuemax", "100");
            SimElement fill;
            fill.key = id + ":pf";
            fill.attr("class", "fill");
            fill.css("width", std::to_string(percent) + "%");
            bar.children.push_back(std::move(fill));
            el.children.push_back(std::move(bar));
        }
        return;
    }

    if (dynamic_cast<const AlertPopup*>(view)) {
        addClass("popup " + node["kind"].str());
        el.attr("role", "alertdialog");
        if (node["modal"].str() == id) el.attr("aria-modal", "true");
        std::string name = node["title"].str().empty() ? node["message"].str() : node["title"].str();
        if (!name.empty()) el.attr("aria-label", name);
        children();
        return;
    }

    if (dynamic_cast<const UITabBar*>(view)) {
        addClass("tabbar");
        el.attr("role", "tablist");
        children();
        return;
    }

    if (dynamic_cast<const UITabBarButton*>(view)) {
        bool selected = node["selected"].boolValue();
        addClass(selected ? "tab on" : "tab");
        el.attr("role", "tab").attr("tabindex", "0").attr("aria-selected", selected ? "true" : "false");
        el.attr("aria-label", accessibleName(node, node["title"].str()));
        if (node["enabled"].isBool()) el.attr("aria-disabled", "true");
        children();
        return;
    }

    if (dynamic_cast<const UIButton*>(view)) {
        addClass("button");
        el.attr("role", "button").attr("tabindex", "0");
        // Never a picture's name: a button that shows only a picture is
        // named where it is made.
        std::string name = accessibleName(node, node["title"].str());
        if (!name.empty()) el.attr("aria-label", name);
        if (node["enabled"].isBool()) el.attr("aria-disabled", "true");
        if (node["selected"].boolValue()) el.attr("aria-pressed", "true");
        children();
        return;
    }

    if (dynamic_cast<const UITableViewCell*>(view) || dynamic_cast<const UICollectionViewCell*>(view)) {
        bool highlighted = node["selected"].boolValue() && node["selectionStyle"].str() != "none";
        addClass(highlighted ? "cell selected" : "cell");
        el.attr("role", "button");
        // A row is a stop of the keys only where it is the control itself:
        // one that holds a field or a control leaves the stops to them.
        if (!view || !holdsControl(*view)) el.attr("tabindex", "0");
        children();
        const std::string& accessory = node["accessory"].str();
        if (!accessory.empty()) {
            SimElement a;
            a.tag = "span";
            a.key = id + ":acc";
            a.attr("class", "accessory").attr("aria-hidden", "true");
            a.text = accessory == "checkmark" ? "\u2713" : accessory == "disclosureIndicator" ? "\u203A" : "\u24D8";
            el.children.push_back(std::move(a));
        }
        return;
    }

    if (dynamic_cast<const UINavigationBar*>(view)) {
        addClass("navbar");
        el.attr("role", "navigation");
        if (!node["title"].str().empty()) el.attr("aria-label", node["title"].str());
        children();
        return;
    }

    // The picture carousel: its strip scrolls sideways; the dots are its
    // own pictures. The search bar: a search landmark around its field.
    if (node["carousel"].boolValue()) {
        addClass("carousel");
        el.attr("role", "region").attr("aria-roledescription", "carousel");
        el.attr("data-current", std::to_string(node["currentIndex"].integerValue()));
    }
    if (node["searchBar"].boolValue()) {
        addClass("searchbar");
        el.attr("role", "search");
    }
    if (node.containsKey("contentOffset")) addClass("scroll");
    if (!node["accessibilityLabel"].str().empty()) el.attr("aria-label", node["accessibilityLabel"].str());
    children();
}

std::string SimRenderer::resolveImage(const Value& reference, double* pointWidth, double* pointHeight) {
    const std::string& ref = reference.str();
    if (ref.empty()) return {};
    std::shared_ptr<UIImage> image;
    bool identifierLike =
        hasPrefix(ref, "img") && ref.size() > 3 &&
        std::all_of(ref.begin() + 3, ref.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (identifierLike) image = UIImage::imageWithIdentifier(ref);
    if (!image) image = UIImage::imageNamed(ref);
    if (!image || !image->hasPicture()) return {};
    CGSize s = image->size();
    *pointWidth = s.width, *pointHeight = s.height;
    images_.insert(image->identifier());
    return image->identifier();
}

void SimRenderer::drawImage(const Value& reference, const UIView* view, double width, double height, SimElement& el,
                            const std::string& key) {
    if (width <= 0 || height <= 0) return;
    double iw = 0, ih = 0;
    std::string picture = resolveImage(reference, &iw, &ih);
    SimElement img;
    img.key = key;
    if (picture.empty()) {
        // An image made in code without pixels (known by its identifier
        // only) draws nothing, as on the phone.
        const std::string& ref = reference.str();
        if (ref.size() > 3 && hasPrefix(ref, "img") &&
            std::all_of(ref.begin() + 3, ref.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return;
        // No picture by that name yet: a labelled placeholder, never a
        // broken image.
        img.attr("class", "ph").attr("aria-hidden", "true");
        position(img, {0, 0, width, height});
        img.text = reference.str();
        el.children.push_back(std::move(img));
        return;
    }
    int mode = view ? static_cast<int>(view->contentMode()) : static_cast<int>(UIViewContentMode::ScaleToFill);
    // A resizable picture stretched over the view keeps its caps at their
    // size and stretches its middle, as the phone draws it (a chat bubble's
    // tail stays the tail's size however long the message).
    const auto* imageView = dynamic_cast<const UIImageView*>(view);
    const auto image = imageView ? imageView->currentImage() : nullptr;
    const UIEdgeInsets caps = image ? image->capInsets() : UIEdgeInsets{};
    if (static_cast<UIViewContentMode>(mode) == UIViewContentMode::ScaleToFill &&
        (caps.top > 0 || caps.left > 0 || caps.bottom > 0 || caps.right > 0)) {
        const double k = image->scale();
        img.tag = "span";
        img.attr("class", "pic").attr("aria-hidden", "true");
        position(img, {0, 0, width, height});
        img.css("position", "absolute").css("box-sizing", "border-box").css("pointer-events", "none");
        img.css("border-style", "solid");
        img.css("border-width", px(caps.top) + " " + px(caps.right) + " " + px(caps.bottom) + " " + px(caps.left));
        img.css("border-image", "url(\"" + imageURL(picture) + "\") " + simNumber(caps.top * k) + " " +
                                    simNumber(caps.right * k) + " " + simNumber(caps.bottom * k) + " " +
                                    simNumber(caps.left * k) + " fill");
        el.children.push_back(std::move(img));
        return;
    }
    img.tag = "img";
    img.attr("class", "pic").attr("alt", "").attr("src", imageURL(picture)).attr("draggable", "false");
    position(img, placeImage(mode, width, height, iw, ih));
    el.children.push_back(std::move(img));
}

}  // namespace pf
