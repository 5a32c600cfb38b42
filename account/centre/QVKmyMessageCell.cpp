/*
 * Lays out a message row by hand. Both entry methods feed one builder, the first with a ready
 * image name, the second with a name chosen from the record's code before it adds the unread dot.
 * Each call adds new subviews and removes none, so a cell must be filled only once.
 */
#include "account/centre/QVKmyMessageCell.h"
#include "core/Look.h"

namespace qv {

using pf::Value;

QVKmyMessageCell::QVKmyMessageCell() : pf::UITableViewCell(pf::UITableViewCellStyle::Default) {}

void QVKmyMessageCell::build(const std::string& image, const Value& title, const Value& text) {
    pf::CGFloat W = screenWidth();
    icon_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 10, 30, 30));
    // Without a name the icon view stays blank but keeps its place, so the text still starts at x
    // 50.
    if (!image.empty()) icon_->setImage(pf::UIImage::imageNamed(image));
    contentView()->addSubview(icon_);

    label1_ = std::make_shared<pf::UILabel>(pf::CGRectMake(50, 10, W - 50, 15));
    label1_->setFont(pf::UIFont::systemFontOfSize(14));
    label1_->setTextColor(grey(140));
    label1_->setText(title.stringValue());
    contentView()->addSubview(label1_);

    text_ = std::make_shared<pf::UILabel>(pf::CGRectMake(50, 30, W - 50, 11));
    text_->setFont(pf::UIFont::systemFontOfSize(10));
    text_->setTextColor(grey(65));
    text_->setText(text.stringValue());
    contentView()->addSubview(text_);
}

void QVKmyMessageCell::initwithDict(const Value& dict) {
    build(dict["image"].stringValue(), dict["title"], dict["label"]);
}

void QVKmyMessageCell::initwithDict2(const Value& dict) {
    Value code = dict["code_id"];
    // The same names as the group rows use: "D" has the same icon in both places, and so have "K",
    // "L" and "O".
    std::string image = code == "D"                                                ? "message2"
                        : code == "J" || code == "K" || code == "L" || code == "O" ? "mesage"
                                                                                   : "";
    build(image, dict["title"], dict["content"]);
    // Runs from x 43 to 49, between the icon's edge at 40 and the title at 50; radius 3 on a side
    // of 6 makes a circle.
    dot_ = std::make_shared<pf::UIView>(pf::CGRectMake(10 + 30 + 3, 10, 6, 6));
    dot_->setBackgroundColor(pf::UIColor::redColor());
    dot_->layer()->cornerRadius = 3;
    dot_->setClipsToBounds(true);
    dot_->setHidden(dict["status"].integerValue() == 1);
    contentView()->addSubview(dot_);
}

}  // namespace qv
