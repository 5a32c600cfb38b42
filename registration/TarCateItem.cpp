/*
 * Loads a visit's unpaid charge categories, then the items of each category one request at a time,
 * and shows one row per category. Each request's end appends a row and starts the next request, so
 * rows keep the order of the categories. The answers meet in arrList_, where a category carries
 * its last item under "subLevelDic" for the cell to read.
 */
#include "registration/TarCateItem.h"

#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalScreens.h"
#include "registration/SectionView.h"

namespace qv {

using pf::Value;

namespace {
constexpr const char* kLoading = "正在获取信息...";
}

QWZPayDetailTableViewCell::QWZPayDetailTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    pf::CGFloat W = screenWidth();
    typeLabel = cellLabel(*this, 15, 10, W - 30, 17);
    nameLabel = cellLabel(*this, 15, 40, W - 30);
    infoLabel = cellLabel(*this, 15, 66, W - 30, 13);
    // The last line is split into three equal columns: at a width of 320 each is 290 / 3, about
    // 96.7 points, starting at 15, 111.7 and 208.3.
    priceLabel = cellLabel(*this, 15, 92, (W - 30) / 3);
    amountLabel = cellLabel(*this, 15 + (W - 30) / 3, 92, (W - 30) / 3);
    totalPriceLabel = cellLabel(*this, 15 + 2 * (W - 30) / 3, 92, (W - 30) / 3);
    totalPriceLabel->setTextAlignment(pf::NSTextAlignment::Right);
    totalPriceLabel->setTextColor(RGB(255, 85, 151));
}

void TarCateItem::viewDidLoad() {
    setTitle("未缴费门诊大类信息");
    view()->setBackgroundColor(RGB(247, 247, 247));
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    myTable_ = std::make_shared<pf::UITableView>(view()->bounds());
    myTable_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    myTable_->setTableFooterView(std::make_shared<pf::UIView>());
    myTable_->setDataSource(self<TarCateItem>());
    myTable_->setDelegate(self<TarCateItem>());
    view()->addSubview(myTable_);
    // Both lists are emptied before the first request because the answers below only append to
    // them.
    arrList_ = Value::array();
    arrSection_.clear();
    getTarItemList();
}

void TarCateItem::getTarItemList() {
    // The visit's admId is the one parameter here, and it is sent again with each item request, so
    // the visit passed to the constructor must carry it.
    HospitalCall call =
        HospitalCall::ofRow(HospitalCatalogue::row("20602", "TarCateItem"), Value::dict({{"admId", dicOPA_["admId"]}}));
    call.label = "get_lisreport";
    call.status = kLoading;
    call.refused = HospitalCall::errorText("获取失败");
    call.unreadable = HospitalCall::errorText("获取失败");
    call.succeeded = [this](const HospitalAnswer&, const Value& categories) {
        // getTarOrdItem reads categories[index] at once, so it must not be entered with an empty
        // list; the table is drawn empty instead.
        if (categories.count() == 0) {
            myTable_->reloadData();
            return;
        }
        getTarOrdItem(categories, 0);
    };
    call.start(shared_from_this());
}

void TarCateItem::getTarOrdItem(const Value& categories, std::size_t index) {
    // Requires index < categories.count(); the caller above and the test in the end handler both
    // keep to this.
    Value category = categories[index];
    HospitalCall call =
        HospitalCall::ofRow(HospitalCatalogue::row("20603", "TarCateItem"),
                            Value::dict({{"admId", dicOPA_["admId"]}, {"cateItemId", category["cateItemId"]}}));
    call.label = "get_lisreport";
    call.status = kLoading;
    call.refused = HospitalCall::errorText("获取失败");
    call.unreadable = HospitalCall::errorText("获取失败");
    // The category keeps its last item.
    auto stored = std::make_shared<Value>();
    // The two handlers share `stored`: it stays a plain empty Value unless this one runs, which is
    // how the end handler tells success from failure.
    call.succeeded = [stored, category](const HospitalAnswer&, const Value& items) {
        *stored = category;
        // The table shows one item per category: of three items, items[2] is kept. With none, the
        // category is stored without "subLevelDic".
        if (items.count() > 0) stored->setObject(items[items.count() - 1], "subLevelDic");
    };
    call.ended = [this, categories, index, category, stored] {
        // A category whose items could not be had still gets its row, from the category alone, so
        // one failure neither drops a row nor stops the chain.
        arrList_.addObject(stored->isDict() ? *stored : category);
        auto header = std::make_shared<SectionView>();
        header->isOpen = false;
        header->section = static_cast<std::int64_t>(index);
        header->view()->setFrame(pf::CGRectMake(0, 0, screenWidth(), 44));
        // Pushed together with the row above, so the header at a position belongs to the category
        // at the same position.
        arrSection_.push_back(header);
        // With three categories, the ends of 0 and 1 start requests 1 and 2, and the end of 2
        // draws the table. The list is captured by value because each handler runs after this
        // method has returned.
        if (index + 1 < categories.count()) getTarOrdItem(categories, index + 1);
        else myTable_->reloadData();
    };
    call.start(shared_from_this());
}

std::int64_t TarCateItem::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    // One row per category, not per item; the section is ignored.
    return static_cast<std::int64_t>(arrList_.count());
}

pf::CGFloat TarCateItem::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) { return 149; }

std::shared_ptr<pf::UITableViewCell> TarCateItem::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                 const pf::NSIndexPath& ip) {
    auto cell =
        std::dynamic_pointer_cast<QWZPayDetailTableViewCell>(tableView.dequeueReusableCellWithIdentifier("cellId"));
    if (!cell) {
        cell = std::make_shared<QWZPayDetailTableViewCell>("cellId");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    }
    Value c = arrList_[static_cast<std::size_t>(ip.row)];
    // The name, unit price, quantity and item total come from this last item, while the type and
    // the sum line come from the category itself.
    Value item = c["subLevelDic"];
    cell->typeLabel->setText(textOrEmpty(c["cateItemDesc"]));
    cell->nameLabel->setText(textOrEmpty(item["arcDesc"]));
    // The order items carry no note: the line tells the category's amount.
    cell->infoLabel->setText(pf::format("合计：%@元", c["cateAmt"]));
    cell->priceLabel->setText(pf::format("单价：%@", textOrEmpty(item["ordPrice"])));
    cell->amountLabel->setText(pf::format("数量：%@", textOrEmpty(item["ordQty"])));
    cell->totalPriceLabel->setText(pf::format("￥%@", textOrEmpty(item["ordAmt"])));
    return cell;
}

}  // namespace qv
