// How a grid places its items: prepared from the data source's counts and
// the delegate's sizes after each load, it answers the content size, each
// item's frame and the items in a rectangle.
#pragma once

#include <map>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/NSIndexPath.h"

namespace pf {

class UICollectionView;

class UICollectionViewLayout : public NSObject {
    PF_CLASS(UICollectionViewLayout, NSObject)
public:
    virtual void prepareLayout(UICollectionView& collectionView) = 0;
    CGSize collectionViewContentSize() const { return contentSize_; }
    CGRect frameForItemAtIndexPath(const NSIndexPath& ip) const;
    std::vector<std::pair<NSIndexPath, CGRect>> itemsInRect(const CGRect& rect) const;
    std::size_t itemCount() const { return frames_.size(); }

protected:
    CGSize contentSize_;
    std::map<NSIndexPath, CGRect> frames_;
};

}  // namespace pf
