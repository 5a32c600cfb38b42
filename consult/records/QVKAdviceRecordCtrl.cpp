/*
 * Loads the signed-in user's consultations in one request and sorts them by kind into four lists.
 * viewDidLoad builds the table and sends the request; the answer comes back to
 * afOperationAndObject, which fills the lists and reloads the table. The table takes its row count
 * from the picture list, and its cells carry no content of their own.
 */
#include "consult/records/QVKAdviceRecordCtrl.h"

#include "consult/records/LoadedAnswer.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

using pf::Value;
using textkit::textOf;

const PropertyTable<QVKAdviceRecordCtrl>& QVKAdviceRecordCtrl::propertyTable() {
    static const PropertyTable<QVKAdviceRecordCtrl> table{};
    return table;
}

void QVKAdviceRecordCtrl::viewDidLoad() {
    setTitle("咨询记录");
    auto me = shared_from_this();
    navigationItem()->setLeftBarButtonItem(
        AllMethod::getButtonBarItemWithImageName("back_up", "返回", pf::action(*this, "back", [this](const auto&) {
                                                     if (auto nav = navigationController())
                                                         nav->popViewControllerAnimated(true);
                                                 })));
    tableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    tableView_->setDataSource(self<QVKAdviceRecordCtrl>());
    tableView_->setDelegate(self<QVKAdviceRecordCtrl>());
    view()->addSubview(tableView_);
    // One page of 1000 rows is asked for, and no further page is requested.
    AllMethod::postData(
        Value(), me,
        pf::replacingPercentEscapes(pf::format("%@/order/orderList/%@?pageNo=%@&pageSize=%@&typeCode=%@", restBase(),
                                               SignedInUserRecord::userIdText(), "1", "1000", "1,2,3,5,6")),
        AllMethod::GET, kOrders, Value(), true);
}

void QVKAdviceRecordCtrl::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

void QVKAdviceRecordCtrl::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                               const Value&) {
    // The answer is checked before the tag, so the overlay is dismissed and a failure shown
    // whatever the tag.
    auto loaded = loadedAnswer(data);
    if (!loaded || tag != kOrders) return;
    const Value& answer = *loaded;
    // A pageData that is missing or no array becomes an empty list, and the loop below does
    // nothing.
    adviceArr_ = answer["data"]["pageData"].isArray() ? answer["data"]["pageData"] : Value::array();
    // Rows are sorted by the text of type_desc, and an unknown or empty kind falls to the
    // appointment list. An answer with 义诊, 电话咨询 and 图文咨询 gives two picture rows and one phone row,
    // so the table shows two rows. The lists are appended to, not emptied first, which relies on
    // the request being sent once.
    for (const Value& row : adviceArr_.arrayValue()) {
        std::string kind = textOf(row["type_desc"]);
        if (kind == "图文咨询" || kind == "快速提问" || kind == "义诊") photoMutableArr_.addObject(row);
        else if (kind == "电话咨询") phoneMutableArr_.addObject(row);
        else if (kind == "视频咨询") videoMutableArr_.addObject(row);
        else appointMutableArr_.addObject(row);
    }
    tableView_->reloadData();
}

std::int64_t QVKAdviceRecordCtrl::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(photoMutableArr_.count());
}

std::shared_ptr<pf::UITableViewCell> QVKAdviceRecordCtrl::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                         const pf::NSIndexPath&) {
    // Nothing is written into a cell, so a reused one needs no clearing.
    auto cell = tableView.dequeueReusableCellWithIdentifier("celld");
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "celld");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    return cell;
}

}  // namespace qv
