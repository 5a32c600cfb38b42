// "我的处方": the card's prescriptions (20501), of all dates when the screen
// loads, then of a picked range (a search empties the list first). An empty
// list says "信息获取失败" when no readable answer came, "没有查询到数据" once
// the hospital answered. A row opens the prescription's drug lines.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"
#include "registration/HospitalRecordScreens.h"

namespace qv {

class RecipeViewController : public pf::UIViewController,
                             public pf::UITableViewDataSource,
                             public pf::UITableViewDelegate {
    PF_CLASS(RecipeViewController, pf::UIViewController)
public:
    static constexpr pf::CGFloat kRowHeight = 90;

    static std::string rowMarkup(const pf::Value& row);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getRecipeList(const std::string& start, const std::string& end);
    void queryClicked();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    pf::Value recipeList_ = pf::Value::array();
    std::unique_ptr<DateSearchBar> bar_;
    std::shared_ptr<pf::UITableView> recipeTableView_;
    std::shared_ptr<pf::UILabel> emptyLabel_;
};

}  // namespace qv
