// Draws what a person sees as a tree of page elements, on the main thread:
// the inspector's snapshot of the visible windows, lowest first, each view
// an absolutely positioned element at its frame (relative to its parent's
// element, so that clipping, alpha and scrolling nest as they do on the
// phone), with its look, texts, images and what a screen reader needs
// (data-view-id, roles, accessible names). The keyboard, while it is up,
// is drawn over the bottom of the screen: above the application's windows,
// under alerts, action sheets and the progress overlay.
//
// Pictures are published by the image's identifier ("/img/<token>/img7.png");
// a name with no picture is drawn as a placeholder carrying the name, at the
// size of the view that shows it.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/sim/SimElement.h"

namespace pf {

class UIView;

// A web view's document, as the simulator serves it to the view's frame:
// the HTML and the address it stands for.
struct SimWebPage {
    std::string html, baseURL;
};

// A rectangle in points.
struct SimRect {
    double x = 0, y = 0, w = 0, h = 0;
};

class SimRenderer {
public:
    // imageToken goes into every picture's address, so that a browser's
    // cache never mixes up the pictures of two runs.
    explicit SimRenderer(std::string imageToken);

    // The screen element (key "screen") of the screen as it is now.
    SimElement render();
    // The same, from a snapshot already taken.
    SimElement render(const Value& snapshot);

    // Identifiers of the pictures the last drawing showed.
    const std::set<std::string>& shownImages() const { return images_; }
    // The address of a picture by its identifier.
    std::string imageURL(const std::string& identifier) const;
    // The documents of the web views the last drawing showed, by the name
    // in their address ("/page/<name>"): a fresh random name for each load.
    const std::map<std::string, SimWebPage>& shownPages() const { return pages_; }

private:
    struct Context;
    void drawView(const Value& node, const Context& parent, SimElement& into);
    void drawContent(const Value& node, const UIView* view, const Context& ctx, const SimRect& box, SimElement& el);
    void drawImage(const Value& reference, const UIView* view, double width, double height, SimElement& el,
                   const std::string& key);
    std::string resolveImage(const Value& reference, double* pointWidth, double* pointHeight);
    std::string publishPage(const std::string& viewId, const Value& node);

    std::string token_;
    std::set<std::string> images_;
    std::map<std::string, const UIView*> views_;
    // The document each web view shows, by the view's identifier.
    struct Published {
        long long load = 0;
        std::string html, url, name;
    };
    std::map<std::string, Published> published_;
    std::map<std::string, SimWebPage> pages_;
};

}  // namespace pf
