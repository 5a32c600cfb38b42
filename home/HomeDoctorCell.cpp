/*
 * Splits a doctor row into views made once and content set by fill, which can run again on the
 * same row for another doctor. The texts are rewritten on each fill, so nothing of the former
 * doctor stays in them. The price has no fixed width, so its frame and that of the sign before it
 * are worked out anew each time.
 */
#include "home/HomeDoctorCell.h"

#include "core/TextKit.h"
#include "home/SearchRows.h"
#include "platform/foundation/Format.h"
#include "platform/media/UIImageView+ImageDownload.h"

namespace qv {

using namespace textkit;
using pf::Value;

HomeDoctorCell::HomeDoctorCell() : pf::UITableViewCell(pf::UITableViewCellStyle::Default, kIdentifier) {
    // The text column starts at 65.5: the margin, the photo and a gap. Its labels stop 45 short of
    // the right edge to leave room for the price, which makes them 209.5 wide on a screen of 320.
    pf::CGFloat W = screenWidth(), left = 10 + 47.5 + 8;
    auto content = contentView();
    photo_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 15, 47.5, 47.5));
    photo_->layer()->cornerRadius = 6;
    // Without clipping, the rounded corners would not cut the photo itself.
    photo_->setClipsToBounds(true);
    content->addSubview(photo_);
    stars_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 15 + 47.5 + 11.5, 50, 47.5 / 4));
    content->addSubview(stars_);
    nameLine_ = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(left, 15, W - left - 45, 25));
    nameLine_->setLineSpacing(6.6);
    content->addSubview(nameLine_);
    hospital_ = label(pf::CGRectMake(left, 44, W - left - 45, 18), "", 15, pf::UIColor::blackColor());
    content->addSubview(hospital_);
    speciality_ = label(pf::CGRectMake(left, 69, W - left - 45, 18), "", 15, grey(0x8C));
    content->addSubview(speciality_);
    cash_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 44, 24, 7, 9));
    cash_->setImage(pf::UIImage::imageNamed("cash"));
    content->addSubview(cash_);
    // The empty size is only a start; fill sizes the label once it has a text.
    price_ = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 35, 18, 0, 0));
    price_->setFont(pf::UIFont::boldSystemFontOfSize(18));
    price_->setTextAlignment(pf::NSTextAlignment::Center);
    price_->setTextColor(RGB(234, 111, 54));
    content->addSubview(price_);
}

void HomeDoctorCell::fill(const Value& doctor) {
    pf::setImageWithURL(photo_, textOf(doctor["upload_attachment_url"]), pf::UIImage::imageNamed("defaultImage"));
    // Any other value leaves the picture as it was.
    if (auto star = starImageName(doctor["star_num"], true)) {
        stars_->setImage(pf::UIImage::imageNamed(*star));
        stars_->sizeToFit();
    }
    // A JSON null adds nothing to the markup.
    nameLine_->setText(doctorNameMarkup(
        "<font  size=17 color='#333333'>%@</font><font  size=12 color='#333333'>  (%@)</font><font  size=14 "
        "color='#8C8C8C'>  %@</font>",
        doctor));
    hospital_->setText(textOf(doctor["hos_name"]));
    speciality_->setText(textOf(doctor["good_disease"]));
    // A mincost that is missing or not numeric shows as 0.
    price_->setText(pf::format("%d", static_cast<int>(doctor["mincost"].integerValue())));
    // Must follow the new text, as the width decides the position. On a screen 320 wide a price 30
    // wide starts at 275, and the sign, placed from it, fills 266 to 273.
    price_->sizeToFit();
    pf::CGRect f = price_->frame();
    price_->setFrame(pf::CGRectMake(screenWidth() - 15 - f.size.width, 18, f.size.width, f.size.height));
    cash_->setFrame(pf::CGRectMake(price_->frame().origin.x - 9, 24, 7, 9));
}

}  // namespace qv
