/*
 * Turns a view's recorded drawing operations into a tree of SVG elements. render walks the list in
 * order and hands each operation to a Builder, which gathers shapes in svg, and the clip paths and
 * masks they refer to in defs. An erase acts on what svg holds at that moment, so the order of
 * operations decides the picture. simColor and pathData answer empty for input they refuse, and
 * the callers test for that before they use the result.
 */
#include "platform/sim/SimVector.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/foundation/Text.h"

namespace pf {

// Gives the text back as it came if only digits, commas, points, minus signs and e stand between
// the brackets. One space is enough to refuse it: rgba(1, 2, 3, 1) gives empty.
std::string simColor(const Value& v) {
    const std::string& s = v.str();
    if (!hasPrefix(s, "rgba(") || !hasSuffix(s, ")")) return {};
    // Prefix and suffix cannot share a character, so the text has at least 6 here and size() - 6
    // does not wrap.
    for (char c : s.substr(5, s.size() - 6))
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ',' || c == '.' || c == '-' || c == 'e')) return {};
    return s;
}

// Limits to a million either way and rounds to hundredths: 12.3456 gives 12.35, 3e9 gives 1000000.
// NaN must be caught first, as clamp would not replace it.
std::string simNumber(double v) {
    if (!std::isfinite(v)) return "0";
    v = std::clamp(v, -1e6, 1e6);
    // Adding 0.0 makes a negative zero plain: -0.004 rounds to -0.0 and becomes 0.
    return describeNumber(std::round(v * 100) / 100 + 0.0);
}

namespace {

// How many numbers each command the screen layer writes takes.
int argumentCount(const std::string& command) {
    if (command == "M" || command == "L") return 2;
    if (command == "A") return 7;
    if (command == "Z") return 0;
    // Negative, because 0 is a valid count (Z); pathData refuses the path on it.
    return -1;
}

// What an operation that draws nothing gives: an element without a tag.
SimElement nothing() {
    SimElement none;
    none.tag.clear();
    return none;
}

bool finiteNumber(const Value& v) { return v.isNumber() && std::isfinite(v.doubleValue()); }

std::string numbers(std::initializer_list<double> values) {
    std::string out;
    for (double v : values) {
        if (!out.empty()) out += ' ';
        out += simNumber(v);
    }
    return out;
}

// Collects one view's elements while render feeds it operations. It holds references to the key
// and the address function, so both must outlive it.
class Builder {
public:
    Builder(const std::string& key, const SimVector::ImageAddress& imageAddress)
        : key_(key), imageAddress_(imageAddress) {}

    SimElement svg;
    SimElement defs;

    // The element for one operation, or nothing (tag empty) when it draws nothing.
    SimElement operation(const Value& op, std::size_t index) {
        std::string k = key_ + ":o" + std::to_string(index);
        // The first key found decides: an operation with image and text is an image, and draws
        // nothing if its picture has no address.
        SimElement shape = op.containsKey("image") ? image(op, k) : op.containsKey("text") ? text(op, k) : path(op, k);
        if (shape.tag.empty()) return shape;
        if (op.containsKey("alpha")) shape.attr("opacity", simNumber(op["alpha"].doubleValue()));
        // Each clip nests: the shape is drawn inside all of them.
        std::size_t n = 0;
        // The first clip ends up innermost: with two clips on operation 3, the shape sits in the
        // group :o3:c0 and that one in :o3:c1. A clip without path data adds no group and uses no
        // number.
        for (const auto& clip : op["clip"].arrayValue()) {
            std::string d = SimVector::pathData(clip);
            if (d.empty()) continue;
            std::string id = defId("c");
            SimElement clipPath;
            clipPath.tag = "clipPath";
            clipPath.key = key_ + ":" + id;
            clipPath.attr("id", id);
            SimElement shapeOfClip;
            shapeOfClip.tag = "path";
            shapeOfClip.key = clipPath.key + ":p";
            shapeOfClip.attr("d", d);
            clipPath.children.push_back(std::move(shapeOfClip));
            defs.children.push_back(std::move(clipPath));

            SimElement group;
            group.tag = "g";
            group.key = k + ":c" + std::to_string(n++);
            group.attr("clip-path", "url(#" + id + ")");
            group.children.push_back(std::move(shape));
            shape = std::move(group);
        }
        return shape;
    }

    // An erased area: what is drawn so far is masked out inside the path.
    void erase(const Value& op, std::size_t index) {
        std::string d = SimVector::pathData(op["path"]);
        if (d.empty() || svg.children.empty()) return;
        std::string id = defId("m");
        SimElement mask;
        mask.tag = "mask";
        mask.key = key_ + ":" + id;
        mask.attr("id", id).attr("maskUnits", "userSpaceOnUse");
        mask.attr("x", "-100000").attr("y", "-100000").attr("width", "200000").attr("height", "200000");
        SimElement keep;
        keep.tag = "rect";
        keep.key = mask.key + ":r";
        keep.attr("x", "-100000").attr("y", "-100000").attr("width", "200000").attr("height", "200000");
        // A mask shows what lies under white and hides what lies under black. The rectangle must
        // come before the path among the children, or it would cover the hole.
        keep.attr("fill", "rgba(255,255,255,1)");
        SimElement hole;
        hole.tag = "path";
        hole.key = mask.key + ":p";
        hole.attr("d", d).attr("fill", "rgba(0,0,0,1)");
        mask.children.push_back(std::move(keep));
        mask.children.push_back(std::move(hole));
        defs.children.push_back(std::move(mask));

        SimElement group;
        group.tag = "g";
        group.key = key_ + ":o" + std::to_string(index);
        group.attr("mask", "url(#" + id + ")");
        // Only what is already drawn moves into the masked group; later operations become its
        // siblings and can paint over the hole. A second erase wraps this group in turn.
        group.children = std::move(svg.children);
        svg.children.clear();
        svg.children.push_back(std::move(group));
    }

private:
    // Turns each character that is not a letter or digit into a hyphen. Clips and masks share one
    // counter: for the key v:7, a clip and then a mask get d-v-7-c0 and d-v-7-m1.
    std::string defId(const char* kind) {
        // Identifiers are unique in the page: the view's key is.
        std::string id = "d-";
        for (char c : key_) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        return id + "-" + kind + std::to_string(defs_++);
    }

    SimElement path(const Value& op, const std::string& k) {
        std::string d = SimVector::pathData(op["path"]);
        std::string fill = simColor(op["fill"]), stroke = simColor(op["stroke"]);
        if (d.empty() || (fill.empty() && stroke.empty())) return nothing();
        SimElement p;
        p.tag = "path";
        p.key = k;
        p.attr("d", d);
        // SVG fills with black when no fill is given, so a shape with only a stroke must say none.
        p.attr("fill", fill.empty() ? "none" : fill);
        if (!fill.empty() && op["fillRule"].str() == "evenodd") p.attr("fill-rule", "evenodd");
        if (!stroke.empty()) {
            p.attr("stroke", stroke);
            p.attr("stroke-width", simNumber(op["lineWidth"].doubleValue()));
            const std::string& cap = op["lineCap"].str();
            if (cap == "round" || cap == "square") p.attr("stroke-linecap", cap);
            const std::string& join = op["lineJoin"].str();
            if (join == "round" || join == "bevel") p.attr("stroke-linejoin", join);
            std::string dash;
            for (const auto& length : op["dash"].arrayValue()) {
                if (!finiteNumber(length)) continue;
                if (!dash.empty()) dash += ' ';
                // SVG rejects a dash list that holds a negative length, so such a length counts as
                // 0.
                dash += simNumber(std::max(0.0, length.doubleValue()));
            }
            if (!dash.empty()) {
                p.attr("stroke-dasharray", dash);
                if (double phase = op["dashPhase"].doubleValue(); phase != 0)
                    p.attr("stroke-dashoffset", simNumber(phase));
            }
        }
        return p;
    }

    // A line of text centred on the rectangle's middle line.
    SimElement text(const Value& op, const std::string& k) {
        const Value& r = op["rect"];
        if (!r.isArray() || r.arrayValue().size() != 4 || op["text"].str().empty()) return nothing();
        double x = r[0].doubleValue(), y = r[1].doubleValue(), w = r[2].doubleValue(), h = r[3].doubleValue();
        const std::string& align = op["align"].str();
        SimElement t;
        t.tag = "text";
        t.key = k;
        t.text = op["text"].str();
        // This point and text-anchor below must agree: in a rectangle at x 10, 100 wide, centred
        // text is anchored at 60 by its middle, right-aligned text at 110 by its end.
        t.attr("x", simNumber(align == "center" ? x + w / 2 : align == "right" ? x + w : x));
        t.attr("y", simNumber(y + h / 2));
        t.attr("dominant-baseline", "central");
        t.attr("text-anchor", align == "center" ? "middle" : align == "right" ? "end" : "start");
        t.attr("font-size", simNumber(op["fontSize"].doubleValue()));
        std::string fill = simColor(op["fill"]);
        // Text without a usable colour is still drawn, in black; a path without one is left out.
        t.attr("fill", fill.empty() ? "rgba(0,0,0,1)" : fill);
        return t;
    }

    SimElement image(const Value& op, const std::string& k) {
        const Value& r = op["rect"];
        if (!r.isArray() || r.arrayValue().size() != 4) return nothing();
        std::string address = imageAddress_(op["image"]);
        if (address.empty()) return nothing();
        SimElement img;
        img.tag = "image";
        img.key = k;
        img.attr("href", address);
        img.attr("x", simNumber(r[0].doubleValue())).attr("y", simNumber(r[1].doubleValue()));
        img.attr("width", simNumber(r[2].doubleValue())).attr("height", simNumber(r[3].doubleValue()));
        img.attr("preserveAspectRatio", "none");
        if (const Value& t = op["transform"]; t.isArray() && t.arrayValue().size() == 6) {
            std::string m;
            for (const auto& v : t.arrayValue()) m += (m.empty() ? "" : " ") + simNumber(v.doubleValue());
            img.attr("transform", "matrix(" + m + ")");
        }
        return img;
    }

    const std::string& key_;
    const SimVector::ImageAddress& imageAddress_;
    int defs_ = 0;
};

}  // namespace

// Writes each letter followed by its numbers and gives up the whole path at the first bad command,
// so no caller gets half an outline. An L with one number has two parts instead of three, which
// empties the path even after a good M.
std::string SimVector::pathData(const Value& commands) {
    std::string out;
    for (const auto& command : commands.arrayValue()) {
        const auto& parts = command.arrayValue();
        if (parts.empty()) return {};
        const std::string& letter = parts[0].str();
        int count = argumentCount(letter);
        if (count < 0 || parts.size() != static_cast<std::size_t>(count) + 1) return {};
        for (std::size_t i = 1; i < parts.size(); ++i)
            if (!finiteNumber(parts[i])) return {};
        out += letter;
        if (letter == "M" || letter == "L") {
            out += numbers({parts[1].doubleValue(), parts[2].doubleValue()});
        } else if (letter == "A") {
            // The flags are 0 or 1 whatever number came.
            out +=
                numbers({std::abs(parts[1].doubleValue()), std::abs(parts[2].doubleValue()), parts[3].doubleValue()});
            // A with 5, 5, 0, 2, 0, 10, 0 becomes "A5 5 0 1 0 10 0": the flag 2 is written as 1.
            out += parts[4].doubleValue() != 0 ? " 1" : " 0";
            out += parts[5].doubleValue() != 0 ? " 1 " : " 0 ";
            out += numbers({parts[6].doubleValue(), parts[7].doubleValue()});
        }
    }
    return out;
}

SimElement SimVector::render(const Value& drawing, const std::string& key, double width, double height,
                             const ImageAddress& imageAddress) {
    Builder b(key, imageAddress);
    b.svg.tag = "svg";
    b.svg.key = key + ":svg";
    b.svg.attr("class", "draw").attr("aria-hidden", "true").attr("focusable", "false");
    b.svg.attr("width", simNumber(width)).attr("height", simNumber(height));
    b.svg.attr("viewBox", numbers({0, 0, width, height}));
    // Counts operations that draw nothing too, so the keys of later elements do not shift when one
    // is left out.
    std::size_t index = 0;
    for (const auto& op : drawing.arrayValue()) {
        if (op["clear"].boolValue()) {
            b.erase(op, index++);
            continue;
        }
        SimElement e = b.operation(op, index++);
        if (!e.tag.empty()) b.svg.children.push_back(std::move(e));
    }
    // No definitions are lost here: a clip or mask is made only once there is a shape to use it.
    if (b.svg.children.empty()) return b.svg;
    if (!b.defs.children.empty()) {
        b.defs.tag = "defs";
        b.defs.key = key + ":defs";
        b.svg.children.insert(b.svg.children.begin(), std::move(b.defs));
    }
    return b.svg;
}

}  // namespace pf
