/*
 * Draws one appointment row from its record, all in the constructor. It has no buttons and does
 * not keep the record, so it only displays.
 */
#include "consult/records/QVKYuYueCell.h"

#include "consult/records/QVKMyAskRecordCell.h"
#include "core/Look.h"
#include "core/TextKit.h"

namespace qv {

using namespace textkit;

QVKYuYueCell::QVKYuYueCell(const pf::Value& record) : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {
    const pf::CGFloat W = screenWidth();
    auto content = contentView();
    // Fields pass straight through textOf, without the placeholder text that the consultation cell
    // puts in for missing ones.
    std::string name = textOf(record["name"]);
    pf::CGFloat nameWidth = fittedSize(name, 17).width;
    content->addSubview(label(pf::CGRectMake(10, 10, nameWidth, 13), name, 17, pf::UIColor::blackColor()));
    std::string department = textOf(record["department"]);
    // The department follows the measured name: a name 51 points wide puts it at x = 70.5.
    content->addSubview(label(pf::CGRectMake(10 + nameWidth + 9.5, 12, fittedSize(department, 15).width, 11),
                              department, 15, grey(140)));
    std::string status = textOf(record["status_desc"]);
    pf::CGFloat statusWidth = fittedSize(status, 15).width;
    auto statusLabel =
        label(pf::CGRectMake(W - 10 - statusWidth, 10, statusWidth, 13), status, 15, pf::UIColor::blackColor());
    // Shares the consultation cell's colours, so a status unknown there stays black.
    if (auto colour = QVKMyAskRecordCell::statusColor(status)) statusLabel->setTextColor(*colour);
    content->addSubview(statusLabel);
    auto line = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 32, W, 0.5));
    line->setImage(pf::UIImage::imageNamed("Line"));
    content->addSubview(line);
    // Offsets count from the bottom of the separator at 32.5: the complaint is at 45.5 and the
    // date at 69.5, ending at 80.5.
    content->addSubview(label(pf::CGRectMake(10, 32.5 + 13, 228, 11), textOf(record["disease_desc"]), 15, grey(65)));
    content->addSubview(
        label(pf::CGRectMake(10, 32.5 + 13 + 11 + 13, W, 11), textOf(record["dateStr"]), 15, grey(140)));
}

}  // namespace qv
