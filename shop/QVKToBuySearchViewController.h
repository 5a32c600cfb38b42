// The shop's search page, shown as a pop-up over the shop home: a search
// bar, eight hot words and the recent searches (user-defaults key
// "recentArr": newest first, at most eight, no repeats). Whatever word is
// picked goes to the word handler first and is then recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKToBuySearchViewController : public pf::UIViewController,
                                     public pf::UITableViewDataSource,
                                     public pf::UITableViewDelegate,
                                     public pf::UISearchBarDelegate {
    PF_CLASS(QVKToBuySearchViewController, pf::UIViewController)
public:
    static constexpr const char* kRecentKey = "recentArr";
    static const std::vector<std::string>& hotWords();

    void setTransBlock(std::function<void(const std::string&)> block) { transBlock_ = std::move(block); }
    void viewDidLoad() override;

    // Hands the word to the handler, then records it as the newest search.
    void buildRecentArr(const std::string& word);
    // "清空": forgets every recent search.
    void deleButton();

    const std::shared_ptr<pf::UITableView>& tableView() const { return table_; }

    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) override {
        return section == 1 ? 10 : 0;
    }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0; }
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView&, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    bool searchBarShouldBeginEditing(pf::UISearchBar&) override { return true; }
    void searchBarSearchButtonClicked(pf::UISearchBar& bar) override { buildRecentArr(bar.text()); }

private:
    std::shared_ptr<pf::UITableViewCell> hotWordCell();
    std::shared_ptr<pf::UITableViewCell> recentHeadingCell();
    void readRecent();

    std::function<void(const std::string&)> transBlock_;
    std::shared_ptr<pf::UITableView> table_;
    std::shared_ptr<pf::UISearchBar> searchbar_;
    pf::Value recentSearchArr_ = pf::Value::array();
    float width_ = 0, height_ = 0;
};

}  // namespace qv
