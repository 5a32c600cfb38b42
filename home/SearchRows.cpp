/*
 * Builds the search title bar and lays out three kinds of search row by hand, without automatic
 * layout. Text is set first, then measured, and each measured frame gives the position of the next
 * label, so the order of the calls matters. The summary row and the compact doctor row create
 * their labels once and only refill them, which suits reuse. The detailed doctor row instead
 * throws its content away and builds it anew from each record.
 */
#include "home/SearchRows.h"

#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/media/UIImageView+ImageDownload.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {

// Measures the text the label holds now, so setText must come first. The size is passed separately
// and must equal that of the label's font, or the frame will not fit what is drawn.
void place(pf::UILabel& l, pf::CGFloat x, pf::CGFloat y, double fontSize) {
    pf::CGSize s = fittedSize(l.text(), fontSize);
    l.setFrame(pf::CGRectMake(x, y, s.width, s.height));
}
}  // namespace

// The field is returned without a delegate or action; the caller attaches its own. The button
// keeps a copy of back, and the screen's view keeps the button, so a back that owns the screen
// would keep it alive in a cycle: capture it weakly.
std::shared_ptr<pf::UITextField> addSearchTitleBar(pf::UIViewController& screen, std::function<void()> back) {
    pf::CGFloat W = screenWidth();
    auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 64));
    bar->setBackgroundColor(grey(249));
    auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(5, 25, 25, 25));
    button->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 1812"), pf::UIControlStateNormal);
    // The button shows only an image, so this is the text a screen reader speaks.
    button->setAccessibilityLabel("返回");
    button->addTarget(
        nullptr, "backAction", [back](const auto&) { back(); }, pf::UIControlEventTouchUpInside);
    bar->addSubview(button);
    auto field = std::make_shared<pf::UITextField>(pf::CGRectMake(40, 20, W - 60, 35));
    field->setPlaceholder("搜索医生、疾病、药品、医院");
    field->setFont(pf::UIFont::systemFontOfSize(15));
    field->setBackgroundColor(pf::UIColor::whiteColor());
    field->setClearButtonMode(pf::UITextFieldViewMode::WhileEditing);
    field->setReturnKeyType(pf::UIReturnKeyType::Search);
    field->layer()->cornerRadius = 5;
    field->layer()->borderWidth = 0.8;
    field->layer()->borderColor = grey(210);
    auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, 30, 18));
    icon->setImage(pf::UIImage::imageNamed("seach_icon"));
    icon->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
    field->setLeftView(icon);
    // A text field's left view mode starts as Never; without this line the icon would not appear.
    field->setLeftViewMode(pf::UITextFieldViewMode::Always);
    bar->addSubview(field);
    screen.view()->addSubview(bar);
    return field;
}

// The format needs three %@ in the order name, title, department. Only the six characters of
// "<null>" go, not what surrounds them: a null title inside "(%@)" leaves "()". Each pass shortens
// the text and searches again from the start, so the loop ends.
std::string doctorNameMarkup(const char* format, const Value& doctor) {
    std::string markup = pf::format(format, doctor["name"], doctor["title_name"], doctor["desc_sub"]);
    for (std::string null = "<null>"; markup.find(null) != std::string::npos;)
        markup.erase(markup.find(null), null.size());
    return markup;
}

// The labels start with zero frames, so nothing shows until setLabel1 has placed them. Their font
// size 12 is repeated there for measuring; change both together.
QVKKindInResultCell::QVKKindInResultCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    label1_ = label(pf::CGRectZero, "", 12, appBlue());
    label2_ = label(pf::CGRectZero, "", 12, pf::UIColor::blackColor());
    detail_ = label(pf::CGRectZero, "", 12, standardGrey());
    for (const auto& l : {label1_, label2_, detail_}) {
        l->setNumberOfLines(1);
        contentView()->addSubview(l);
    }
}

void QVKKindInResultCell::setLabel1(const std::string& keyword, const std::string& kind, const std::string& count) {
    label1_->setText(keyword);
    label2_->setText(kind);
    detail_->setText(count);
    place(*label1_, 17, 14, 12);
    // Continues directly after the keyword, so label1_ must already be placed: a keyword 36 points
    // wide puts the kind at x 53.
    place(*label2_, 17 + label1_->frame().size.width, 14, 12);
    pf::CGSize s = fittedSize(count, 12);
    // Keeps the right edge fixed at 51.5 points from the screen's edge. On a width of 375, a count
    // 30 points wide starts at 293.5 and ends at 323.5.
    detail_->setFrame(pf::CGRectMake(screenWidth() - 51.5 - s.width, 14, s.width, s.height));
}

// The sample texts last until setName replaces them; the "|" is not replaced and stays the
// separator for each record.
QVKKindInDoctorCell::QVKKindInDoctorCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    name_ = label(pf::CGRectZero, "王医生", 14, pf::UIColor::blackColor());
    job_ = label(pf::CGRectZero, "医师", 10, standardGrey());
    hospital_ = label(pf::CGRectZero, "青禾市第一人民医院", 12, standardGrey());
    point_ = label(pf::CGRectZero, "|", 17, standardGrey());
    department_ = label(pf::CGRectZero, "小儿内科", 12, standardGrey());
    for (const auto& l : {name_, job_, hospital_, point_, department_}) contentView()->addSubview(l);
}

// Frames form a chain: the name's width places the job and its height the second line, then
// hospital, separator and department follow one another. A name of 42 by 17 points puts the job at
// x 66 and the second line at y 36.
void QVKKindInDoctorCell::setName(const Value& doctor) {
    name_->setText(textOf(doctor["name"]));
    job_->setText(textOf(doctor["title_name"]));
    hospital_->setText(textOf(doctor["hos_name"]));
    department_->setText(textOf(doctor["desc_sub"]));
    place(*name_, 17, 13, 14);
    place(*job_, 17 + name_->frame().size.width + 7, 13, 10);
    pf::CGFloat y = 13 + name_->frame().size.height + 6;
    place(*hospital_, 17, y, 12);
    // The separator is drawn in its own font, and measured in it: in the
    // narrower box of a 14-point "|" it would not fit, and a text that does
    // not fit even its "…" draws nothing.
    place(*point_, 17 + hospital_->frame().size.width + 10, y, point_->font().pointSize);
    place(*department_, point_->frame().origin.x + point_->frame().size.width + 10, y, 12);
}

// A nil record leaves the cell empty, to be filled later through performSelector.
QVKillIntroCell::QVKillIntroCell(const Value& record) : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {
    if (!record.isNil()) build(record);
}

// "initWithDict:" fills this existing cell and returns an empty Value, not the cell. Without an
// argument it builds from an empty Value; other selectors go to the base class.
Value QVKillIntroCell::performSelector(std::string_view selector, const std::vector<Value>& args) {
    if (selector == "initWithDict:") {
        build(args.empty() ? Value() : args[0]);
        return Value();
    }
    return pf::UITableViewCell::performSelector(selector, args);
}

void QVKillIntroCell::build(const Value& d) {
    auto content = contentView();
    // Walks a copy of the list, because removeFromSuperview changes the original during the loop.
    // Clearing first lets build run again without stacking a second set of views.
    for (auto v : std::vector(content->subviews())) v->removeFromSuperview();
    pf::CGFloat W = screenWidth(), x0 = 10 + 47.5 + 8;
    auto photo = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 21, 47.5, 47.5));
    pf::setImageWithURL(photo, textOf(d["upload_attachment_url"]), pf::UIImage::imageNamed("placeholder_image"));
    content->addSubview(photo);
    auto stars = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 80, 50, 47.5 / 4));
    stars->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
    if (auto star = starImageName(d["star_num"], true)) stars->setImage(pf::UIImage::imageNamed(*star));
    content->addSubview(stars);

    auto nameLine = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(x0, 21, W - 102.5, 25));
    nameLine->setTag(203);
    nameLine->setLineSpacing(6.6);
    nameLine->setText(doctorNameMarkup(
        "<font  size=17 color='#000000'>%@</font><font  size=15 color='#000000'>  (%@)</font><font  size=14 "
        "color='#535353'>  %@</font>",
        d));
    content->addSubview(nameLine);

    auto hospital = fittedLabel({x0, 54}, textOf(d["hos_name"]), 15, grey(65));
    content->addSubview(hospital);
    // A JSON null is formatted as "<null>", which is blanked below.
    std::string speciality = pf::format("%@", d["good_disease"]);
    auto special =
        label(pf::CGRectMake(x0, hospital->frame().origin.y + hospital->frame().size.height + 7, W - 102.5, 15.5),
              speciality == "<null>" ? "" : speciality, 15, grey(140));
    content->addSubview(special);

    std::string price = pf::format("%@", d["mincost"]);
    // A price of -1 or a missing one becomes empty text, which also blanks the currency sign
    // below.
    if (price == "-1" || d["mincost"].isNil()) price.clear();
    pf::CGSize ps = fittedSize(price, 24);
    auto priceLabel = label(pf::CGRectMake(W - 10 - ps.width, 21, ps.width, ps.height), price, 24, RGB(234, 111, 54));
    content->addSubview(priceLabel);
    content->addSubview(label(pf::CGRectMake(priceLabel->frame().origin.x - 11, 26, 11, 11), price.empty() ? "" : "￥",
                              11, RGB(234, 111, 54)));

    auto strip = std::make_shared<pf::UIView>(
        pf::CGRectMake(x0, special->frame().origin.y + special->frame().size.height + 13, W, 16));
    strip->setTag(207);
    static const char* const flags[4] = {"photoFlag", "phoneFlag", "videoFlag", "appFlag"};
    // Stays true only while each flag is 0 or 1. Then the icons switched on are packed from the
    // left: photo and video alone stand at 0 and 20. Any other value shows all four in fixed slots
    // at 0, 20, 40 and 60.
    bool plain = true;
    for (const char* f : flags)
        if (auto n = d[f].integerValue(); n != 0 && n != 1) plain = false;
    pf::CGFloat x = 0;
    for (int i = 0; i < 4; ++i) {
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(20 * i, 0, 16, 16));
        icon->setTag(501 + i);
        icon->setImage(pf::UIImage::imageNamed(flags[i]));
        if (plain) {
            bool on = d[flags[i]].integerValue() == 1;
            icon->setHidden(!on);
            if (on) {
                icon->setFrame(pf::CGRectMake(x, 0, 16, 16));
                x += 20;
            }
        }
        strip->addSubview(icon);
    }
    content->addSubview(strip);

    std::string service = pf::format("¥%@", d["services"][0]["scost"]);
    // A missing service price is formatted as "(null)", so the whole text is cleared, and the dash
    // below with it.
    if (service == "¥(null)") service.clear();
    pf::CGSize ss = fittedSize(service, 15);
    // When the price has no height, that of a 24-point space stands in, so the service price does
    // not jump up. With a height of 29 it sits at y 56.
    pf::CGFloat sy = ps.height == 0 ? fittedSize(" ", 24).height + 27 : ps.height + 27;
    auto serviceLabel = label(pf::CGRectMake(W - 13 - ss.width, sy, ss.width, ss.height), service, 15, grey(140));
    content->addSubview(serviceLabel);
    // Laid over the service price from the same x and y, so the price looks struck through.
    content->addSubview(label(pf::CGRectMake(serviceLabel->frame().origin.x, sy, 40, ss.height),
                              service.empty() ? "" : "——", 15, grey(140)));
}

}  // namespace qv
