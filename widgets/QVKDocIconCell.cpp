/*
 * Builds the whole row once, in the constructor, from a record whose "doctor" entry holds the
 * details. Each text is measured as it is made, and its frame places the next one, so the order of
 * creation matters. A press on the follow button is passed to the weakly held delegate; the row
 * doesn't change its own state.
 */
#include "widgets/QVKDocIconCell.h"

#include "core/Look.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/media/UIImageView+ImageDownload.h"

namespace qv {

using namespace textkit;
using pf::Value;

QVKDocIconCell::QVKDocIconCell(const Value& record) : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {
    Value doctor = record["doctor"];
    auto content = contentView();

    auto photo = std::make_shared<pf::UIImageView>(pf::CGRectMake(5, 7.5, 40, 40));
    pf::setImageWithURL(photo, textOf(doctor["upload_attachment_url"]), pf::UIImage::imageNamed("placeholder_image"));
    content->addSubview(photo);

    // The 40 x 10 frame stays, empty, when starImageName gives no name; otherwise the image's own
    // size replaces it.
    auto stars = std::make_shared<pf::UIImageView>(pf::CGRectMake(5, 51.5, 40, 10));
    if (auto name = starImageName(doctor["star_num"])) {
        stars->setImage(pf::UIImage::imageNamed(*name));
        stars->sizeToFit();
        stars->setFrame(pf::CGRectMake(5, 51.5, stars->frame().size.width, stars->frame().size.height));
    }
    content->addSubview(stars);

    pf::UIColor dark = grey(51);
    auto name = fittedLabel({55.5, 10}, textOf(doctor["name"]), 15, dark);
    name->setNumberOfLines(1);
    content->addSubview(name);
    // With a name 45 points wide the title starts at 55.5 + 45 + 1.5 = 102; a title 50 wide then
    // puts the department at 152 + 24 = 176.
    auto title = fittedLabel({pf::CGRectGetMaxX(name->frame()) + 1.5, 14},
                             pf::format("(%@)", textOf(doctor["title_name"])), 10, dark);
    content->addSubview(title);
    auto department =
        fittedLabel({pf::CGRectGetMaxX(title->frame()) + 24, 14}, textOf(doctor["desc_sub"]), 10, grey(140));
    content->addSubview(department);
    // The name's top is at 10, so 19.5 plus its height leaves 9.5 points below it.
    auto hospital = fittedLabel({55.5, 19.5 + name->frame().size.height}, textOf(doctor["hos_name"]), 12, grey(140));
    content->addSubview(hospital);

    follow_ = QVKDocButton::buttonWithType(pf::UIButtonType::Custom);
    // QVKDocButton's title rectangle reaches x = 84 and is 25 high, so this size holds it.
    follow_->setFrame(pf::CGRectMake(55.5, pf::CGRectGetMaxY(hospital->frame()) + 12.5, 100, 25));
    // leftAndRightButtonHidden finds the button by this tag.
    follow_->setTag(1);
    follow_->layer()->borderWidth = 0.7;
    follow_->layer()->borderColor = appBlue();
    follow_->layer()->cornerRadius = 3;
    follow_->setTitleColor(appBlue(), pf::UIControlStateNormal);
    follow_->titleLabel()->setFont(pf::UIFont::systemFontOfSize(12));
    // The flag is read from the record itself, not from its "doctor" entry.
    showFollowState(*follow_, textOf(record["attentionFlag"]));
    follow_->addTarget(pf::action(*this, "concernButtonClick:",
                                  [this](const auto&) {
                                      if (auto d = delegate_.lock()) d->concernButtonClick(*this, follow_);
                                  }),
                       pf::UIControlEventTouchUpInside);
    content->addSubview(follow_);
}

// Each branch sets both title and image, so a button can move between states with nothing left
// from the last one.
void QVKDocIconCell::showFollowState(pf::UIButton& button, const std::string& flag) {
    // Its title names it; without one, a press asks to stop following.
    button.setAccessibilityLabel(flag == "0" || flag == "1" ? "" : "取消关注");
    if (flag == "0") {
        button.setTitle("关注", pf::UIControlStateNormal);
        button.setImage(pf::UIImage::imageNamed("空心"), pf::UIControlStateNormal);
    } else if (flag == "1") {
        button.setTitle("已关注", pf::UIControlStateNormal);
        button.setImage(pf::UIImage::imageNamed("Oval 392"), pf::UIControlStateNormal);
    } else {
        button.setTitle(std::nullopt, pf::UIControlStateNormal);
        button.setImage(nullptr, pf::UIControlStateNormal);
    }
}

void QVKDocIconCell::leftAndRightButtonHidden() {
    for (int tag : {1, 2})
        if (auto v = contentView()->viewWithTag(tag)) v->setHidden(true);
}

// The label plays no part; the result depends on the text and font size alone.
pf::CGSize QVKDocIconCell::setLabelFrame(const std::shared_ptr<pf::UILabel>&, int fontSize, const std::string& text) {
    return fittedSize(text, fontSize);
}

}  // namespace qv
