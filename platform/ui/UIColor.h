// Colours: red, green, blue and alpha from 0 to 1, or a pattern image.
// Colours are immutable, so they are plain values here.
#pragma once

#include <memory>
#include <string>

namespace pf {

class UIImage;

struct UIColor {
    double red = 0, green = 0, blue = 0, alpha = 0;
    std::shared_ptr<UIImage> patternImage;  // set for colorWithPatternImage

    static UIColor colorWithRed(double r, double g, double b, double a) { return {r, g, b, a, nullptr}; }
    // Components of 255, the way the screens write them: rgb255(98, 188, 120).
    static UIColor rgb255(double r, double g, double b, double a = 1) {
        return {r / 255, g / 255, b / 255, a, nullptr};
    }
    static UIColor colorWithWhite(double w, double a) { return {w, w, w, a, nullptr}; }
    static UIColor colorWithPatternImage(std::shared_ptr<UIImage> image);
    UIColor colorWithAlphaComponent(double a) const;

    static UIColor clearColor() { return {0, 0, 0, 0, nullptr}; }
    static UIColor blackColor() { return {0, 0, 0, 1, nullptr}; }
    static UIColor whiteColor() { return {1, 1, 1, 1, nullptr}; }
    static UIColor darkGrayColor() { return colorWithWhite(1.0 / 3, 1); }
    static UIColor grayColor() { return colorWithWhite(0.5, 1); }
    static UIColor lightGrayColor() { return colorWithWhite(2.0 / 3, 1); }
    static UIColor redColor() { return {1, 0, 0, 1, nullptr}; }
    static UIColor greenColor() { return {0, 1, 0, 1, nullptr}; }
    static UIColor blueColor() { return {0, 0, 1, 1, nullptr}; }
    static UIColor yellowColor() { return {1, 1, 0, 1, nullptr}; }
    static UIColor orangeColor() { return {1, 0.5, 0, 1, nullptr}; }
    static UIColor purpleColor() { return {0.5, 0, 0.5, 1, nullptr}; }
    static UIColor brownColor() { return {0.6, 0.4, 0.2, 1, nullptr}; }
    static UIColor cyanColor() { return {0, 1, 1, 1, nullptr}; }
    static UIColor magentaColor() { return {1, 0, 1, 1, nullptr}; }
    static UIColor groupTableViewBackgroundColor() { return rgb255(239, 239, 244); }
    // The system's default tint of controls and bar items.
    static UIColor systemTintColor() { return {0, 122.0 / 255, 1, 1, nullptr}; }

    // "rgba(98,188,120,1)", components rounded to whole numbers of 255;
    // a pattern colour is described by its image.
    std::string description() const;
    friend bool operator==(const UIColor& a, const UIColor& b);
};

}  // namespace pf
