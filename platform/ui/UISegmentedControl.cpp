/*
 * Keeps the segments in a list with one selected index beside it, or UISegmentedControlNoSegment.
 * Inserting and removing shift that index so that it stays with the same segment. Changes made by
 * code are silent; only a person's choice, from handleTap through userSelectSegment, sends the
 * value-changed event. Segment numbers out of range are ignored or answered with an empty value.
 */
#include "platform/ui/UISegmentedControl.h"

#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIImageView.h"

namespace pf {

UISegmentedControl::UISegmentedControl(std::vector<std::string> titles) {
    for (auto& t : titles) segments_.push_back({std::move(t), nullptr, true});
    CGFloat w = 0;
    // All segments get the width of the widest title plus 20 points. If that title measures 40,
    // three segments make a control 180 wide; without titles the width is 0.
    for (auto& s : segments_) w = std::max(w, TextMetrics::widthOfText(s.title, UIFont::systemFontOfSize(13)) + 20);
    setFrame(CGRectMake(0, 0, w * static_cast<CGFloat>(segments_.size()), 29));
}

void UISegmentedControl::setSelectedSegmentIndex(std::int64_t index) {
    // An index outside the list clears the selection instead of keeping the old one.
    selected_ = index >= 0 && static_cast<std::size_t>(index) < segments_.size() ? index : UISegmentedControlNoSegment;
}

void UISegmentedControl::insertSegmentWithTitle(std::string title, std::size_t index, bool) {
    // An index beyond the end appends.
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<long>(index), {std::move(title), nullptr, true});
    // With segment 1 selected, inserting at 0 or 1 moves the selection to 2, still the same
    // segment; inserting at 2 leaves it alone.
    if (selected_ >= static_cast<std::int64_t>(index)) ++selected_;
}

void UISegmentedControl::insertSegmentWithImage(std::shared_ptr<UIImage> image, std::size_t index, bool) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + static_cast<long>(index), {{}, std::move(image), true});
    if (selected_ >= static_cast<std::int64_t>(index)) ++selected_;
}

void UISegmentedControl::removeSegmentAtIndex(std::size_t index, bool) {
    if (index >= segments_.size()) return;
    segments_.erase(segments_.begin() + static_cast<long>(index));
    // With segment 2 selected, removing 0 makes it 1, while removing 2 itself leaves nothing
    // selected.
    if (selected_ == static_cast<std::int64_t>(index)) selected_ = UISegmentedControlNoSegment;
    else if (selected_ > static_cast<std::int64_t>(index)) --selected_;
}

void UISegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = UISegmentedControlNoSegment;
}

void UISegmentedControl::setTitle(std::string title, std::size_t segment) {
    // A segment shows either a title or an image, so setting one clears the other. The comma joins
    // both steps under the one range check.
    if (segment < segments_.size()) segments_[segment].title = std::move(title), segments_[segment].image.reset();
}

std::string UISegmentedControl::titleForSegmentAtIndex(std::size_t segment) const {
    return segment < segments_.size() ? segments_[segment].title : std::string();
}

void UISegmentedControl::setImage(std::shared_ptr<UIImage> image, std::size_t segment) {
    if (segment < segments_.size()) segments_[segment].image = std::move(image), segments_[segment].title.clear();
}

std::shared_ptr<UIImage> UISegmentedControl::imageForSegmentAtIndex(std::size_t segment) const {
    return segment < segments_.size() ? segments_[segment].image : nullptr;
}

void UISegmentedControl::setEnabled(bool enabled, std::size_t segment) {
    if (segment < segments_.size()) segments_[segment].enabled = enabled;
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(std::size_t segment) const {
    return segment < segments_.size() && segments_[segment].enabled;
}

TextAttributes UISegmentedControl::titleTextAttributesForState(UIControlState state) const {
    // The state must match exactly; a state without attributes of its own falls back to the normal
    // ones, and without those to empty attributes.
    auto it = attributes_.find(state);
    if (it != attributes_.end()) return it->second;
    it = attributes_.find(UIControlStateNormal);
    return it == attributes_.end() ? TextAttributes{} : it->second;
}

std::int64_t UISegmentedControl::segmentAtPoint(CGPoint p) const {
    // The test for an empty list also keeps the division below from dividing by zero.
    if (segments_.empty() || !CGRectContainsPoint(bounds(), p)) return UISegmentedControlNoSegment;
    CGFloat w = bounds().size.width / static_cast<CGFloat>(segments_.size());
    // In a control 180 wide with three segments, x = 130 gives 130 / 60, cut to 2. The upper limit
    // keeps a point at the far right edge, or a rounding error there, within the last segment.
    return std::min<std::int64_t>(static_cast<std::int64_t>(p.x / w), static_cast<std::int64_t>(segments_.size()) - 1);
}

bool UISegmentedControl::handleTap(const UITouch& touch) {
    userSelectSegment(segmentAtPoint(touch.locationInView(this)));
    // The tap counts as handled even when it selects nothing, as on a disabled segment.
    return true;
}

bool UISegmentedControl::userSelectSegment(std::int64_t index) {
    // The range is checked before the segment is read.
    if (!isEnabled() || index < 0 || static_cast<std::size_t>(index) >= segments_.size() || !segments_[index].enabled)
        return false;
    // An action may release the control, and momentary_ and selected_ are still used after it.
    auto keep = self<UISegmentedControl>();
    bool changed = index != selected_;
    selected_ = index;
    // Choosing the selected segment again sends nothing, unless the control is momentary.
    if (changed || momentary_) sendActionsForControlEvents(UIControlEventValueChanged);
    // Cleared only after the actions have run, so that they can still read which segment was
    // chosen.
    if (momentary_) selected_ = UISegmentedControlNoSegment;
    return true;
}

void UISegmentedControl::inspect(Dict& node) const {
    UIControl::inspect(node);
    Value segs = Value::array();
    for (const auto& s : segments_) {
        Value v = Value::dict({{"title", s.title}});
        // The image and the enabled flag appear only where they differ from a plain enabled title.
        if (s.image) v.setObject(imageReference(s.image), "image");
        if (!s.enabled) v.setObject(false, "enabled");
        segs.addObject(v);
    }
    node.set("segments", segs);
    node.set("selectedSegmentIndex", selected_);
    node.set("tintColor", tintColor().description());
    // The titles' own colours and fonts, where set, over the tint.
    for (auto [state, key] :
         {std::pair{UIControlStateNormal, "normal"}, std::pair{UIControlStateSelected, "selected"}}) {
        auto it = attributes_.find(state);
        // States without attributes are left out; the others appear as "normalTitle" and
        // "selectedTitle", with only the colour and font that were set.
        if (it == attributes_.end()) continue;
        Value look = Value::dict();
        if (it->second.foregroundColor) look.setObject(it->second.foregroundColor->description(), "color");
        if (it->second.font) look.setObject(it->second.font->pointSize, "fontSize");
        if (it->second.font) look.setObject(it->second.font->bold, "bold");
        node.set(std::string(key) + "Title", look);
    }
}

}  // namespace pf
