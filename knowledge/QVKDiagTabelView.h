// "查疾病", the second step of self-diagnosis: the body parts found under
// the tap in a narrow left column and, on the right, the symptoms of the
// chosen part as the server lists them (a bare JSON array). A symptom opens
// its possible diseases. The request carries the sex of the figure that was
// tapped (2 the man, 1 the woman), so the list holds that sex's symptoms.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKDiagTabelView : public pf::UIViewController,
                         public pf::UITableViewDataSource,
                         public pf::UITableViewDelegate,
                         public AFOperationObjectDelegate {
    PF_CLASS(QVKDiagTabelView, pf::UIViewController)
public:
    // The figure's sex (2 the man, 1 the woman; 1 until set), set before
    // the records.
    void setSexType(int sex) { sexType_ = sex; }
    // The body-part records ({name, bid, term}); asks for the first one's
    // symptoms at once.
    void setMutableArr(const pf::Value& records);
    void getSymptomData();
    void dismissView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    pf::Value arrList_ = pf::Value::array();
    std::string bid_;
    std::int64_t rowOfTableView1_ = 0;
    int sexType_ = 1;
    pf::Value arrRes_;
    long symptomRequest_ = 0;  // the tag of the latest symptom request
    std::shared_ptr<pf::UITableView> leftTableView_;
    std::shared_ptr<pf::UITableView> rightTableView_;
};

}  // namespace qv
