/*
 * Records which view properties an animation block changes and reports its end through the main
 * run loop. While a block runs, its record is on the open stack, and propertyWillChange files each
 * change under the innermost one. The record then moves to the running table, where a later
 * animation or interruptView can take properties from it. The queries read the same shared state,
 * which has no lock.
 */
#include "platform/ui/ViewAnimations.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Standing.h"
#include "platform/ui/UIView.h"

namespace pf {

namespace {
using Key = std::pair<std::uint64_t, int>;

struct Animation {
    double duration = 0, delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    // The properties it changed, each with the view's values before it.
    std::map<Key, ViewAnimations::Change> touched;
    bool interrupted = false;
};

struct AnimationState {
    // Weak: a run loop reset (between tests) drops the pending completions.
    std::map<std::uint64_t, std::weak_ptr<Animation>> running;
    // Raw pointers suffice, since animate holds the record from push to pop.
    std::vector<Animation*> open;  // animations blocks being run, innermost last
    std::uint64_t nextID = 1;
};

AnimationState& animationState() {
    static AnimationState s;
    return s;
}
}  // namespace

void ViewAnimations::animate(double duration, double delay, AnimationCurve curve,
                             const std::function<void()>& animations, std::function<void(bool)> completion) {
    auto& s = animationState();
    auto anim = std::make_shared<Animation>();
    anim->duration = duration, anim->delay = delay, anim->curve = curve;
    std::uint64_t id = s.nextID++;
    s.open.push_back(anim.get());
    if (animations) animations();
    s.open.pop_back();
    bool changed = !anim->touched.empty();
    s.running[id] = anim;
    // With a delay of 0.1 and a duration of 0.3 the end comes after 0.4 seconds, or after 0 if
    // nothing was touched. Losing its properties later does not bring the end forward. This
    // closure also holds the record's last lasting reference, so dropping the task expires the
    // entry in running.
    RunLoop::main().after(changed ? delay + duration : 0, [id, anim, completion = std::move(completion)] {
        // The entry goes first, so a completion that asks what is running no longer finds this
        // animation.
        animationState().running.erase(id);
        if (completion) completion(!anim->interrupted);
    });
}

void ViewAnimations::performWithoutAnimation(const std::function<void()>& actions) {
    auto& s = animationState();
    // With the open stack set aside, propertyWillChange sees no block and records nothing, even
    // when called from deep inside an animation. The stack is put back afterwards for the rest of
    // the outer block.
    auto saved = std::move(s.open);
    s.open.clear();
    actions();
    s.open = std::move(saved);
}

void ViewAnimations::propertyWillChange(const UIView& view, Property property) {
    auto& s = animationState();
    if (s.open.empty()) return;  // a change outside an animation leaves running ones alone
    Animation* current = s.open.back();
    Key key{view.viewID(), property};
    for (auto& [id, weak] : s.running) {
        auto anim = weak.lock();
        // Losing one property marks the whole animation interrupted, though its others play on: if
        // it moves a view's bounds and alpha and a later one takes the alpha, the bounds stay
        // recorded but finished will be false.
        if (anim && anim.get() != current && anim->touched.erase(key)) anim->interrupted = true;
    }
    // The values before the animation: a second change in the same block
    // keeps those of the first.
    current->touched.try_emplace(
        key, Change{current->duration, current->delay, current->curve, view.alpha(), view.center(), view.bounds()});
}

void ViewAnimations::interruptView(std::uint64_t viewID) {
    for (auto& [id, weak] : animationState().running) {
        auto anim = weak.lock();
        if (!anim) continue;
        bool hit = false;
        for (auto it = anim->touched.begin(); it != anim->touched.end();) {
            // Keys pair the view's ID with a property, so matching the first half drops all of
            // this view's properties; erase returns the next valid position.
            if (it->first.first == viewID) it = anim->touched.erase(it), hit = true;
            else ++it;
        }
        if (hit) anim->interrupted = true;
    }
}

double Standing::animationLeft() {
    const auto& open = animationState().open;
    // A block runs at the very start of its animation, so its whole delay plus duration is still
    // ahead.
    return open.empty() ? 0 : open.back()->delay + open.back()->duration;
}

int ViewAnimations::runningCount() {
    auto& running = animationState().running;
    // Entries whose task a run loop reset dropped never erase themselves, so they are swept here
    // before counting.
    std::erase_if(running, [](const auto& e) { return e.second.expired(); });
    return static_cast<int>(running.size());
}

std::optional<ViewAnimations::Change> ViewAnimations::running(std::uint64_t viewID, Property property) {
    for (const auto& [id, weak] : animationState().running) {
        auto anim = weak.lock();
        if (!anim) continue;
        auto it = anim->touched.find({viewID, property});
        if (it != anim->touched.end()) return it->second;
    }
    return std::nullopt;
}

}  // namespace pf
