#include "platform/ui/Standing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/foundation/Clock.h"
#include "platform/foundation/SharedState.h"
#include "platform/ui/UITextInput.h"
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

// A press's target as the stream knows it: where it is (the view; in a
// list, the row's place and the part of the row, whichever cell shows it)
// and the texts of the row it lies in (or its own, outside a list), so a
// row read again at that place showing another one, or a button that now
// says something else, is another target. The same row showing more or
// less (a note opened or closed beneath its title, in the same label or in
// another) is the same row: every text of the one is part of a text of the
// other.
struct Target {
    std::string where;
    std::set<std::string> texts;

    bool isSameAs(const Target& other) const {
        auto within = [](const std::set<std::string>& a, const std::set<std::string>& b) {
            return std::all_of(a.begin(), a.end(), [&](const std::string& text) {
                return std::any_of(b.begin(), b.end(),
                                   [&](const std::string& in) { return in.find(text) != std::string::npos; });
            });
        };
        return where == other.where && (within(texts, other.texts) || within(other.texts, texts));
    }
};

// A cell showing a list's row: which, and what it shows, text by text.
struct RowCell {
    std::uint64_t list = 0;
    NSIndexPath row;
    std::set<std::string> texts;
};

struct Stream {
    bool any = false;
    CGPoint at;
    double time = kNever;
    // The target the stream acted on at its spot; none yet: the first
    // there acts.
    std::optional<Target> actedOn;
};

// A view's placement: when it has stood, how long that takes, and which
// placement it is (each has its own number, so the page tells a view placed
// again from one still standing its first rest).
struct Placement {
    double standsAt = kNever;
    double length = 0;
    std::uint64_t number = 0;
};

struct State {
    std::unordered_map<std::uint64_t, Placement> placements;
    // The row shown at each place of each list.
    std::map<std::pair<std::uint64_t, NSIndexPath>, Shown> rows;
    // The cells showing rows.
    std::unordered_map<std::uint64_t, RowCell> cells;
    Stream stream;
    std::uint64_t placementsMade = 0;
};

State& state() {
    static State* s = [] {
        auto* made = new State;
        SharedState::registerReset([] { Standing::reset(); });
        return made;
    }();
    return *s;
}

void gatherTexts(const UIView& v, std::string& out, std::set<std::string>* each) {
    if (v.isHidden()) return;
    std::string text = v.visibleText();
    if (each && !text.empty()) each->insert(text);
    out += text;
    out += '\x1f';
    for (const auto& s : v.subviews()) gatherTexts(*s, out, each);
}

// What a row shows, as far as a person tells one row from another (and
// its texts one by one).
std::size_t textsOf(const UIView& v, std::set<std::string>* each = nullptr) {
    std::string texts;
    gatherTexts(v, texts, each);
    return std::hash<std::string>{}(texts);
}

Placement ownPlacement(const UIView& v) {
    const auto& placements = state().placements;
    auto it = placements.find(v.viewID());
    return it == placements.end() ? Placement{} : it->second;
}

// What a stream of clicks at one spot must not press once it came there:
// what acts on a press in a pop-up (an alert's, a sheet's, a box marked
// modal, another application's page over this one) and in a list's rows,
// which a list read again puts under the pointer. A field takes the keys
// and changes nothing by a click: it takes the stream's clicks.
bool guardedFromStreams(const UIView& target) {
    for (const UIView* v = &target; v; v = v->superviewPointer())
        if (dynamic_cast<const UITextInput*>(v)) return false;
    for (const UIView* v = &target; v; v = v->superviewPointer())
        if (v->accessibilityViewIsModal() || state().cells.count(v->viewID())) return true;
    auto window = target.window();
    return window && window->windowLevel() > UIWindowLevelNormal;
}

Target targetOf(const UIView& target) {
    for (const UIView* v = &target; v; v = v->superviewPointer())
        if (auto it = state().cells.find(v->viewID()); it != state().cells.end()) {
            const RowCell& cell = it->second;
            CGRect part = target.convertRectToView(target.bounds(), v);
            std::ostringstream where;
            where << cell.list << ':' << cell.row.section << ':' << cell.row.row << ':' << target.className() << ':'
                  << part.origin.x << ',' << part.origin.y << ',' << part.size.width << ',' << part.size.height;
            return {where.str(), cell.texts};
        }
    Target t{std::to_string(target.viewID()), {}};
    textsOf(target, &t.texts);
    return t;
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

bool streamAllowsTarget(CGPoint p, Target target, bool guarded) {
    auto& s = state().stream;
    if (continuesStream(p) && guarded && s.actedOn && !s.actedOn->isSameAs(target)) return false;
    s.actedOn = std::move(target);
    return true;
}
}  // namespace

void Standing::placed(const UIView& view) {
    double length = std::max(animationLeft(), UIView::kScreenChangeRest);
    state().placements[view.viewID()] = {clockNow() + length, length, ++state().placementsMade};
}

void Standing::forget(std::uint64_t viewID) {
    auto& s = state();
    s.placements.erase(viewID);
    s.cells.erase(viewID);
    constexpr NSIndexPath first{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    s.rows.erase(s.rows.lower_bound({viewID, first}), s.rows.lower_bound({viewID + 1, first}));
}

void Standing::rowShown(const UIView& list, const NSIndexPath& row, const UIView& cell, bool scrolledIn) {
    auto& s = state();
    std::set<std::string> texts;
    std::size_t identity = textsOf(cell, &texts);
    s.cells[cell.viewID()] = {list.viewID(), row, std::move(texts)};
    Shown& shown = s.rows[{list.viewID(), row}];
    CGRect frame = cell.frame();
    // The cell and what it holds, set up for the row, stand from then.
    std::function<void(const UIView&, double)> standFrom = [&](const UIView& v, double time) {
        if (auto it = s.placements.find(v.viewID()); it != s.placements.end() && it->second.standsAt > time)
            it->second.standsAt = time;
        for (const auto& sub : v.subviews()) standFrom(*sub, time);
    };
    if (scrolledIn) {
        // It moved in with the content the person scrolled, as the rows
        // beside it did.
        shown = {identity, frame, clockNow()};
        standFrom(cell, shown.standsAt);
        return;
    }
    if (shown.identity == identity && shown.frame == frame && shown.standsAt != kNever) {
        // Set up again for the same row, it stands where the row stood.
        standFrom(cell, shown.standsAt);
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

std::uint64_t Standing::placementNumber(const UIView& view) { return ownPlacement(view).number; }

void Standing::pointerClicked(CGPoint point) { continuesStream(point); }

bool Standing::streamAllows(CGPoint point, const UIView& target) {
    return streamAllowsTarget(point, targetOf(target), guardedFromStreams(target));
}

bool Standing::streamAllows(CGPoint point, const UIView& alert, std::int64_t button) {
    Target target = targetOf(alert);
    target.where += "#" + std::to_string(button);
    return streamAllowsTarget(point, std::move(target), true);
}

void Standing::reset() { state() = State{}; }

}  // namespace pf
