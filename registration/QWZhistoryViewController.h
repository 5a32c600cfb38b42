// "历次诊断": the card's diagnoses (20701), one row each (doctor, date,
// diagnosis); the row whose button was tapped last is the open row and
// shows the note. Rows are 95 points high, the open one 145. While there
// are no rows, "没有查询到数据" shows only once the hospital answered; a
// failed load says "信息获取失败" there instead, and nothing shows before.
#pragma once

#include <optional>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QWZhistoryViewController : public pf::UIViewController,
                                 public pf::UITableViewDataSource,
                                 public pf::UITableViewDelegate {
    PF_CLASS(QWZhistoryViewController, pf::UIViewController)
public:
    static constexpr pf::CGFloat kRowHeight = 95, kOpenRowHeight = 145;


    void loadView() override;
    void viewDidLoad() override;
    void loadDatalist();
    void extend(pf::UIButton& button, const pf::NSIndexPath& ip);

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    // Each diagnosis keeps its place until the screen reads them again: its
    // row is known by it, so 展开 pressed again on the row it redrew lands.
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override {
        return pf::formRowKey(ip);
    }
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    pf::Value arrList_ = pf::Value::array();
    std::optional<pf::NSIndexPath> oldIndexPath_;
    std::shared_ptr<pf::UITableView> tvList_;
    std::shared_ptr<pf::UILabel> emptyLabel_;
};

}  // namespace qv
