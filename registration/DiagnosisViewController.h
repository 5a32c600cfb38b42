// "诊断信息": the card's diagnoses (20701), one section each: a header with
// the doctor, date and time, and one row with the admission type (or the
// diagnosis) that its button opens to show the note and closes again; rows
// open independently. Open rows are kept by "section,row" key. The empty
// list's "没有查询到数据" shows only once the hospital answered; a failed
// load says "信息获取失败" there instead.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class DiagnosisViewController : public pf::UIViewController,
                                public pf::UITableViewDataSource,
                                public pf::UITableViewDelegate {
    PF_CLASS(DiagnosisViewController, pf::UIViewController)
public:
    static constexpr pf::CGFloat kHeaderHeight = 60;

    // The markup of a section's header and of its row, open or closed.
    static std::string headerMarkup(const pf::Value& record);
    static std::string rowMarkup(const pf::Value& record, bool open);
    static std::string keyOf(const pf::NSIndexPath& ip);
    bool isOpen(const pf::NSIndexPath& ip) const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadDatalist();
    void expandAction(const pf::NSIndexPath& ip);

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override { return 1; }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    // Each diagnosis keeps its place until the screen reads them again: its
    // row is known by it, so 展开 pressed again on the row it redrew lands.
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override {
        return pf::formRowKey(ip);
    }
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) override { return kHeaderHeight; }
    std::shared_ptr<pf::UIView> tableViewViewForHeaderInSection(pf::UITableView& tableView,
                                                                std::int64_t section) override;

private:
    pf::Value arrList_ = pf::Value::array(), dicConfig_ = pf::Value::dict();
    std::shared_ptr<pf::UITableView> tvList_;
    std::shared_ptr<pf::UILabel> emptyLabel_;
};

}  // namespace qv
