// "文章详情" as a table: the article's title and date as the header, and one
// row with its picture and its text in the rich-text label. A health article
// (no doctor) is asked for by its id, a doctor's article by the doctor's and
// the article's ids with the user's id. The news list, the search results
// and the message centre open it.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKEINformationDetailCtrl : public KeyedProperties<QVKEINformationDetailCtrl, pf::UIViewController>,
                                  public pf::UITableViewDataSource,
                                  public pf::UITableViewDelegate,
                                  public AFOperationObjectDelegate {
    PF_CLASS(QVKEINformationDetailCtrl, pf::UIViewController)
public:
    static constexpr long kTitleTag = 10001, kDateTag = 10002, kTextTag = 10003, kPictureTag = 101;

    // Set by name: articleId, doctorId, lastView.
    static const PropertyTable<QVKEINformationDetailCtrl>& propertyTable();
    void setArticleId(pf::Value id) { articleId_ = std::move(id); }
    void setDoctorId(pf::Value id) { doctorId_ = std::move(id); }
    void setLastView(pf::Value v) { lastView_ = std::move(v); }

    void getArticle();
    std::shared_ptr<pf::UIView> tableHeadView();
    void doClickBackAction();
    void dismissView();

    void viewDidLoad() override;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    pf::CGFloat tableViewHeightForFooterInSection(pf::UITableView& tableView, std::int64_t section) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    std::shared_ptr<pf::UITableViewCell> makeArticleRow();

    pf::Value articleId_, doctorId_, lastView_;
    pf::Value reDic_ = pf::Value::dict();
    std::shared_ptr<pf::UITableView> myTableView_;
};

}  // namespace qv
