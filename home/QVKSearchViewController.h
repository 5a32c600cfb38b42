// The global search: hot keywords and up to three recommended doctors
// before the first query; a query asks for doctors, diseases, medicines and
// articles at once and shows a summary row for each kind with hits (in the
// order the answers come) and the first page of doctors. A summary row
// opens the kind's list, a doctor row the doctor's page.
//
// Every query carries its generation as the requests' object: answers of
// an earlier query are dropped.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKSearchViewController : public pf::UIViewController,
                                public pf::UITableViewDataSource,
                                public pf::UITableViewDelegate,
                                public pf::UITextFieldDelegate,
                                public AFOperationObjectDelegate {
    PF_CLASS(QVKSearchViewController, pf::UIViewController)
public:
    enum Tag : long { kMedicines = 1, kDiseases = 11, kDoctors = 12, kArticles = 13, kRecommended = 111, kHot = 222 };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backAction();
    // The search key or a keyword: starts a query with the field's text.
    void search();


    bool textFieldShouldReturn(pf::UITextField& field) override;
    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void scrollViewWillBeginDragging(pf::UIScrollView& scrollView) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void buildTitleBar();
    void buildHotKeywords(const pf::Value& words);
    void send(const std::string& url, long tag, const pf::Value& object = pf::Value());
    void openDoctor(const pf::Value& doctor);

    pf::Value numArray_ = pf::Value::array(), dataArray_ = pf::Value::array(), chooseArray_ = pf::Value::array(),
              copyArr_ = pf::Value::array(), illArr_ = pf::Value::array(), articalArr_ = pf::Value::array();
    std::string docNo_, medicNo_, illNo_, articleNo_;
    long generation_ = 0;  // of the current query; 0 before the first
    std::shared_ptr<pf::UITextField> searchBar_;
    std::shared_ptr<pf::UIView> hotSearchView_;
    std::shared_ptr<pf::UITableView> recommendTable_, kindTableView_;
    std::shared_ptr<pf::UILabel> noneLabel_, phoneLabel_;
};

}  // namespace qv
