// The three screens that hang off the doctor page: the introduction
// "医生简介" (summary row, "擅长" and "简介"), the articles "医生文章" (ten a
// page; the first article of a page that is already listed ends the list)
// and the clinic times "门诊时间" (the doctor row, then the clinic times
// under a header of their years).
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

// Shows a doctor's introduction from a record handed in by the screen before it. The table asks
// for cells and heights, and both are drawn from dicItem_ on demand.
class QVKGoodDieaseCtrl : public KeyedProperties<QVKGoodDieaseCtrl, pf::UIViewController>,
                          public pf::UITableViewDataSource,
                          public pf::UITableViewDelegate {
    PF_CLASS(QVKGoodDieaseCtrl, pf::UIViewController)
public:
    // Only stores the record and does not reload the table, so it has to be called before the rows
    // are drawn.
    void setCurItemDic(pf::Value record) { dicItem_ = std::move(record); }
    // Set by name: curItemDic.
    static const PropertyTable<QVKGoodDieaseCtrl>& propertyTable();
    void viewDidLoad() override;

    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override { return 1; }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 10; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 0.1; }

private:
    // Makes a new cell on each call, once for display and again when the table asks for the row's
    // height.
    std::shared_ptr<pf::UITableViewCell> speciality();
    // The summary row gets the whole record; the two texts are read from its "doctor" entry.
    pf::Value dicItem_;
    std::shared_ptr<pf::UITableView> myTableView_;
};

// Lists a doctor's articles and opens the one that is tapped. viewDidLoad asks for page 1, the
// table's refresh footer calls loadMore for the next, and afOperationAndObject merges the answers
// into dataArr_, from which the rows are drawn.
class QVKDocTextViewController : public KeyedProperties<QVKDocTextViewController, pf::UIViewController>,
                                 public pf::UITableViewDataSource,
                                 public pf::UITableViewDelegate,
                                 public AFOperationObjectDelegate {
    PF_CLASS(QVKDocTextViewController, pf::UIViewController)
public:
    void setDoctorID(pf::Value id) { doctorID_ = std::move(id); }
    // Set by name: doctorID.
    static const PropertyTable<QVKDocTextViewController>& propertyTable();
    void viewDidLoad() override;
    // Does nothing while an earlier call still waits for its answer.
    void loadMore();


    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 70; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    // Sent with a request and returned with its answer, to tell a first page from a further one.
    enum Tag : long { kArticles = 1, kMoreArticles = 2 };
    void request(long tag, long page);
    pf::Value doctorID_;
    // An array from the start, so counting and adding work before an answer has come.
    pf::Value dataArr_ = pf::Value::array();
    // The last page taken into the list; loadMore asks for the one after it.
    long pageNo_ = 1;
    // 0 while no repeated article was met, 11 from then on; only viewDidLoad sets it back.
    int logo_ = 0;
    bool moreInFlight_ = false;
    std::shared_ptr<pf::UITableView> myTableView_;
};

// Shows a doctor and the clinic times. The two values set by name serve different parts: dataDict_
// fills the doctor row and docID_ names the doctor in the request, so both have to be set before
// the screen loads.
class QVKDocTimeViewController : public KeyedProperties<QVKDocTimeViewController, pf::UIViewController>,
                                 public pf::UITableViewDataSource,
                                 public pf::UITableViewDelegate,
                                 public AFOperationObjectDelegate {
    PF_CLASS(QVKDocTimeViewController, pf::UIViewController)
public:
    void setDataDict(pf::Value record) { dataDict_ = std::move(record); }
    void setDocID(pf::Value id) { docID_ = std::move(id); }
    // Set by name: dataDict, docID.
    static const PropertyTable<QVKDocTimeViewController>& propertyTable();
    void viewDidLoad() override;

    // "    2016-2017-2017": the years of the clinic times after the first
    // one's that differ from it.
    static std::string yearsHeader(const pf::Value& times);

    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    // The doctor row is 70 high, a clinic time 38.
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override {
        return ip.section == 0 ? 70 : 38;
    }
    // Section 0 has neither height nor view for a header; the 34 is also the height of the label
    // with the years.
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) override {
        return section == 0 ? 0 : 34;
    }
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    enum Tag : long { kDetail = 1 };
    pf::Value dataDict_, docID_;
    // Stays empty until an accepted answer brings an array under "yuyue".
    pf::Value dataArr_ = pf::Value::array();
    // Null until the first answer, which is why the handler tests it before removing it.
    std::shared_ptr<pf::UITableView> myTableView_;
};

}  // namespace qv
