// A segmented control: segments with a title or an image, equally wide.
// A tap selects the segment under it and sends ValueChanged when the
// selection changed (always, when momentary).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TextAttributes.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"

namespace pf {

inline constexpr std::int64_t UISegmentedControlNoSegment = -1;

class UISegmentedControl : public UIControl {
    PF_CLASS(UISegmentedControl, UIControl)
public:
    explicit UISegmentedControl(std::vector<std::string> titles = {});

    std::size_t numberOfSegments() const { return segments_.size(); }
    std::int64_t selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(std::int64_t index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool on) { momentary_ = on; }

    void insertSegmentWithTitle(std::string title, std::size_t index, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<UIImage> image, std::size_t index, bool animated = false);
    void removeSegmentAtIndex(std::size_t index, bool animated = false);
    void removeAllSegments();
    void setTitle(std::string title, std::size_t segment);
    std::string titleForSegmentAtIndex(std::size_t segment) const;
    void setImage(std::shared_ptr<UIImage> image, std::size_t segment);
    std::shared_ptr<UIImage> imageForSegmentAtIndex(std::size_t segment) const;
    void setEnabled(bool enabled, std::size_t segment);
    bool isEnabledForSegmentAtIndex(std::size_t segment) const;
    void setTitleTextAttributes(TextAttributes attributes, UIControlState state) {
        attributes_[state] = std::move(attributes);
    }
    TextAttributes titleTextAttributesForState(UIControlState state) const;

    // The segment under a point in the control's coordinates.
    std::int64_t segmentAtPoint(CGPoint p) const;
    bool handleTap(const UITouch& touch) override;

    using UIControl::setEnabled;

protected:
    void inspect(Dict& node) const override;

private:
    // A person's choice of a segment (the event layer).
    bool userSelectSegment(std::int64_t index);

    struct Segment {
        std::string title;
        std::shared_ptr<UIImage> image;
        bool enabled = true;
    };
    std::vector<Segment> segments_;
    std::int64_t selected_ = UISegmentedControlNoSegment;
    bool momentary_ = false;
    std::map<UIControlState, TextAttributes> attributes_;
};

}  // namespace pf
