/*
 * Builds and fills the table row that sums up one doctor. A cell from the pool is reused if there
 * is one; otherwise the subviews are made and given tags. The second half then finds each subview
 * by its tag and writes the current record into it, so the tags are the only link between the two
 * halves.
 */
#include "widgets/DoctorSummaryRow.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "widgets/RateView.h"

namespace qv {

using namespace textkit;
using pf::Value;

std::shared_ptr<pf::UITableViewCell> doctorSummaryRow(pf::UITableView& tableView, const Value& detailRecord) {
    pf::CGFloat W = screenWidth();
    auto cell = tableView.dequeueReusableCellWithIdentifier("celld");
    // Only a new cell gets subviews. A pooled cell already has them, and adding them again would
    // stack a second set on top.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Subtitle, "celld");
        auto photo = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 10, 43, 45));
        photo->layer()->cornerRadius = 6;
        photo->setClipsToBounds(true);
        photo->setTag(201);
        cell->contentView()->addSubview(photo);
        auto rate = std::make_shared<RateView>(pf::CGRectMake(10, 60, 100, 15));
        rate->setCanRate(false);
        rate->setStarSize(15);
        rate->setStarFillMode(1);
        rate->setStarBorderColor(grey(200));
        rate->setStarFillColor(RGB(255, 242, 40));
        rate->setStarNormalColor(grey(240));
        rate->setTag(202);
        cell->contentView()->addSubview(rate);
        auto name = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(58, 7, W, 22));
        name->setLineSpacing(6.6);
        name->setTag(203);
        cell->contentView()->addSubview(name);
        // The top is 7 + 22 - 2 = 27, so this line starts 2 points above the bottom of the name
        // line, which ends at 29.
        auto hospital = std::make_shared<pf::UILabel>(pf::CGRectMake(58, 7 + 22 - 2, W, 22));
        hospital->setFont(AllMethod::getFontWithSize(12));
        hospital->setTag(204);
        cell->contentView()->addSubview(hospital);
    }
    // From here on everything runs for new and pooled cells alike. A field left unset would still
    // show the doctor the cell held before.
    Value doctor = detailRecord["doctor"];
    auto content = cell->contentView();
    pf::setImageWithURL(std::dynamic_pointer_cast<pf::UIImageView>(content->viewWithTag(201)),
                        textOf(doctor["upload_attachment_url"]), pf::UIImage::imageNamed("defaultImage"));
    std::dynamic_pointer_cast<RateView>(content->viewWithTag(202))
        ->setRating(static_cast<float>(doctor["star_num"].doubleValue()));
    std::string markup = pf::format(
        "<font  size=15 color='#000000'>%@</font><font  size=12 color='#000000'>  "
        "(%@)</font><font  size=12 color='#535353'>  %@</font>",
        doctor["name"], doctor["title_name"], doctor["desc_sub"]);
    // The brackets belong to the markup and not to the title, so a title that was "<null>" leaves
    // "()" behind the name.
    std::dynamic_pointer_cast<pf::RichTextLabel>(content->viewWithTag(203))
        ->setText(pf::replaceAll(markup, "<null>", ""));
    std::dynamic_pointer_cast<pf::UILabel>(content->viewWithTag(204))->setText(textOf(doctor["hos_name"]));
    return cell;
}

}  // namespace qv
