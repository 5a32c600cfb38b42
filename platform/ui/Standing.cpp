#include "platform/ui/Standing.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedState.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UITextInput.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace pf {

namespace {
constexpr double kNever = -std::numeric_limits<double>::infinity();
// Long past any rest: what stood this long ago stands whatever the page says.
constexpr double kLongStood = 5;
// The page's times are whole milliseconds, and its marks go on its timers.
constexpr double kPageSlack = 0.005;
// A pointer's place is a fraction of a point off where the hand put it.
constexpr CGFloat kSpotSlack = 0.05;
// How many clicks of a stream are kept (its spots).
constexpr std::size_t kStreamSpots = 64;

using Texts = std::set<std::string>;

// The record a list's row shows: the key its list's source gave it (an
// order's id, a cart line's id), whatever its texts. The same key read
// again into the same place is the same record, however its texts changed
// (a stepper's count, a subtotal, a status); another key is another record,
// however alike their texts. A row given no key is the one reading of the
// list that put it there: read again, it is another.
struct Record {
    Value key;
    std::uint64_t reading = 0;

    bool isSameAs(const Record& other) const {
        if (key.isNilOrNull() || other.key.isNilOrNull())
            return key.isNilOrNull() && other.key.isNilOrNull() && reading == other.reading;
        return key == other.key;
    }
};

// What a row showed where it stood, as a reload found it.
struct Shown {
    Record record;
    CGRect frame;
    double standsAt = kNever;
};

// A press's target as the stream knows it: outside a list, the control
// and what it says; in a list, the row's place, the part of the row and
// the record it shows, whichever cell shows it, so the same control of the
// same record keeps its identity whatever its row's texts become, and
// another record read into that place is another target.
struct Target {
    std::string where;
    Record record;
    Texts says;

    bool isSameAs(const Target& other) const {
        return where == other.where && record.isSameAs(other.record) && says == other.says;
    }
};

// A cell showing a list's row: which, the record it shows and since when it
// stood there.
struct RowCell {
    std::uint64_t list = 0;
    NSIndexPath row;
    Record record;
    double standsAt = kNever;
};

struct Stream {
    std::vector<CGPoint> spots;
    double time = kNever;
    bool onPageClock = false;
    // The target the stream acted on; none yet: the first acts.
    std::optional<Target> actedOn;
};

// A view's placement: when it has stood, how long that takes, which
// placement it is (each has its own number, so the page tells a view placed
// again from one still standing its first rest), and where it showed on its
// superview's visible area.
struct Placement {
    double standsAt = kNever;
    double length = 0;
    std::uint64_t number = 0;
    CGPoint at;
    // Given the standing of what stood there before (the same row, the
    // control's other face).
    bool kept = false;
};

// The last view shown from hidden, or hidden: a face of a control turned.
struct Turned {
    std::uint64_t view = 0;
    const UIView* superview = nullptr;
    CGRect frame;
    std::uint64_t afterPlacement = 0;
};

// A drawing: made when, and the last time the screen was found as it
// shows it.
struct Made {
    std::uint64_t version = 0;
    double at = 0;
    double lastAt = 0;
};

// A screen change: when the application made it, and how long it takes to
// stand from when the page draws it.
struct Change {
    double at = 0;
    double length = 0;
};

// A press on a list's row: whether its list gave the row a key, and what
// was pressed where, for the log.
struct RowPress {
    bool keyless = false;
    std::string note;
};

struct State {
    std::unordered_map<std::uint64_t, Placement> placements;
    std::deque<Change> changes;
    // What each list's rows showed as it was read again.
    std::map<std::pair<std::uint64_t, NSIndexPath>, Shown> rows;
    // The cells showing rows.
    std::unordered_map<std::uint64_t, RowCell> cells;
    Stream stream;
    std::uint64_t placementsMade = 0;
    Turned lastHidden, lastShown;
    std::deque<Made> drawings;
    std::optional<Standing::PageClick> pageClick;
    // The readings of rows given no key, each its own.
    std::uint64_t readings = 0;
    // The press being delivered; the last press on a list's row, kept
    // while the presses after it are in pop-ups it may have opened (a
    // confirm's 是, a sheet's choice); and the changes such presses asked
    // from rows given no key.
    const UIView* pressing = nullptr;
    std::optional<RowPress> rowPress;
    std::vector<std::string> keylessChanges;
};

State& state() {
    static State* s = [] {
        auto* made = new State;
        SharedState::registerReset([] { Standing::reset(); });
        return made;
    }();
    return *s;
}

// The texts a view shows, one by one (hidden ones too where asked).
void gatherTexts(const UIView& v, Texts& each, bool evenHidden) {
    if (v.isHidden() && !evenHidden) return;
    if (std::string text = v.visibleText(); !text.empty()) each.insert(std::move(text));
    for (const auto& s : v.subviews()) gatherTexts(*s, each, false);
}

Texts textsOf(const UIView& v, bool evenHidden = false) {
    Texts texts;
    gatherTexts(v, texts, evenHidden);
    return texts;
}

// The record a row shows, by the key its list's source gave it.
Record recordOf(const Value& key) {
    if (key.isNilOrNull()) return {Value(), ++state().readings};
    return {key, 0};
}

Placement ownPlacement(const UIView& v) {
    const auto& placements = state().placements;
    auto it = placements.find(v.viewID());
    return it == placements.end() ? Placement{} : it->second;
}

// Where the view shows on its superview's visible area.
CGPoint visiblePlace(const UIView& v) {
    CGPoint c = v.center();
    if (const UIView* s = v.superviewPointer()) c = {c.x - s->bounds().origin.x, c.y - s->bounds().origin.y};
    return c;
}

// What a stream of clicks must not press once it came under it: what acts
// on a press in a pop-up (KeyScope::isPopup, or another application's page
// over this one) and in a list's rows, which a list read again puts under
// the pointer. A field takes the keys and changes nothing by a click: it
// takes the stream's clicks.
bool inPopup(const UIView& target) {
    for (const UIView* v = &target; v; v = v->superviewPointer())
        if (KeyScope::isPopup(*v)) return true;
    auto window = target.window();
    return window && window->windowLevel() > UIWindowLevelNormal;
}

bool guardedFromStreams(const UIView& target) {
    for (const UIView* v = &target; v; v = v->superviewPointer())
        if (dynamic_cast<const UITextInput*>(v)) return false;
    for (const UIView* v = &target; v; v = v->superviewPointer())
        if (state().cells.count(v->viewID())) return true;
    return inPopup(target);
}

// The press on the view, where it lies in a list's row.
std::optional<RowPress> rowPressOn(const UIView& pressed) {
    for (const UIView* v = &pressed; v; v = v->superviewPointer())
        if (auto it = state().cells.find(v->viewID()); it != state().cells.end()) {
            std::string says;
            for (const auto& text : textsOf(pressed)) says += (says.empty() ? std::string() : " ") + text;
            return RowPress{it->second.record.key.isNilOrNull(), std::string(pressed.className()) + " \"" + says +
                                                                     "\" in row " + it->second.row.description()};
        }
    return std::nullopt;
}

Target targetOf(const UIView& target) {
    for (const UIView* v = &target; v; v = v->superviewPointer())
        if (auto it = state().cells.find(v->viewID()); it != state().cells.end()) {
            RowCell& cell = it->second;
            CGRect part = target.convertRectToView(target.bounds(), v);
            std::ostringstream where;
            where << cell.list << ':' << cell.row.section << ':' << cell.row.row << ':' << target.className() << ':'
                  << part.origin.x << ',' << part.origin.y << ',' << part.size.width << ',' << part.size.height;
            return {where.str(), cell.record, {}};
        }
    // Outside a list, the view and what it says: a button that now says
    // something else is another.
    return {std::to_string(target.viewID()), {}, textsOf(target)};
}

// When the click being judged was made: on the page's clock where it came
// from the page, else now.
double clickTime() { return state().pageClick ? state().pageClick->at : clockNow(); }

// Counts a click at the point; whether it continues the stream: less than
// a pause after its last click, on the same clock, within a finger's width
// of one of its clicks.
bool continuesStream(CGPoint p) {
    auto& s = state().stream;
    const double at = clickTime();
    const bool onPage = state().pageClick.has_value();
    bool near = std::any_of(s.spots.begin(), s.spots.end(), [&](CGPoint q) {
        return std::hypot(p.x - q.x, p.y - q.y) <= Standing::kStreamSpot + kSpotSlack;
    });
    bool continues = near && s.onPageClock == onPage && at >= s.time && at - s.time < Standing::kStreamPause;
    if (!continues) s.spots.clear(), s.actedOn.reset();
    if (s.spots.size() == kStreamSpots) s.spots.erase(s.spots.begin());
    s.spots.push_back(p);
    s.time = std::max(s.time, at), s.onPageClock = onPage;
    if (!continues) s.time = at;
    return continues;
}

bool streamAllowsTarget(CGPoint p, Target target, bool guarded) {
    auto& s = state().stream;
    if (continuesStream(p) && guarded && s.actedOn && !s.actedOn->isSameAs(target)) return false;
    s.actedOn = std::move(target);
    return true;
}

// How long the page had shown, when the click was made, what the
// application placed at `placedAt`: from when it drew the first drawing
// that shows it (made since, or found to show the screen as it is since),
// and no longer than the application has had it.
double shownOnPage(const Standing::PageClick& click, double placedAt) {
    const auto& drawings = state().drawings;
    auto first = std::find_if(drawings.begin(), drawings.end(), [&](const Made& m) { return m.lastAt >= placedAt; });
    if (first == drawings.end()) return 0;
    double shown = 0;
    for (const auto& [version, before] : click.drawnBefore)
        if (version >= first->version) {
            shown = before;
            break;
        }
    return std::min(shown, clockNow() - placedAt);
}

bool placementHasStood(const Placement& p) {
    const double now = clockNow();
    if (p.standsAt <= now - kLongStood) return true;
    // A placement that keeps the standing of what stood there before (the
    // same row, a row the scrolling brought, the control's other face)
    // stands when that did, as the page's mark says.
    const auto& click = state().pageClick;
    if (!click || p.kept) return p.standsAt <= now;
    return shownOnPage(*click, p.standsAt - p.length) + kPageSlack >= p.length;
}

// The sibling of the view showing in its frame, turned the other way (one
// just hidden, or just shown), whose texts are the view's.
const UIView* otherFace(const UIView& view, const Turned& turned) {
    if (turned.superview != view.superviewPointer() || !turned.superview || turned.frame != view.frame() ||
        turned.afterPlacement != state().placementsMade || turned.view == view.viewID())
        return nullptr;
    for (const auto& sibling : turned.superview->subviews())
        if (sibling->viewID() == turned.view) {
            return textsOf(*sibling, true) == textsOf(view, true) ? sibling.get() : nullptr;
        }
    return nullptr;
}

// The view goes from sight at once, with no screen change (hidden, taken
// off its superview, faded out, or moved away from `was` in the window):
// what it covered, beneath it, comes into reach now, as what a screen
// change uncovers does. Only a view that took the touches where it showed
// covered anything, and only one that had stood there covered what the
// person saw; a list's row is the list's to place. `face` is the control's
// other face, which takes its standing instead; what the view, moved,
// still covers wholly stays as it is.
void uncover(const UIView& view, const UIView* face, std::optional<CGRect> was = std::nullopt) {
    if (!view.isUserInteractionEnabled() || view.alpha() <= 0 || state().cells.count(view.viewID())) return;
    const UIView* top = &view;
    for (const UIView* v = view.superviewPointer(); v; top = v, v = v->superviewPointer())
        if (v->isHidden() || v->alpha() <= 0) return;
    const auto* window = dynamic_cast<const UIWindow*>(top);
    if (!window || window == &view || !Standing::hasStood(view)) return;
    auto inWindow = [](const UIView& v) { return v.convertRectToView(v.bounds(), nullptr); };
    const bool moved = was.has_value();
    const CGRect now = inWindow(view);
    CGRect region = CGRectIntersection(was.value_or(now), window->bounds());
    if (CGRectIsEmpty(region)) return;
    // What lay under it: a view wholly there comes with all it holds; one
    // only partly there, each of its views that lie there (a control, a
    // row and a view holding no other come whole).
    std::function<void(const UIView&)> bring = [&](const UIView& v) {
        if (v.isHidden() || v.alpha() <= 0 || &v == face) return;
        CGRect at = inWindow(v);
        if (CGRectIsEmpty(CGRectIntersection(at, region)) || (moved && CGRectContainsRect(now, at))) return;
        if (CGRectContainsRect(region, at) || v.subviews().empty() || dynamic_cast<const UIControl*>(&v) ||
            state().cells.count(v.viewID())) {
            Standing::placed(v);
            return;
        }
        for (const auto& sub : v.subviews()) bring(*sub);
    };
    const UIView* child = &view;
    for (const UIView* parent = view.superviewPointer(); parent; child = parent, parent = parent->superviewPointer())
        for (const auto& sibling : parent->subviews()) {
            if (sibling.get() == child) break;
            bring(*sibling);
        }
}

// The face takes the standing of the one it turned from.
void takeStanding(const UIView& face, const UIView& from) {
    auto& placements = state().placements;
    Placement was = ownPlacement(from);
    Placement& own = placements[face.viewID()];
    own.standsAt = was.standsAt, own.length = was.length, own.kept = true;
}
}  // namespace

double Standing::restFor(double movement) { return std::max(movement, kRest); }

void Standing::screenChanged(double movement, double delay) {
    const double length = delay + restFor(movement);
    auto& changes = state().changes;
    const double now = clockNow();
    while (!changes.empty() && changes.front().at + changes.front().length < now - kLongStood) changes.pop_front();
    changes.push_back({now, length});
    UIApplication::sharedApplication()->ignoreInteractionEventsFor(length);
}

bool Standing::judgedOnPage() { return state().pageClick.has_value(); }

bool Standing::screenHasStood() {
    const auto& click = state().pageClick;
    if (!click) return true;
    const double now = clockNow();
    return std::all_of(state().changes.begin(), state().changes.end(), [&](const Change& c) {
        return c.at + c.length <= now - kLongStood || shownOnPage(*click, c.at) + kPageSlack >= c.length;
    });
}

std::string Standing::screenNotStood() {
    const auto& click = state().pageClick;
    if (!click) return {};
    for (const Change& c : state().changes)
        if (c.at + c.length > clockNow() - kLongStood && shownOnPage(*click, c.at) + kPageSlack < c.length) {
            std::ostringstream out;
            out << "a screen change of " << std::lround(c.length * 1000) << " ms the page had shown "
                << std::lround(shownOnPage(*click, c.at) * 1000) << " ms";
            return out.str();
        }
    return {};
}

void Standing::placed(const UIView& view) {
    double length = restFor(animationLeft());
    state().placements[view.viewID()] = {clockNow() + length, length, ++state().placementsMade, visiblePlace(view)};
}

void Standing::moved(const UIView& view, CGPoint was) {
    auto& placements = state().placements;
    if (auto it = placements.find(view.viewID()); it != placements.end()) {
        CGPoint at = visiblePlace(view);
        if (at == it->second.at) return;
    }
    const CGPoint now = view.center();
    if (was != now && view.isUserInteractionEnabled() && view.window()) {
        CGRect at = view.convertRectToView(view.bounds(), nullptr);
        uncover(view, nullptr, CGRectOffset(at, was.x - now.x, was.y - now.y));
    }
    placed(view);
}

void Standing::transformed(const UIView& view, CGRect was) {
    uncover(view, nullptr, was);
    placed(view);
}

void Standing::shown(const UIView& view) {
    auto& s = state();
    const UIView* from = otherFace(view, s.lastHidden);
    placed(view);
    if (from) takeStanding(view, *from);
    s.lastShown = {view.viewID(), view.superviewPointer(), view.frame(), s.placementsMade};
}

void Standing::hid(const UIView& view) {
    auto& s = state();
    const UIView* to = otherFace(view, s.lastShown);
    uncover(view, to);
    if (to) takeStanding(*to, view);
    s.lastHidden = {view.viewID(), view.superviewPointer(), view.frame(), s.placementsMade};
}

void Standing::goes(const UIView& view) {
    if (!view.isHidden()) uncover(view, nullptr);
}

void Standing::forget(std::uint64_t viewID) {
    auto& s = state();
    s.placements.erase(viewID);
    s.cells.erase(viewID);
    constexpr NSIndexPath first{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    s.rows.erase(s.rows.lower_bound({viewID, first}), s.rows.lower_bound({viewID + 1, first}));
}

void Standing::rowLeaving(const UIView& cell) {
    auto& s = state();
    auto it = s.cells.find(cell.viewID());
    if (it == s.cells.end()) return;
    const RowCell& shows = it->second;
    // Placed again since it was shown (what covered it went): it stood
    // only from then.
    const double standsAt = std::max(shows.standsAt, ownPlacement(cell).standsAt);
    s.rows[{shows.list, shows.row}] = {shows.record, cell.frame(), standsAt};
}

void Standing::rowShown(const UIView& list, const NSIndexPath& row, const UIView& cell, bool scrolledIn,
                        const Value& key) {
    auto& s = state();
    // The cell and what it holds, set up for the row, stand from then.
    std::function<void(const UIView&, double)> standFrom = [&](const UIView& v, double time) {
        if (auto it = s.placements.find(v.viewID()); it != s.placements.end() && it->second.standsAt > time)
            it->second.standsAt = time, it->second.kept = true;
        for (const auto& sub : v.subviews()) standFrom(*sub, time);
    };
    RowCell& shows = s.cells[cell.viewID()];
    shows = {list.viewID(), row, recordOf(key), ownPlacement(cell).standsAt};
    if (scrolledIn) {
        // It moved in with the content the person scrolled, as the rows
        // beside it did.
        shows.standsAt = clockNow();
        standFrom(cell, clockNow());
        return;
    }
    auto was = s.rows.find({list.viewID(), row});
    if (was == s.rows.end()) return;
    if (!key.isNilOrNull() && was->second.record.isSameAs(shows.record) && was->second.frame == cell.frame() &&
        was->second.standsAt != kNever) {
        // The same record read again into the same place stands where it
        // stood.
        shows.standsAt = was->second.standsAt;
        standFrom(cell, shows.standsAt);
    }
    s.rows.erase(was);
}

bool Standing::hasStood(const UIView& view) {
    for (const UIView* v = &view; v; v = v->superviewPointer())
        if (!placementHasStood(ownPlacement(*v))) return false;
    return true;
}

std::string Standing::notStood(const UIView& view) {
    for (const UIView* v = &view; v; v = v->superviewPointer()) {
        Placement p = ownPlacement(*v);
        if (placementHasStood(p)) continue;
        const double placedAt = p.standsAt - p.length;
        std::ostringstream out;
        out << v->identifier() << " (" << v->className() << ") came " << std::lround((clockNow() - placedAt) * 1000)
            << " ms ago and stands after " << std::lround(p.length * 1000) << " ms";
        if (const auto& click = state().pageClick; click && !p.kept)
            out << "; the page had shown it " << std::lround(shownOnPage(*click, placedAt) * 1000) << " ms";
        return out.str();
    }
    return {};
}

double Standing::restLength(const UIView& view) {
    // Marked a while past its rest: a page that draws it late marks it from
    // then, as a press from that page is judged.
    Placement placement = ownPlacement(view);
    double until = placement.kept ? placement.standsAt : placement.standsAt + kLongStood;
    return until > clockNow() ? placement.length : 0;
}

std::uint64_t Standing::placementNumber(const UIView& view) { return ownPlacement(view).number; }

void Standing::pointerClicked(CGPoint point) { continuesStream(point); }

bool Standing::streamAllows(CGPoint point, const UIView& target) {
    return streamAllowsTarget(point, targetOf(target), guardedFromStreams(target));
}

bool Standing::streamAllows(CGPoint point, const UIView& alert, std::int64_t button, std::int64_t buttons) {
    Target target = targetOf(alert);
    target.where += "#" + std::to_string(button);
    return streamAllowsTarget(point, std::move(target), buttons > 1);
}

void Standing::drawingMade(std::uint64_t version) {
    auto& drawings = state().drawings;
    const double now = clockNow();
    if (!drawings.empty() && drawings.back().version == version) drawings.back().lastAt = now;
    else drawings.push_back({version, now, now});
    while (drawings.size() > 1 && drawings.front().lastAt < now - 2 * kLongStood) drawings.pop_front();
}

Standing::OnPageClock::OnPageClock(std::optional<PageClick> click) : outer_(std::move(state().pageClick)) {
    state().pageClick = std::move(click);
}

Standing::OnPageClock::~OnPageClock() { state().pageClick = std::move(outer_); }

Standing::Pressing::Pressing(const UIView& view) : outer_(state().pressing) {
    auto& s = state();
    s.pressing = &view;
    // A press off the list, outside a pop-up, ends what a row's press began.
    if (auto row = rowPressOn(view)) s.rowPress = std::move(row);
    else if (!inPopup(view)) s.rowPress.reset();
}

Standing::Pressing::~Pressing() { state().pressing = outer_; }

void Standing::changeAsked() {
    auto& s = state();
    if (!s.pressing) return;
    // Pressed on a row, or in a pop-up after a press on a row (its confirm).
    std::optional<RowPress> row = rowPressOn(*s.pressing);
    if (!row && inPopup(*s.pressing)) row = s.rowPress;
    if (!row || !row->keyless) return;
    logLine("Standing: a press on " + row->note + ", whose list gave it no record key, asked a change");
    s.keylessChanges.push_back(row->note);
}

std::vector<std::string> Standing::keylessRowChanges_forTesting() { return state().keylessChanges; }

void Standing::reset() { state() = State{}; }

}  // namespace pf
