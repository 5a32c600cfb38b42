// The doctor's page "医生主页": the head with the follow button, the four
// services with their prices (and the free-clinic badge), the speciality,
// entries to the clinic times, the ratings and the articles with their
// counts, and the recent consultations, which load page by page. A service
// opens its consultation form with the doctor detail record. The page shows
// its navigation bar also when the screen that pushed it hides its own (the
// search, a hospital's doctors on mainNav); its back item hides it again
// for those (chageString "search").
//
// The detail, the ratings count, the articles count and the first page of
// consultations are asked at once; each answer is applied by itself.
// Following asks for sign-in first and shows the new state once the server
// accepted it. A load-more page carries its number as the request's object:
// the next page is asked only after one arrived, and a failed page is asked
// again.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "core/OneTap.h"
#include "platform/ui/UIKit.h"
#include "widgets/DoctorRowDelegates.h"

namespace qv {

class QVKDoctorInfomationController : public KeyedProperties<QVKDoctorInfomationController, pf::UIViewController>,
                                      public pf::UITableViewDataSource,
                                      public pf::UITableViewDelegate,
                                      public concernDelegate,
                                      public modelDeleagate,
                                      public AFOperationObjectDelegate {
    PF_CLASS(QVKDoctorInfomationController, pf::UIViewController)
public:
    enum Tag : long { kDetail = 1, kRatings, kArticles, kAsks, kMoreAsks, kFollow, kUnfollow };

    void setDocID(pf::Value id) { docID_ = std::move(id); }
    void setChageString(std::string s) { chageString_ = std::move(s); }
    void setRemainCount(long n) { remainCount_ = n; }
    // Set by name: docID, chageString, remainCount.
    static const PropertyTable<QVKDoctorInfomationController>& propertyTable();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The footer's load-more action.
    void loadMoreAsks();
    // The back button's action.
    void backAction();


    void concernButtonClick(pf::UITableViewCell& cell, const std::shared_ptr<pf::UIButton>& button) override;
    void concernButtonClick2(pf::UITableViewCell& cell, const std::shared_ptr<pf::UIButton>& button) override {}
    void modelClick(pf::UITableViewCell& cell, const std::shared_ptr<pf::UIButton>& button) override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override { return 5; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView& tableView,
                                                  const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void send(const std::string& url, long tag, const pf::Value& object = pf::Value());
    // The doctor's record, with the signed-in user's follow state.
    void loadDetail();
    std::shared_ptr<pf::UITableViewCell> entryRow(pf::UITableView& tableView, const pf::NSIndexPath& ip);
    void followAnswer(const pf::Value& answer, long tag);
    void moreAsksAnswer(const pf::Value& answer, bool ok, long page);

    pf::Value docID_;
    std::string chageString_;
    long remainCount_ = 0;
    pf::Value dataDictionary_;
    bool detailFailed_ = false;
    pf::Value assessDict_ = pf::Value::dict();
    pf::Value askArray_ = pf::Value::array();
    long pageNo_ = 2;
    bool moreInFlight_ = false;
    OneTap followTap_;  // the head row's 关注 / 已关注
    std::shared_ptr<pf::UITableView> doctorTableView_;
    std::shared_ptr<pf::AnimatedRefreshFooter> footer_;
};

}  // namespace qv
