// A grid item's cell: a content view, background views, selection and
// highlight. The collection view gives it its reuse identifier.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

namespace pf {

// The content view is made in the constructor and has no setter, so layoutSubviews uses it
// unchecked; either background may be null.
class UICollectionViewCell : public UIView {
    PF_CLASS(UICollectionViewCell, UIView)
public:
    explicit UICollectionViewCell(const CGRect& frame = CGRectZero);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> v);
    const std::shared_ptr<UIView>& selectedBackgroundView() const { return selectedBackgroundView_; }
    // Stores the view without inserting it; setSelected(true) is what puts it in the hierarchy.
    void setSelectedBackgroundView(std::shared_ptr<UIView> v) { selectedBackgroundView_ = std::move(v); }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    // Keeps the flag and asks for no layout pass; a subclass overrides it to change its look.
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // Does nothing here, so selection and highlight survive it; a subclass clears its own content
    // by overriding.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;

protected:
    void inspect(Dict& node) const override;

private:
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_, backgroundView_, selectedBackgroundView_;
    bool selected_ = false, highlighted_ = false;
};

}  // namespace pf
