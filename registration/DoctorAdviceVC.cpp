/*
 * Shows the drug lines of one prescription in a table. The prescription and invoice numbers must
 * be set before the view loads, because viewDidLoad already sends the request that carries them.
 * The answer's lines go into doctorAdvList_, and the reload then makes the table ask for row
 * heights and cells. Both questions are answered by layOutRow, so a row's measured height and its
 * drawn content come from the same code.
 */
#include "registration/DoctorAdviceVC.h"

#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/UIViewHelpers.h"
#include "registration/HospitalRecordScreens.h"
#include "registration/HospitalScreens.h"
#include "widgets/DotLineView.h"

namespace qv {

using pf::Value;

// The base class runs first so that view() has something to fill, and the table is made here so
// that viewDidLoad can already configure it.
void DoctorAdviceVC::loadView() {
    pf::UIViewController::loadView();
    docAdvTableView_ = filledTable(*view());
}

void DoctorAdviceVC::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    view()->setBackgroundColor(RGB(247, 247, 247));
    doctorAdvList_ = Value::array();
    docAdvTableView_->setDataSource(self<DoctorAdviceVC>());
    docAdvTableView_->setDelegate(self<DoctorAdviceVC>());
    docAdvTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    docAdvTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    // Sent after the list is reset and the table is wired, since the success handler appends to
    // the one and reloads the other.
    getDocAdviceList();
    setTitle("处方详情");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

void DoctorAdviceVC::getDocAdviceList() {
    HospitalCall call = recordCall("20502", "DoctorAdviceVC", "recipe", "信息获取失败",
                                   Value::dict({{"prescNo", prescNo_}, {"invoiceId", invoiceId_}}));
    call.status = "正在获取信息...";
    call.refused = HospitalCall::errorText("信息获取失败");
    call.succeeded = [this](const HospitalAnswer&, const Value& lines) {
        // Lines are appended, not replaced, so the list has to be empty before a request;
        // viewDidLoad sees to that.
        for (const Value& l : lines.arrayValue()) doctorAdvList_.addObject(l);
        docAdvTableView_->reloadData();
    };
    call.start(shared_from_this());
}

std::int64_t DoctorAdviceVC::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(doctorAdvList_.count());
}

// Works from top to bottom, each frame starting from the bottom of the one above. The text labels
// begin with height 0, get their spacing and text, and only then take the height of optimumSize(),
// which depends on both.
pf::CGFloat DoctorAdviceVC::layOutRow(pf::UITableViewCell& cell, const Value& line) const {
    const pf::CGFloat W = screenWidth();
    // A reused cell still holds the views of its former row; without this the new ones would be
    // piled on top of them.
    pf::UIView_Helpers::removeAllSubviews(*cell.contentView());
    auto strip = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 5));
    strip->setBackgroundColor(RGB(239, 239, 247));
    // The height stays 0 until the texts have been measured; the card gets its real frame near the
    // end.
    auto card = std::make_shared<pf::UIView>(pf::CGRectMake(0, 5, W, 0));
    card->setBackgroundColor(pf::UIColor::whiteColor());
    auto name = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 10, W - 20, 0));
    name->setLineSpacing(4.6);
    name->setText(pf::format("<font size=16 color='#4a4a4a'>%@</font><p><font size=14 color='#9b9b9b'>%@</font></p>",
                             textOrEmpty(line["drugName"]), textOrEmpty(line["price"])));
    name->setFrame(pf::CGRectMake(10, 10, W - 20, name->optimumSize().height));
    auto dots =
        std::make_shared<DotLineView>(pf::CGRectMake(0, name->frame().origin.y + name->frame().size.height + 5, W, 5));
    auto usage = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, dots->frame().origin.y + 10, W - 20, 0));
    usage->setLineSpacing(7.6);
    usage->setTag(1);
    usage->setText(
        pf::format("<font size=14 color='#4a4a4a'>疗程：%@</font><p><font size=14 "
                   "color='#4a4a4a'>数量：%@%@</font></p><p><font size=14 "
                   "color='#4a4a4a'>用法：%@%@</font></p>",
                   textOrEmpty(line["duration"]), textOrEmpty(line["packNum"]), textOrEmpty(line["unit"]),
                   textOrEmpty(line["instruc"]), textOrEmpty(line["freq"])));
    usage->setFrame(pf::CGRectMake(10, dots->frame().origin.y + 10, W - 20, usage->optimumSize().height));
    // With a name 40 high and a usage text 60 high, the dots start at 10 + 40 + 5 = 55, the usage
    // at 65, and the result is 65 + 60 + 10 = 135.
    const pf::CGFloat height = usage->frame().origin.y + usage->frame().size.height + 10;
    card->setFrame(pf::CGRectMake(0, 5, W, height));
    for (auto& v : std::initializer_list<std::shared_ptr<pf::UIView>>{name, dots, usage}) card->addSubview(v);
    cell.contentView()->addSubview(strip);
    cell.contentView()->addSubview(card);
    return height;
}

std::shared_ptr<pf::UITableViewCell> DoctorAdviceVC::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                    const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("AdviceCell");
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "AdviceCell");
    // The cast turns a negative row into a huge number, so this one comparison rejects both ends
    // of the range.
    if (static_cast<std::size_t>(ip.row) < doctorAdvList_.count())
        layOutRow(*cell, doctorAdvList_[static_cast<std::size_t>(ip.row)]);
    return cell;
}

pf::CGFloat DoctorAdviceVC::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (static_cast<std::size_t>(ip.row) >= doctorAdvList_.count()) return 0;
    // The row is laid out in a throwaway cell just to learn its height, so each height question
    // costs a full text layout.
    pf::UITableViewCell scratch(pf::UITableViewCellStyle::Default, "");
    return layOutRow(scratch, doctorAdvList_[static_cast<std::size_t>(ip.row)]);
}

}  // namespace qv
