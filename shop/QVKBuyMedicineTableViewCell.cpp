/*
 * Lays out nine picture tiles in a fixed grid and fills them from a list of type records. createUI
 * pairs frame, type id and tile by one shared index, and setImageView searches the records for the
 * picture. A tap carries the same index to viewClick, which hands the stored tile to the delegate.
 * The grid is built once in the constructor and the records are not kept as a member, so a changed
 * list needs a new cell.
 */
#include "shop/QVKBuyMedicineTableViewCell.h"

#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/media/UIImageView+ImageDownload.h"

namespace qv {

using pf::Value;

QVKBuyMedicineTableViewCell::QVKBuyMedicineTableViewCell(const Value& types) {
    if (types.count() > 0) createUI(types);
}

void QVKBuyMedicineTableViewCell::createUI(const Value& types) {
    // At a width of 360 the halves are 180 wide and the thirds 120. The height does not depend on
    // the width: 202.5 + 67.5 = 270.
    pf::CGFloat W = screenWidth();
    // Each frame follows from the one before: the large tile, two halves to
    // its right, then two rows of thirds under it.
    const std::array<pf::CGRect, 9> frames{
        pf::CGRectMake(0, 0, W / 2, 135),
        pf::CGRectMake(W / 2, 0, W / 2, 67.5),
        pf::CGRectMake(W / 2, 67.5, W / 2, 67.5),
        pf::CGRectMake(0, 135, W / 3, 67.5),
        pf::CGRectMake(W / 3, 135, W / 3, 67.5),
        pf::CGRectMake(2 * W / 3, 135, W / 3, 67.5),
        pf::CGRectMake(0, 202.5, W / 3, 67.5),
        pf::CGRectMake(W / 3, 202.5, W / 3, 67.5),
        pf::CGRectMake(2 * W / 3, 202.5, W / 3, 67.5),
    };
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        auto tile = std::make_shared<pf::UIView>(frames[i]);
        tile->layer()->borderWidth = 0.5;
        tile->layer()->borderColor = pf::UIColor::colorWithRed(239.0 / 255, 239.0 / 255, 239.0 / 255, 1);
        tile->setUserInteractionEnabled(true);
        // The action names count from 1, view1Click: to view9Click:, while the captured i counts
        // from 0 as tiles_ does.
        tile->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
            nullptr, pf::format("view%dClick:", static_cast<int>(i + 1)), [this, i](const auto&) { viewClick(i); }));
        auto picture =
            std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, frames[i].size.width, frames[i].size.height));
        picture->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
        setImageView(picture, kTypeIds[i], types.count(), types);
        tile->addSubview(picture);
        tiles_[i] = tile;
        // Both branches give the tile the same background, tag and parent, so the tiles join the
        // content view in index order.
        if (i < 4) {
            tile->setBackgroundColor(pf::UIColor::whiteColor());
            tile->setTag(kTypeIds[i]);
            contentView()->addSubview(tile);
        } else {
            setcolor(tile, kTypeIds[i]);
        }
    }
}

void QVKBuyMedicineTableViewCell::setcolor(const std::shared_ptr<pf::UIView>& tile, int tag) {
    tile->setBackgroundColor(pf::UIColor::whiteColor());
    tile->setTag(tag);
    contentView()->addSubview(tile);
}

// A tile whose type has no record stays without any image: the placeholder is set along with a
// record's URL.
void QVKBuyMedicineTableViewCell::setImageView(const std::shared_ptr<pf::UIImageView>& imageView, int typeId,
                                               std::size_t count, const Value& types) {
    // Every matching record loads its picture in turn; the last one's stays.
    for (std::size_t i = 0; i < count && i < types.count(); ++i) {
        const Value& record = types[i];
        // Going through text lets a typeId sent as the number 5 or as the string "5" match the
        // same tile.
        if (Value(pf::format("%@", record["typeId"])).integerValue() != typeId) continue;
        std::string url = record["imgUrl"].isString() ? record["imgUrl"].stringValue() : std::string();
        pf::setImageWithURL(imageView, url, pf::UIImage::imageNamed("pic_placeholder"));
    }
}

// The delegate is held weakly; once it is gone a tap has no effect.
void QVKBuyMedicineTableViewCell::viewClick(std::size_t index) {
    if (auto d = QVKdelegate.lock()) d->view1Click(*this, tiles_[index]);
}

}  // namespace qv
