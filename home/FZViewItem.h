// A tile of the home grid: the icon button over the title, a delete badge
// shown in edit mode, and a long press that enters edit mode and drags the
// tile. What the tile does is its delegate's (the home screen).
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class FZViewItem;

class FZViewItemDelegate {
public:
    virtual ~FZViewItemDelegate() = default;
    virtual void ViewItemEnterEditingMode(FZViewItem& item) = 0;
    virtual void viewItemMovingWithItem(FZViewItem& item, pf::UIGestureRecognizer& gesture, pf::CGPoint point) = 0;
    virtual void viewItemDidMoved(FZViewItem& item, pf::CGPoint point, pf::UIGestureRecognizer& gesture) = 0;
    virtual void viewItemDeletedFromSuperView(FZViewItem& item) = 0;
    virtual void pushDetail(FZViewItem& item) = 0;
};

// Views of the grid that take the edit-mode messages.
class GridEditing {
public:
    virtual ~GridEditing() = default;
    virtual void enterEditingState() = 0;
    virtual void endEditingState() = 0;
};

class FZViewItem : public pf::UIView, public GridEditing {
    PF_CLASS(FZViewItem, pf::UIView)
public:
    FZViewItem(const pf::CGRect& frame, long index);
    static std::shared_ptr<FZViewItem> initWithFrame(const pf::CGRect& frame, long index);

    long index() const { return index_; }
    void setIndex(long i) { index_ = i; }
    const pf::Value& model() const { return model_; }
    void setModel(const pf::Value& record);
    std::weak_ptr<FZViewItemDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<FZViewItemDelegate> d) { delegate_ = std::move(d); }

    void enterEditingState() override { deleteButton_->setHidden(false); }
    void endEditingState() override { deleteButton_->setHidden(true); }
    // Asks the delegate to take the tile off the grid (nothing calls it:
    // tiles leave through the catalogue).
    void deleteAction();


private:
    void pressed(pf::UIGestureRecognizer& gesture);

    long index_;
    pf::Value model_;
    std::weak_ptr<FZViewItemDelegate> delegate_;
    std::shared_ptr<pf::UIButton> icon_, deleteButton_;
    std::shared_ptr<pf::UILabel> title_;
    std::shared_ptr<pf::UILongPressGestureRecognizer> press_;
    pf::CGPoint pressPoint_{0, 0};
};

}  // namespace qv
