/*
 * Builds three table rows by placing fixed frames straight into each cell's content view. Every
 * constructor passes its record to initView, which reads the fields as text, measures the texts
 * that decide a neighbour's position, and adds the subviews in one pass. The rows keep neither the
 * record nor their subviews, so a second initView call would lay a second set of views over the
 * first. Widths come from the screen, not from the cell.
 */
#include "consult/ConsultFormRows.h"

#include "core/TextKit.h"
#include "platform/foundation/Format.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {

const pf::UIColor kDark = grey(51);

std::shared_ptr<pf::UIImageView> lineImage(pf::CGFloat y) {
    auto line = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, y, screenWidth(), 0.5));
    line->setImage(pf::UIImage::imageNamed("Line"));
    return line;
}

}  // namespace

QVKDoctorInfoCell::QVKDoctorInfoCell(const Value& record) { initView(record); }

// The label is ignored: the size depends on text and font alone, which is why initView can pass
// nullptr.
pf::CGSize QVKDoctorInfoCell::setLabelFrame(const std::shared_ptr<pf::UILabel>&, double font,
                                            const std::string& text) const {
    return fittedSize(text, font);
}

void QVKDoctorInfoCell::initView(const Value& record) {
    auto content = contentView();
    const Value doctor = record["doctor"];
    auto photo = std::make_shared<pf::UIImageView>(pf::CGRectMake(5, 7.5, 40, 40));
    photo->setImage(pf::UIImage::imageNamed("placeholder_image"));
    content->addSubview(photo);
    auto stars = std::make_shared<pf::UIImageView>(pf::CGRectMake(5, 51.5, 40, 10));
    // With no image name for star_num the view is still added, but empty; with one, sizeToFit lets
    // the image's own size replace 40 by 10.
    if (auto name = starImageName(doctor["star_num"], true)) {
        stars->setImage(pf::UIImage::imageNamed(*name));
        stars->sizeToFit();
    }
    content->addSubview(stars);
    std::string nameText = textOf(doctor["name"]), title = pf::format("(%@)", textOf(doctor["title_name"]));
    pf::CGSize nameSize = setLabelFrame(nullptr, 15, nameText);
    content->addSubview(fittedLabel({55.5, 10}, nameText, 15, kDark));
    // The title starts 1.5 points after the measured name: a name 30 wide puts it at 55.5 + 30 +
    // 1.5 = 87.
    pf::CGFloat titleX = 55.5 + nameSize.width + 1.5;
    pf::CGSize titleSize = setLabelFrame(nullptr, 10, title);
    content->addSubview(fittedLabel({titleX, 14}, title, 10, kDark));
    content->addSubview(fittedLabel({55.5, nameSize.height + 19.5}, textOf(doctor["hos_name"]), 12, grey(140)));
    content->addSubview(fittedLabel({titleX + titleSize.width + 24, 14}, textOf(doctor["desc_sub"]), 10, grey(140)));
    content->addSubview(lineImage(65.5));
}

QVKPriceCell2::QVKPriceCell2(const Value& option) { initView(option); }

void QVKPriceCell2::initView(const Value& option) {
    pf::CGFloat W = screenWidth();
    auto content = contentView();
    auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(16, 27, 29, 29));
    icon->setImage(pf::UIImage::imageNamed("phonep"));
    content->addSubview(icon);
    content->addSubview(
        label(pf::CGRectMake(49, 17.5, W - 49, 19),
              pf::format("%@分钟/%@元", textOf(option["service_limit_value"]), textOf(option["service_cost"])), 18,
              grey(65)));
    std::string desc = textOf(option["service_desc"]);
    // Made with height 0, then given the height its text needs when wrapped at the same width, W -
    // 99.
    auto description = label(pf::CGRectMake(49, 46.5, W - 99, 0), desc, 12, grey(140));
    description->setNumberOfLines(0);
    description->setFrame(pf::CGRectMake(49, 46.5, W - 99, heightForString(Value(desc), 12, W - 99)));
    content->addSubview(description);
    content->addSubview(lineImage(87.5));
}

QVKTotalPriceAndSaleCell::QVKTotalPriceAndSaleCell(const Value& saleDict) { initView(saleDict); }

void QVKTotalPriceAndSaleCell::initView(const Value& saleDict) {
    pf::CGFloat W = screenWidth();
    auto content = contentView();
    const pf::UIColor red = pf::UIColor::rgb255(247, 116, 116);
    content->addSubview(label(pf::CGRectMake(15, 12, 100, 15), "咨询总费用", 14, pf::UIColor::blackColor()));
    content->addSubview(label(pf::CGRectMake(15, 41, 100, 15), "抵消费用", 12, pf::UIColor::blackColor()));
    std::string price = textOf(saleDict["price"]);
    pf::CGFloat amountWidth = fittedSize(price, 24).width;
    // Right-aligned by measurement: at W 320 an amount 60 wide starts at 320 - 21 - 60 = 239, and
    // its currency sign sits 12 points before that, at 227.
    pf::CGFloat amountX = W - 21 - amountWidth;
    content->addSubview(label(pf::CGRectMake(amountX, 8, amountWidth, 25), price, 24, red));
    content->addSubview(label(pf::CGRectMake(amountX - 12, 11, 11, 11), "¥", 12, red));
    pf::CGSize fixed = fittedSize("¥ 10", 12);
    content->addSubview(fittedLabel({W - 21 - fixed.width, 38}, "¥ 10", 12, pf::UIColor::rgb255(98, 188, 121)));
}

}  // namespace qv
