/*
 * Builds the shared grid, fills its cells and opens the detail screen for a record. The grid
 * carries no data source or delegate, so its owner sets them. medicineGridCell relies on the
 * "Cell" registration made in makeMedicineGrid, so it needs a grid that came from there.
 */
#include "widgets/MedicineGrid.h"

#include "core/Look.h"
#include "core/NSArray+QVKarray.h"
#include "core/ScreenByName.h"
#include "widgets/QVKMedicineCollectionViewCell.h"

namespace qv {

std::shared_ptr<pf::UICollectionView> makeMedicineGrid(const pf::CGRect& frame) {
    auto layout = std::make_shared<pf::UICollectionViewFlowLayout>();
    // Two items and the gap fill the screen's width: at 375 points, (375 - 1) / 2 = 187 and 187 +
    // 1 + 187 = 375.
    pf::CGFloat side = (screenWidth() - 1) / 2;
    layout->itemSize = {side, side};
    layout->minimumLineSpacing = 1;
    layout->minimumInteritemSpacing = 1;
    layout->headerReferenceSize = {screenWidth(), 1};
    auto grid = std::make_shared<pf::UICollectionView>(frame, layout);
    grid->setBackgroundColor(grey(241));
    grid->registerClass<QVKMedicineCollectionViewCell>("Cell");
    return grid;
}

std::shared_ptr<pf::UICollectionViewCell> medicineGridCell(pf::UICollectionView& grid, const pf::NSIndexPath& ip,
                                                           const pf::Value& medicine) {
    auto cell = grid.dequeueReusableCellWithReuseIdentifier("Cell", ip);
    // setDataDict only adds views, so a reused cell must be emptied first or the old record would
    // show through.
    clearMedicineGridCell(*cell);
    if (auto m = std::dynamic_pointer_cast<QVKMedicineCollectionViewCell>(cell)) m->setDataDict(medicine);
    return cell;
}

void clearMedicineGridCell(pf::UICollectionViewCell& cell) {
    // Walks a copy, since removing a view changes the list.
    for (auto v : std::vector(cell.contentView()->subviews())) v->removeFromSuperview();
}

void openMedicine(const std::shared_ptr<pf::UINavigationController>& nav, const pf::Value& medicine) {
    pf::Value first = NSArray_QVKarray::objectAtAt(medicine["images"], 0);
    if (first["medicineId"].isNilOrNull()) return;
    pushScreenNamed(nav, "QVKMedicineInfoViewController",
                    {{"medicineId", pf::Value(first["medicineId"].integerValue())}}, true);
}

}  // namespace qv
