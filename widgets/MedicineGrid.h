// The two-column medicine grid of the search's medicine list and the shop's
// catalogue: square items of half the screen less a point, a point apart,
// on grey 241, each a QVKMedicineCollectionViewCell ("Cell") that builds its
// views anew for every record; and the opening of a medicine from a record.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

std::shared_ptr<pf::UICollectionView> makeMedicineGrid(const pf::CGRect& frame);
// The item's cell, its old views dropped, showing the medicine.
std::shared_ptr<pf::UICollectionViewCell> medicineGridCell(pf::UICollectionView& grid, const pf::NSIndexPath& ip,
                                                           const pf::Value& medicine);
// Drops the views of a cell that left the screen.
void clearMedicineGridCell(pf::UICollectionViewCell& cell);
// Pushes the medicine's detail by the id of its first picture record; a
// medicine without one has no id and opens nothing.
void openMedicine(const std::shared_ptr<pf::UINavigationController>& nav, const pf::Value& medicine);

}  // namespace qv
