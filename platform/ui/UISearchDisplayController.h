// The search display: a search bar's results shown in a table of their own
// over the contents controller's view. It follows the bar's field and
// cancel button itself (their actions run after the bar's own, which tell
// the bar's delegate), so the bar keeps its delegate. Editing the bar makes the display
// active (the bar shows its cancel button); while the bar holds text the
// results table lies over the contents from the bar's bottom edge down and
// is reloaded at every change of the text (after the bar's delegate has
// heard the change, so it shows the delegate's new results); with no text
// it is hidden. Cancel empties the bar, hides the table and ends the
// display.
//
// The results table asks the results data source and delegate, which are
// usually the contents controller, serving its own table as well and
// telling the two apart by the table it is asked about.
#pragma once

#include <memory>

#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

namespace pf {

class UISearchDisplayController : public NSObject {
    PF_CLASS(UISearchDisplayController, NSObject)
public:
    UISearchDisplayController(std::shared_ptr<UISearchBar> searchBar,
                              const std::shared_ptr<UIViewController>& contentsController);
    ~UISearchDisplayController() override;

    const std::shared_ptr<UISearchBar>& searchBar() const { return bar_; }
    std::shared_ptr<UIViewController> searchContentsController() const { return contents_.lock(); }
    const std::shared_ptr<UITableView>& searchResultsTableView() const { return results_; }
    void setSearchResultsDataSource(std::weak_ptr<UITableViewDataSource> d) { results_->setDataSource(std::move(d)); }
    void setSearchResultsDelegate(std::weak_ptr<UITableViewDelegate> d) { results_->setDelegate(std::move(d)); }

    bool isActive() const { return active_; }
    void setActive(bool active, bool animated = false);

private:
    void textChanged(const std::string& text);
    void placeResults();

    std::shared_ptr<UISearchBar> bar_;
    std::weak_ptr<UIViewController> contents_;
    std::shared_ptr<UITableView> results_;
    bool active_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pf
