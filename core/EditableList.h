// The pieces of a list whose entries are added, edited and deleted on other
// screens (the family members, the delivery addresses): the table below the
// navigation bar, its "+ 添加…" head and the "编辑" / "删除" buttons of a row.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/TargetAction.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

namespace qv {

// The whole-width head of the list: one button, 58.5 points high, with the
// title ("+ 添加成员") in 14 points, RGB(61, 136, 183), that runs the action.
std::shared_ptr<pf::UIView> addEntryHead(const std::string& title, pf::TargetAction action);

// The list's table: the screen's width and its height less the navigation
// bar's 64 points, the controller as delegate and data source, the head on
// top; added to the controller's view.
template <class Controller>
std::shared_ptr<pf::UITableView> addEntryTable(const std::shared_ptr<Controller>& controller,
                                               std::shared_ptr<pf::UIView> head);

// A row's "编辑" or "删除": 44 × 30 at (x, y), the 15-point icon and the word
// in 12 points beside it; the button carries the row's index path.
std::shared_ptr<pf::UIButton> entryRowButton(const std::string& word, const std::string& image, pf::CGFloat x,
                                             pf::CGFloat y, const pf::NSIndexPath& indexPath);

// The entry of the row a button sits in (one entry a section); nil without
// a button or an index path.
pf::Value entryOfRowButton(const pf::Value& entries, const std::shared_ptr<pf::UIButton>& button);

// Implementation.

std::shared_ptr<pf::UITableView> entryTableBelowBar();

template <class Controller>
std::shared_ptr<pf::UITableView> addEntryTable(const std::shared_ptr<Controller>& controller,
                                               std::shared_ptr<pf::UIView> head) {
    auto table = entryTableBelowBar();
    table->setDelegate(controller);
    table->setDataSource(controller);
    table->setTableHeaderView(std::move(head));
    controller->view()->addSubview(table);
    return table;
}

}  // namespace qv
