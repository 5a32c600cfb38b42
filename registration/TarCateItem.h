// "未缴费门诊大类信息": the unpaid charge categories of one visit (20602) and,
// for each in turn, its order items (20603, the category keeping the last
// one). The table is drawn once, after the last category's request, and
// the overlay goes then whatever the categories held.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class SectionView;

class QWZPayDetailTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QWZPayDetailTableViewCell, pf::UITableViewCell)
public:
    explicit QWZPayDetailTableViewCell(const std::string& reuseIdentifier);
    std::shared_ptr<pf::UILabel> typeLabel, nameLabel, infoLabel, amountLabel, priceLabel, totalPriceLabel;
};

class TarCateItem : public pf::UIViewController, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
    PF_CLASS(TarCateItem, pf::UIViewController)
public:
    TarCateItem() = default;
    // initWithOPADic:
    explicit TarCateItem(const pf::Value& visit) : dicOPA_(visit) {}

    void viewDidLoad() override;
    void getTarItemList();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    // 20603 of category `index`, then the next; after the last, the table.
    void getTarOrdItem(const pf::Value& categories, std::size_t index);

    pf::Value dicOPA_, arrList_ = pf::Value::array();
    std::vector<std::shared_ptr<SectionView>> arrSection_;
    std::shared_ptr<pf::UITableView> myTable_;
};

}  // namespace qv
