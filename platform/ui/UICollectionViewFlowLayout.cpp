/*
 * Turns item sizes into frames in one pass over the sections, then sets the content size. Items
 * gather in a pending line; when the next one does not fit, flush places the line and moves pos
 * past it. The results land in the base class's members, so its queries describe the layout as of
 * the last prepareLayout. Small lambdas swap the axes, letting one loop serve both scroll
 * directions.
 */
#include "platform/ui/UICollectionViewFlowLayout.h"

#include <algorithm>

#include "platform/ui/UICollectionView.h"

namespace pf {

void UICollectionViewFlowLayout::prepareLayout(UICollectionView& cv) {
    frames_.clear();
    // With a flow layout delegate the metrics come from its methods; the layout's own properties
    // are read here only without one.
    auto d = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(cv.collectionDelegate().lock());
    bool vertical = scrollDirection == UICollectionViewScrollDirection::Vertical;
    CGSize bounds = cv.bounds().size;
    // Work in (along the lines, across the lines): along is x when vertical.
    auto along = [&](CGSize s) { return vertical ? s.width : s.height; };
    auto across = [&](CGSize s) { return vertical ? s.height : s.width; };
    auto rect = [&](CGFloat a, CGFloat c, CGSize s) {
        return vertical ? CGRectMake(a, c, s.width, s.height) : CGRectMake(c, a, s.width, s.height);
    };
    CGFloat extent = along(bounds);
    CGFloat pos = 0;  // across the lines
    std::int64_t sections = cv.numberOfSections();
    for (std::int64_t s = 0; s < sections; ++s) {
        UIEdgeInsets in = d ? d->collectionViewLayoutInsetForSectionAtIndex(cv, *this, s) : sectionInset;
        CGFloat line =
            d ? d->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(cv, *this, s) : minimumLineSpacing;
        CGFloat inter =
            d ? d->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(cv, *this, s) : minimumInteritemSpacing;
        CGSize header = d ? d->collectionViewLayoutReferenceSizeForHeaderInSection(cv, *this, s) : headerReferenceSize;
        CGSize footer = d ? d->collectionViewLayoutReferenceSizeForFooterInSection(cv, *this, s) : footerReferenceSize;
        CGFloat startInset = vertical ? in.left : in.top, endInset = vertical ? in.right : in.bottom;
        CGFloat before = vertical ? in.top : in.left, after = vertical ? in.bottom : in.right;
        CGFloat room = std::max<CGFloat>(0, extent - startInset - endInset);
        pos += across(header) + before;

        std::int64_t count = cv.numberOfItemsInSection(s);
        std::vector<std::pair<std::int64_t, CGSize>> current;
        CGFloat used = 0;
        auto flush = [&](bool last) {
            if (current.empty()) return;
            CGFloat sum = 0, thickness = 0;
            for (auto& [i, sz] : current) sum += along(sz), thickness = std::max(thickness, across(sz));
            std::size_t n = current.size();
            // Room 320, no inset, items 90 wide, spacing 10: three fit (290), and the gap grows to
            // (320 - 270) / 2 = 25, so they start at 0, 115 and 230. The n > 1 test avoids
            // dividing by zero.
            CGFloat gap = (!last && n > 1) ? std::max(inter, (room - sum) / static_cast<CGFloat>(n - 1)) : inter;
            CGFloat a = startInset;
            for (auto& [i, sz] : current) {
                frames_[{s, i}] = rect(a, pos + (thickness - across(sz)) / 2, sz);
                a += along(sz) + gap;
            }
            pos += thickness;
            current.clear();
            used = 0;
        };
        for (std::int64_t i = 0; i < count; ++i) {
            CGSize sz = d ? d->collectionViewLayoutSizeForItemAtIndexPath(cv, *this, {s, i}) : itemSize;
            CGFloat need = along(sz) + (current.empty() ? 0 : inter);
            // An item larger than the room still gets a line of its own, as an empty line accepts
            // whatever comes first. The tiny tolerance keeps rounding from wrapping an exact fit.
            if (!current.empty() && used + need > room + 1e-9) {
                flush(false);
                // Added only on a wrap, so no spacing trails the section's last line.
                pos += line;
                need = along(sz);
            }
            current.emplace_back(i, sz);
            used += need;
        }
        flush(true);
        pos += after + across(footer);
    }
    contentSize_ = vertical ? CGSize{bounds.width, pos} : CGSize{pos, bounds.height};
}

}  // namespace pf
