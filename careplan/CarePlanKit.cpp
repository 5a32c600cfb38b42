/*
 * Builds small pieces of view for the care-plan screens and turns the sex code into text. The
 * functions keep no state: what they add belongs to the view passed in, and what they return is
 * the caller's to place or remember.
 */
#include "careplan/CarePlanKit.h"

#include "core/AllMethod.h"
#include "core/Look.h"

namespace qv {

std::shared_ptr<pf::UILabel> carePlanLabel(pf::CGRect frame, double fontSize, const pf::UIColor& colour,
                                           std::int64_t tag) {
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setFont(pf::UIFont::systemFontOfSize(fontSize));
    l->setTextColor(colour);
    // Tag 0 means no tag was asked for.
    if (tag) l->setTag(tag);
    return l;
}

void addCardAndDot(pf::UIView& view, pf::CGRect card, pf::CGRect dotFrame) {
    auto c = std::make_shared<pf::UIView>(card);
    c->setBackgroundColor(pf::UIColor::whiteColor());
    view.addSubview(c);
    auto dot = std::make_shared<pf::UIImageView>(dotFrame);
    dot->setImage(pf::UIImage::imageNamed("red_dot"));
    // Added after the card, so the dot is drawn over it.
    view.addSubview(dot);
}

std::shared_ptr<pf::UIView> insertTimeLine(pf::UITableView& table, const std::shared_ptr<pf::UIView>& previous,
                                           pf::CGRect frame) {
    if (previous) previous->removeFromSuperview();
    auto line = std::make_shared<pf::UIView>(frame);
    line->setBackgroundColor(RGB(240, 240, 240));
    // Index 0 puts the line behind the other subviews.
    table.insertSubviewAtIndex(line, 0);
    return line;
}

std::string sexText(const pf::Value& code) {
    if (code == "1") return "男";
    if (code == "2") return "女";
    return "";
}

}  // namespace qv
