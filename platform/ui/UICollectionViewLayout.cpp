/*
 * Answers lookups from the frame map that prepareLayout fills: an unknown path gives CGRectZero,
 * and itemsInRect scans the whole map, returning matches in index path order.
 */
#include "platform/ui/UICollectionViewLayout.h"

namespace pf {

CGRect UICollectionViewLayout::frameForItemAtIndexPath(const NSIndexPath& ip) const {
    auto it = frames_.find(ip);
    return it == frames_.end() ? CGRectZero : it->second;
}

std::vector<std::pair<NSIndexPath, CGRect>> UICollectionViewLayout::itemsInRect(const CGRect& rect) const {
    std::vector<std::pair<NSIndexPath, CGRect>> out;
    for (const auto& [ip, f] : frames_)
        if (CGRectIntersectsRect(f, rect)) out.emplace_back(ip, f);
    return out;
}

}  // namespace pf
