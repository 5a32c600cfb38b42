// The shop home's grid of nine medicine type tiles: a large tile on the
// left, two half tiles beside it and two rows of three below, each tagged
// with its type id and showing the picture of the last type record of that
// id. Taps go to the delegate with the tile, told apart by its tag.
#pragma once

#include <array>
#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKBuyMedicineTableViewCell;

class QVKBuyCellDelegate {
public:
    virtual ~QVKBuyCellDelegate() = default;
    virtual void view1Click(QVKBuyMedicineTableViewCell& cell, const std::shared_ptr<pf::UIView>& view) {}
};

class QVKBuyMedicineTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKBuyMedicineTableViewCell, pf::UITableViewCell)
public:
    // The tiles' type ids, from the large tile to the last small one.
    static constexpr std::array<int, 9> kTypeIds{5, 4, 7, 1, 2, 3, 6, 8, 0};

    // Builds the grid when the list holds a type record; otherwise the cell stays empty.
    explicit QVKBuyMedicineTableViewCell(const pf::Value& types);

    std::weak_ptr<QVKBuyCellDelegate> QVKdelegate;

private:
    void createUI(const pf::Value& types);
    void setcolor(const std::shared_ptr<pf::UIView>& tile, int tag);
    static void setImageView(const std::shared_ptr<pf::UIImageView>& imageView, int typeId, std::size_t count,
                             const pf::Value& types);
    void viewClick(std::size_t index);

    std::array<std::shared_ptr<pf::UIView>, 9> tiles_;
};

}  // namespace qv
