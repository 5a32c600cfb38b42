// The consultation records "咨询记录": the signed-in user's consultations in
// four kinds (picture and text with free clinics and quick questions, phone,
// video, appointment requests), each row leading to the screen that
// continues it, with the row's delete, pay, rate and refund buttons. Every
// appearance clears the four lists and loads their first pages; pages are
// merged by id.
//
// A kind whose first page gives no list (core/ListAnswer.h: no answer,
// garbage, a refusal, a success without its rows) shows the note that its
// list could not be read in the list's place, and a tap on it reads it again.
//
// Where it differs from the phone: a kind's page counter moves on only when
// its page arrived (the page travels with the request), so a failed
// load-more asks for the same page again and keeps the rows read; a failed
// answer also ends the load-more footer.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "core/OneTap.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/kit/RefreshFooter.h"
#include "platform/ui/kit/RefreshHeader.h"

namespace qv {

class QVKMyAskRecordCOntrollerViewController
    : public KeyedProperties<QVKMyAskRecordCOntrollerViewController, pf::UIViewController>,
      public pf::UITableViewDataSource,
      public pf::UITableViewDelegate,
      public AFOperationObjectDelegate {
    PF_CLASS(QVKMyAskRecordCOntrollerViewController, pf::UIViewController)
public:
    enum Tag : long { kPhoto = 1, kPhone = 2, kVideo = 3, kYuyue = 4, kDelete = 10 };
    static const PropertyTable<QVKMyAskRecordCOntrollerViewController>& propertyTable();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The type code of kinds 1 to 3: "1,6", "2", "3".
    static std::string typeCode(long kind);
    void loadRecordDataWithCode(const std::string& code);
    void loadYuYueRecord();
    void chooseKind(long kind);
    void doClickBackAction();
    void refresh();
    void loadMore();
    // What a row's button asks for.
    void rowAction(const pf::Value& record, long action);

    long kind() const { return kind_; }
    const pf::Value& list(long kind) const { return lists_[kind - 1]; }
    long pageCounter(long kind) const { return counters_[kind - 1]; }
    // The kind's list could not be read: its note stands in its place.
    bool unread(long kind) const { return unread_[kind - 1]; }

    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override { return 1; }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 10; }
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

    // The row height of a record of the kind.
    static pf::CGFloat rowHeight(long kind, const pf::Value& record);

private:
    void sendPage(long kind, long page, bool overlay);
    void resetKind(long kind);
    void loadFirstPage(long kind);
    // The chosen kind's rows, or its note when its list could not be read.
    void showKind();

    long kind_ = 1;
    pf::Value lists_[4] = {pf::Value::array(), pf::Value::array(), pf::Value::array(), pf::Value::array()};
    long counters_[4] = {2, 2, 2, 1};
    bool unread_[4] = {false, false, false, false};
    std::shared_ptr<pf::UILabel> unreadableNote_;
    std::shared_ptr<pf::UITableView> recordTableView_;
    OneTap deleteTap_;  // the rows' delete, made anew with their rows
    std::shared_ptr<pf::UIView> blueLine_;
    std::shared_ptr<pf::UIButton> kindButtons_[4];
    std::shared_ptr<pf::RefreshHeader> header_;
    std::shared_ptr<pf::RefreshFooter> footer_;
};

}  // namespace qv
