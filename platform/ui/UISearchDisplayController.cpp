/*
 * Drives a results table from actions added to the bar's field and cancel button. Beginning to
 * edit only activates the display; the table is placed, shown and reloaded once there is text.
 * Leaving the active state undoes all of it in setActive, whichever way it was reached.
 */
#include "platform/ui/UISearchDisplayController.h"

namespace pf {

UISearchDisplayController::UISearchDisplayController(std::shared_ptr<UISearchBar> searchBar,
                                                     const std::shared_ptr<UIViewController>& contentsController)
    : bar_(std::move(searchBar)), contents_(contentsController) {
    results_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    results_->setAccessibilityIdentifier("searchResultsTableView");
    results_->setBackgroundColor(UIColor::whiteColor());
    results_->setHidden(true);
    // The bar may outlive the display: its actions check that the display
    // is still there.
    std::weak_ptr<bool> alive = alive_;
    // The actions hold the display by a bare pointer and must test the token before using it. They
    // capture it weakly, since a strong copy would keep it from ever expiring.
    auto field = bar_->searchField();
    field->addTarget(
        nullptr, "searchDisplayBegin:",
        [this, alive](const auto&) {
            if (!alive.expired()) setActive(true);
        },
        UIControlEventEditingDidBegin);
    field->addTarget(
        nullptr, "searchDisplayTextChanged:",
        [this, alive](const auto&) {
            if (!alive.expired()) textChanged(bar_->text());
        },
        UIControlEventEditingChanged);
    bar_->cancelButton()->addTarget(
        nullptr, "searchDisplayCancel:",
        [this, alive](const auto&) {
            if (!alive.expired()) setActive(false);
        },
        UIControlEventTouchUpInside);
}

// The contents' view may still hold the table as a subview, so it is taken out explicitly.
UISearchDisplayController::~UISearchDisplayController() { results_->removeFromSuperview(); }

void UISearchDisplayController::setActive(bool active, bool animated) {
    if (active == active_) return;
    active_ = active;
    bar_->setShowsCancelButton(active, animated);
    if (active) return;
    bar_->setText("");
    bar_->resignFirstResponder();
    results_->setHidden(true);
}

void UISearchDisplayController::placeResults() {
    auto contents = contents_.lock();
    if (!contents) return;
    UIView* view = contents->view().get();
    // The table joins the contents' view at the first search; later it is only raised above views
    // added since.
    if (results_->superview().get() != view) view->addSubview(results_);
    else view->bringSubviewToFront(results_);
    CGRect bar = bar_->convertRectToView(bar_->bounds(), view);
    // A bar at y = 64 and 44 high puts the top at 108, leaving 460 points of a view 568 high. A
    // bar scrolled off above the view counts as top 0.
    CGFloat top = std::max<CGFloat>(0, bar.origin.y + bar.size.height);
    CGSize size = view->bounds().size;
    results_->setFrame(CGRectMake(0, top, size.width, std::max<CGFloat>(0, size.height - top)));
}

void UISearchDisplayController::textChanged(const std::string& text) {
    // Text can change without an editing-begin event having made the display active.
    if (!active_) setActive(true);
    if (text.empty()) {
        results_->setHidden(true);
        return;
    }
    // Placing is repeated at each change, so the table follows a bar that has moved.
    placeResults();
    results_->setHidden(false);
    results_->reloadData();
}

}  // namespace pf
