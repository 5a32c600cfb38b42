/*
 * Draws one doctor as a table row. The constructor places the views at positions worked out from
 * the screen width, and fill then writes a doctor record into them, so a reused row needs no new
 * views. A reused row still holds the last doctor's content, so fill goes over photo, stars,
 * texts, icons and price on each call. The service icons and the price get their final frames only
 * there, because these depend on the record.
 */
#include "home/DoctorFinderCell.h"

#include <string>

#include "core/Look.h"
#include "core/TextKit.h"
#include "platform/media/UIImageView+ImageDownload.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {
// Each name is both the key of the flag in the doctor record and the name of its icon image. The
// order is the order of the icons from left to right, and the count has to match icons_.
constexpr const char* kFlags[4] = {"photoFlag", "phoneFlag", "videoFlag", "appFlag"};
}

// The three text lines start at 66.5 and end at W - 37, the x where the price starts: on a screen
// 320 wide they are 216.5 wide and end at 283.
DoctorFinderCell::DoctorFinderCell() : pf::UITableViewCell(pf::UITableViewCellStyle::Default, kIdentifier) {
    pf::CGFloat W = screenWidth();
    auto content = contentView();
    photo_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(11, 21, 47.5, 47.5));
    photo_->layer()->cornerRadius = 6;
    photo_->setClipsToBounds(true);
    content->addSubview(photo_);
    stars_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(11, 80, 50, 11.875));
    stars_->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
    content->addSubview(stars_);
    nameLine_ = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(66.5, 21, W - 103.5, 25));
    nameLine_->setLineSpacing(6.6);
    content->addSubview(nameLine_);
    hospital_ = label(pf::CGRectMake(66.5, 54, W - 103.5, 15.5), "", 15, pf::UIColor::blackColor());
    content->addSubview(hospital_);
    specialities_ = label(pf::CGRectMake(66.5, 76.5, W - 103.5, 15.5), "", 15, grey(140));
    content->addSubview(specialities_);
    strip_ = std::make_shared<pf::UIView>(pf::CGRectMake(66.5, 105, 80, 16));
    for (std::size_t i = 0; i < icons_.size(); ++i) {
        icons_[i] = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, 16, 16));
        icons_[i]->setImage(pf::UIImage::imageNamed(kFlags[i]));
        strip_->addSubview(icons_[i]);
    }
    content->addSubview(strip_);
    cash_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 44, 27, 7, 9));
    cash_->setImage(pf::UIImage::imageNamed("cash"));
    content->addSubview(cash_);
    // The size stays zero until fill has a text to measure.
    price_ = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 37, 21, 0, 0));
    price_->setFont(pf::UIFont::boldSystemFontOfSize(18));
    price_->setTextColor(RGB(234, 111, 54));
    content->addSubview(price_);
}

void DoctorFinderCell::fill(const Value& doctor) {
    std::string url = textOf(doctor["upload_attachment_url"]);
    // Without an address only the placeholder shows; a reused row that
    // shows the same address keeps its picture.
    if (url.empty()) pf::setImageWithURL(photo_, url, pf::UIImage::imageNamed("defaultImage"));
    else if (pf::downloadedImageURL(*photo_) != url)
        pf::setImageWithURL(photo_, url, pf::UIImage::imageNamed("defaultImage"));
    // Without a star image the view is cleared, or a reused row would keep the stars of the doctor
    // before.
    auto star = starImageName(doctor["star_num"], true);
    stars_->setImage(star ? pf::UIImage::imageNamed(*star) : nullptr);
    // The markup put together piece by piece: it is made for every row shown.
    std::string markup = "<font  size=17 color='#000000'>";
    markup += textOf(doctor["name"]);
    markup += "</font><font  size=15 color='#000000'>  (";
    markup += textOf(doctor["title_name"]);
    markup += ")</font><font  size=14 color='#535353'>  ";
    markup += textOf(doctor["desc_sub"]);
    markup += "</font>";
    nameLine_->setText(std::move(markup));
    hospital_->setText(textOf(doctor["hos_name"]));
    std::string speciality = textOf(doctor["good_disease"]);
    specialities_->setText(speciality.empty() ? "擅长：暂无数据" : speciality);
    // x moves on only for icons that are on, so hidden ones leave no gap. With phoneFlag and
    // appFlag at 1, the phone icon lies at 0 and the app icon at 20; all four would end at 76,
    // inside the strip's 80.
    pf::CGFloat x = 0;
    for (std::size_t i = 0; i < icons_.size(); ++i) {
        bool on = doctor[kFlags[i]].integerValue() == 1;
        icons_[i]->setHidden(!on);
        if (on) {
            icons_[i]->setFrame(pf::CGRectMake(x, 0, 16, 16));
            x += 20;
        }
    }
    price_->setText(std::to_string(doctor["mincost"].integerValue()));
    // Measured after the text is set, since the size follows from it. The left edge stays fixed
    // and a longer price grows to the right.
    pf::CGSize priceSize = price_->sizeThatFits(price_->frame().size);
    price_->setFrame(pf::CGRectMake(screenWidth() - 37, 21, priceSize.width, priceSize.height));
}

}  // namespace qv
