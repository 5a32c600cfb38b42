#include "platform/ui/Standing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/foundation/Clock.h"
#include "platform/foundation/SharedState.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace pf {

namespace {
constexpr double kNever = -std::numeric_limits<double>::infinity();

struct Shown {
    std::size_t identity = 0;
    CGRect frame;
    double standsAt = kNever;
};

struct Stream {
    bool any = false;
    CGPoint at;
    double time = kNever;
    // The target the stream acted on at its spot; none yet: the first
    // there acts.
    std::optional<std::size_t> actedOn;
};

// A view's placement: when it has stood, and how long that takes.
struct Placement {
    double standsAt = kNever;
    double length = 0;
};

struct State {
    std::unordered_map<std::uint64_t, Placement> placements;
    // The row shown at each place of each list, and what each cell showing
    // a row shows.
    std::map<std::pair<std::uint64_t, NSIndexPath>, Shown> rows;
    std::unordered_map<std::uint64_t, std::size_t> cells;
    Stream stream;
};

State& state() {
    static State* s = [] {
        auto* made = new State;
        SharedState::registerReset([] { Standing::reset(); });
        return made;
    }();
    return *s;
}

void gatherTexts(const UIView& v, std::string& out) {
    if (v.isHidden()) return;
    out += v.visibleText();
    out += '\x1f';
    for (const auto& s : v.subviews()) gatherTexts(*s, out);
}

// What a row shows, as far as a person tells one row from another.
std::size_t textsOf(const UIView& v) {
    std::string texts;
    gatherTexts(v, texts);
    return std::hash<std::string>{}(texts);
}

Placement ownPlacement(const UIView& v) {
    const auto& placements = state().placements;
    auto it = placements.find(v.viewID());
    return it == placements.end() ? Placement{} : it->second;
}

// What a stream of clicks at one spot must not press once it came there: a
// pop-up's (an alert's, a sheet's, a box marked modal, another
// application's page over this one) and a list's rows, which a list read
// again puts under the pointer.
bool guardedFromStreams(const UIView& target) {
    for (const UIView* v = &target; v; v = v->superviewPointer())
        if (v->accessibilityViewIsModal() || state().cells.count(v->viewID())) return true;
    auto window = target.window();
    return window && window->windowLevel() > UIWindowLevelNormal;
}

// A press's target as the stream knows it: the view and what its row (or
// the view itself, outside a list) shows, so a reused cell showing another
// row, or a button that now says something else, is another target.
std::size_t targetKey(const UIView& target) {
    std::optional<std::size_t> shows;
    for (const UIView* v = &target; v && !shows; v = v->superviewPointer())
        if (auto it = state().cells.find(v->viewID()); it != state().cells.end()) shows = it->second;
    return std::hash<std::uint64_t>{}(target.viewID()) * 31 + shows.value_or(textsOf(target));
}

// Counts a click at the point; whether it continues the stream there.
bool continuesStream(CGPoint p) {
    auto& s = state().stream;
    double now = clockNow();
    bool continues = s.any && std::hypot(p.x - s.at.x, p.y - s.at.y) <= Standing::kStreamSpot &&
                     now - s.time < Standing::kStreamPause;
    s.any = true, s.at = p, s.time = now;
    if (!continues) s.actedOn.reset();
    return continues;
}

bool streamAllowsKey(CGPoint p, std::size_t key, bool guarded) {
    auto& s = state().stream;
    if (continuesStream(p) && guarded && s.actedOn && *s.actedOn != key) return false;
    s.actedOn = key;
    return true;
}
}  // namespace

void Standing::placed(const UIView& view) {
    double length = std::max(animationLeft(), UIView::kScreenChangeRest);
    state().placements[view.viewID()] = {clockNow() + length, length};
}

void Standing::forget(std::uint64_t viewID) {
    auto& s = state();
    s.placements.erase(viewID);
    s.cells.erase(viewID);
    constexpr NSIndexPath first{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    s.rows.erase(s.rows.lower_bound({viewID, first}), s.rows.lower_bound({viewID + 1, first}));
}

void Standing::rowShown(const UIView& list, const NSIndexPath& row, const UIView& cell) {
    auto& s = state();
    std::size_t identity = textsOf(cell);
    s.cells[cell.viewID()] = identity;
    Shown& shown = s.rows[{list.viewID(), row}];
    CGRect frame = cell.frame();
    if (shown.identity == identity && shown.frame == frame && shown.standsAt != kNever) {
        // The cell and what it holds, set up again for the same row, stand
        // where the row stood.
        std::function<void(const UIView&)> restore = [&](const UIView& v) {
            if (auto it = s.placements.find(v.viewID());
                it != s.placements.end() && it->second.standsAt > shown.standsAt)
                it->second.standsAt = shown.standsAt;
            for (const auto& sub : v.subviews()) restore(*sub);
        };
        restore(cell);
        return;
    }
    shown = {identity, frame, ownPlacement(cell).standsAt};
}

bool Standing::hasStood(const UIView& view) {
    double now = clockNow();
    for (const UIView* v = &view; v; v = v->superviewPointer())
        if (ownPlacement(*v).standsAt > now) return false;
    return true;
}

double Standing::restLength(const UIView& view) {
    Placement placement = ownPlacement(view);
    return placement.standsAt > clockNow() ? placement.length : 0;
}

void Standing::pointerClicked(CGPoint point) { continuesStream(point); }

bool Standing::streamAllows(CGPoint point, const UIView& target) {
    return streamAllowsKey(point, targetKey(target), guardedFromStreams(target));
}

bool Standing::streamAllows(CGPoint point, const UIView& alert, std::int64_t button) {
    return streamAllowsKey(point, targetKey(alert) * 31 + static_cast<std::size_t>(button) + 1, true);
}

void Standing::reset() { state() = State{}; }

}  // namespace pf
