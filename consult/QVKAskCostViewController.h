// "选择咨询费用": a half-height sheet listing a doctor's price options of any
// kind; a tapped option is reported through transValueBlock, the close
// button through closeBlock. The opener gives it the options, the current
// choice and the blocks, and places its view; the sheet never closes
// itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKAskCostViewController : public pf::UIViewController,
                                 public pf::UITableViewDataSource,
                                 public pf::UITableViewDelegate {
    PF_CLASS(QVKAskCostViewController, pf::UIViewController)
public:
    void setPriceArr(pf::Value v) { priceArr_ = std::move(v); }
    std::int64_t index() const { return index_; }
    void setIndex(std::int64_t i) { index_ = i; }
    std::function<void(std::int64_t)> transValueBlock;
    std::function<void()> closeBlock;
    void setValueForKey(const pf::Value& value, const std::string& key) override;

    void viewDidLoad() override;
    void cancelBtn();
    void loadData() {}
    const std::shared_ptr<pf::UITableView>& tableView() const { return tableView_; }

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override {
        return static_cast<std::int64_t>(priceArr_.count());
    }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 88; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    pf::Value priceArr_ = pf::Value::array();
    std::int64_t index_ = 0;
    std::shared_ptr<pf::UITableView> tableView_;
};

}  // namespace qv
