// The flow layout: items in lines (rows when scrolling vertically, columns
// when horizontally), each line as full as the width allows with at least
// the inter-item spacing; full lines spread their items over the width,
// the last line of a section keeps the minimum spacing. Items are centred
// across their line; lines are the line spacing apart; sections are
// inset, with optional header and footer room.
#pragma once

#include "platform/ui/UICollectionViewLayout.h"

namespace pf {

enum class UICollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

class UICollectionViewFlowLayout : public UICollectionViewLayout {
    PF_CLASS(UICollectionViewFlowLayout, UICollectionViewLayout)
public:
    CGSize itemSize{50, 50};
    CGFloat minimumLineSpacing = 10;
    CGFloat minimumInteritemSpacing = 10;
    UIEdgeInsets sectionInset;
    UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::Vertical;
    CGSize headerReferenceSize, footerReferenceSize;

    void prepareLayout(UICollectionView& collectionView) override;
};

}  // namespace pf
