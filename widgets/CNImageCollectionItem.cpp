/*
 * Makes an image view whose tap calls a stored block with the index held at that moment, so
 * renumbering an item also redirects its tap.
 */
#include "widgets/CNImageCollectionItem.h"

#include "platform/ui/UITapGestureRecognizer.h"

namespace qv {

std::shared_ptr<CNImageCollectionItem> CNImageCollectionItem::itemWithFrame(const pf::CGRect& frame) {
    auto item = std::make_shared<CNImageCollectionItem>(frame);
    item->setUserInteractionEnabled(true);
    item->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
    // The item's recogniser holds the handler, so a strong capture would be a cycle.
    std::weak_ptr<CNImageCollectionItem> weak = item;
    item->addGestureRecognizer(
        std::make_shared<pf::UITapGestureRecognizer>(item, "tapAct:", [weak](const std::shared_ptr<pf::NSObject>&) {
            if (auto i = weak.lock()) i->tapAct();
        }));
    return item;
}

void CNImageCollectionItem::tapAct() {
    if (block_) block_(index_);
}

}  // namespace qv
