/*
 * Fills a table row with one doctor's record, building the row's views first when the table's pool
 * has none to give. A new cell gets its views once, fixed in place and marked with tags; each call
 * then looks the views up by tag and writes the record's values into them. A reused cell still
 * shows the doctor it served before, so every tagged view has to be set again on each call, also
 * when the record lacks the value.
 */
#include "knowledge/DiseaseDoctorRow.h"

#include "core/Look.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/kit/RichTextLabel.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {

constexpr const char* kIdentifier = "celldThr";
// Each entry is both the image name of an icon and the record's key that switches it. The order
// matters: the icons are added in this order, and filling pairs icon i with entry i.
constexpr const char* kDoctorRowFlags[4] = {"photoFlag", "phoneFlag", "videoFlag", "appFlag"};

std::shared_ptr<pf::UITableViewCell> makeRow() {
    const pf::CGFloat W = screenWidth();
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, kIdentifier);
    auto content = cell->contentView();
    auto photo = std::make_shared<pf::UIImageView>(pf::CGRectMake(11, 21, 43, 45));
    photo->layer()->cornerRadius = 6;
    photo->setClipsToBounds(true);
    photo->setTag(kDoctorPhotoTag);
    content->addSubview(photo);
    auto stars = std::make_shared<pf::UIImageView>(pf::CGRectMake(11, 77.5, 50, 10.75));
    stars->setTag(kDoctorStarsTag);
    content->addSubview(stars);
    auto name = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(62, 21, W - 99, 25));
    name->setLineSpacing(6.6);
    name->setTag(kDoctorNameTag);
    content->addSubview(name);
    // Each top is the one above plus its height and a gap: the name ends at 21 + 25 = 46, so this
    // starts at 54, the speciality at 54 + 15.5 + 7 = 76.5 and the services at 105. A change of
    // one height has to be carried down by hand.
    auto hospital = label(pf::CGRectMake(62, 21 + 25 + 8, W, 15.5), "", 15, pf::UIColor::blackColor());
    hospital->setTag(kDoctorHospitalTag);
    content->addSubview(hospital);
    auto speciality = label(pf::CGRectMake(62, 54 + 15.5 + 7, W - 99, 15.5), "", 15, grey(140));
    speciality->setTag(kDoctorSpecialityTag);
    content->addSubview(speciality);
    auto services = std::make_shared<pf::UIView>(pf::CGRectMake(62, 76.5 + 15.5 + 13, W, 16));
    services->setTag(kDoctorServicesTag);
    // The icons start stacked at x 0, as their places depend on the record. Nothing else may be
    // added to this view, since filling reaches the icons by index.
    for (const char* flag : kDoctorRowFlags) {
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, 16, 16));
        icon->setImage(pf::UIImage::imageNamed(flag));
        services->addSubview(icon);
    }
    content->addSubview(services);
    auto price = label(pf::CGRectMake(W - 37, 13, 37, 40), "", 18, RGB(234, 111, 54));
    price->setFont(pf::UIFont::boldSystemFontOfSize(18));
    price->setTextAlignment(pf::NSTextAlignment::Center);
    price->setTag(kDoctorPriceTag);
    content->addSubview(price);
    auto cash = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 41, 27, 7, 9));
    cash->setImage(pf::UIImage::imageNamed("cash"));
    content->addSubview(cash);
    return cell;
}

template <class View>
std::shared_ptr<View> tagged(pf::UITableViewCell& cell, long tag) {
    // The cast gives null when the view under the tag is of another type, and the callers use the
    // result unchecked, so View has to be the type makeRow created for that tag.
    return std::dynamic_pointer_cast<View>(cell.contentView()->viewWithTag(tag));
}

}  // namespace

std::shared_ptr<pf::UITableViewCell> diseaseDoctorRow(pf::UITableView& tableView, const Value& doctor) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell) cell = makeRow();
    auto photo = tagged<pf::UIImageView>(*cell, kDoctorPhotoTag);
    pf::setImageWithURL(photo, textOf(doctor["upload_attachment_url"]), pf::UIImage::imageNamed("defaultImage"));
    auto stars = tagged<pf::UIImageView>(*cell, kDoctorStarsTag);
    auto star = starImageName(doctor["star_num"]);
    // A null image wipes the stars left by the cell's previous doctor.
    stars->setImage(star ? pf::UIImage::imageNamed(*star) : nullptr);
    // sizeToFit may have changed the size on an earlier use, so the starting frame is restored
    // before fitting again.
    stars->setFrame(pf::CGRectMake(11, 77.5, 50, 10.75));
    if (star) stars->sizeToFit();
    // textOf leaves nothing for a null field, as removing "<null>" would.
    tagged<pf::RichTextLabel>(*cell, kDoctorNameTag)
        ->setText(pf::format("<font  size=17 color='#000000'>%@</font><font  size=15 color='#000000'>  "
                             "(%@)</font><font  size=14 color='#535353'>  %@</font>",
                             textOf(doctor["name"]), textOf(doctor["title_name"]), textOf(doctor["desc_sub"])));
    tagged<pf::UILabel>(*cell, kDoctorHospitalTag)->setText(textOf(doctor["hos_name"]));
    std::string speciality = textOf(doctor["good_disease"]);
    tagged<pf::UILabel>(*cell, kDoctorSpecialityTag)->setText(speciality.empty() ? "擅长：暂无数据" : speciality);
    pf::CGFloat x = 0;
    auto services = cell->contentView()->viewWithTag(kDoctorServicesTag);
    for (std::size_t i = 0; i < 4; ++i) {
        auto icon = services->subviews()[i];
        // Flags 1, 0, 1, 0 put the first icon at x 0 and the third at x 20 and hide the others: x
        // moves on only for a shown icon, so no gaps remain.
        bool on = doctor[kDoctorRowFlags[i]].integerValue() == 1;
        icon->setHidden(!on);
        if (on) {
            icon->setFrame(pf::CGRectMake(x, 0, 16, 16));
            x += 20;
        }
    }
    tagged<pf::UILabel>(*cell, kDoctorPriceTag)->setText(pf::format("%d", doctor["mincost"].integerValue()));
    return cell;
}

}  // namespace qv
