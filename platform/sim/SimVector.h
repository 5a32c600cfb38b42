// The vector part of the simulator's drawing: a view's recorded drawing
// (its own drawRect and its shape layers, as the inspector lists them) as
// an inline SVG element over the view's background and under its subviews.
//
// Every attribute is built here from numbers and from colours in the
// screen layer's own form: path data is written from the numbers of each
// command, never copied from a text, so nothing the application holds can
// reach the page as markup, script or a foreign address.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/sim/SimElement.h"

namespace pf {

class SimVector {
public:
    // The address of a picture the drawing names ("img7" or a name), or
    // empty when there is none to show.
    using ImageAddress = std::function<std::string(const Value& reference)>;

    // The <svg> of one view's "drawing" list, width × height points, its
    // elements keyed and identified after the view's key; an element with
    // no children when nothing in the list can be drawn.
    static SimElement render(const Value& drawing, const std::string& key, double width, double height,
                             const ImageAddress& imageAddress);

    // SVG path data ("M1 2L3 4Z") from the snapshot's path commands; empty
    // when a command is unknown, short of numbers, or not finite.
    static std::string pathData(const Value& commands);
};

// A colour as the screen layer describes it ("rgba(r,g,b,a)"), or empty
// for anything else.
std::string simColor(const Value& v);

// A number as the page writes it: at most two decimals, no exponent.
std::string simNumber(double v);

}  // namespace pf
