// Rating a consultation "评价": stars on "服务评价", impression labels that
// follow the stars, a comment, and "提交评价"; a rated order shows its stored
// rating read-only. "联系客服" calls the customer-service line (the setting
// service.phone).
//
// Where it differs from the phone: positions are checked before use; a
// selected label without a record is left out of labelIds; without an
// option for the chosen stars nothing is sent and the overlay shows
// "加载数据失败"; a stored score outside 1 to 5 shows no stars. A rating whose
// answer was lost (said as not known) or refused (the server's words, such as
// "该订单已评价") reads the rating again: a rated order shows it read-only.
#pragma once

#include <memory>
#include <string>

#include "consult/records/QVKStarView.h"
#include "consult/records/QVKTagView.h"
#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKEvaluateViewController : public KeyedProperties<QVKEvaluateViewController, pf::UIViewController>,
                                  public pf::UITableViewDataSource,
                                  public pf::UITableViewDelegate,
                                  public pf::UITextViewDelegate,
                                  public AFOperationObjectDelegate {
    PF_CLASS(QVKEvaluateViewController, pf::UIViewController)
public:
    enum Tag : long { kLoad = 1, kSave = 2 };
    // Set by name: dataDic.
    static const PropertyTable<QVKEvaluateViewController>& propertyTable();
    void setDataDic(pf::Value v) { dataDic_ = std::move(v); }
    const pf::Value& dataDic() const { return dataDic_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getOrderEvaluation();
    void commitAction();
    void rightNavItemAction();
    void doClickBackAction();
    // The label switch of the star row.
    void switchLabels(const std::string& level);


    std::int64_t numberOfSectionsInTableView(pf::UITableView&) override { return 3; }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override { return 1; }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return 0; }
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView&, std::int64_t) override { return 10; }
    bool textViewShouldBeginEditing(pf::UITextView& textView) override;
    bool textViewShouldEndEditing(pf::UITextView& textView) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    void buildCells();
    void showStoredRating();

    pf::Value dataDic_;
    pf::Value evaluDic_ = pf::Value::dict();
    pf::Value currentDescArr_ = pf::Value::array();
    bool starsChosen_ = false;  // the user has touched the stars
    std::shared_ptr<pf::UITableView> tableView_;
    std::shared_ptr<pf::UITableViewCell> cells_[3];
    std::shared_ptr<QVKStarView> starView_;
    std::shared_ptr<QVKTagView> tagView_;
    std::shared_ptr<pf::UITextView> textView_;
    std::shared_ptr<pf::UILabel> placeHoldLabel_;
    std::shared_ptr<pf::UIButton> commitButton_;
};

}  // namespace qv
