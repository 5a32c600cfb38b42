/*
 * Lays labels out from left to right, wrapping by measured width, and lets any number of them be
 * selected. The selection lives only in the buttons, whose order matches the text list, so an
 * owner reads the two side by side by index. Laying out new texts discards the earlier selection.
 */
#include "consult/records/QVKTagView.h"

#include "core/Look.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"

namespace qv {

namespace {
// A label's text and the room on each side of it.
const pf::UIFont kFont = pf::UIFont::systemFontOfSize(12);
constexpr pf::CGFloat kInset = 6;
}  // namespace

void QVKTagView::setDataList(std::vector<std::string> list) {
    // The list is copied first, so removing views cannot disturb the loop. Every subview goes, not
    // only labels.
    auto old = subviews();
    for (const auto& v : old) v->removeFromSuperview();
    buttons_.clear();
    dataList_ = std::move(list);
    createUI();
}

void QVKTagView::createUI() {
    const pf::CGFloat W = frame().size.width;
    pf::CGFloat budget = W, x = 0, y = 0;
    long line = 0;
    for (std::size_t i = 0; i < dataList_.size(); ++i) {
        const pf::CGFloat width = pf::TextMetrics::widthOfText(dataList_[i], kFont) + 2 * kInset;
        if (i > 0) {
            // Each label costs its width plus 10 from the budget while x moves on by width plus a
            // gap of 5, so a line breaks slightly before it is full. With W = 300 and labels 60
            // wide, four fit, ending at x = 255; the budget is then 20, and the fifth starts the
            // next line at y = 25. The first label is never wrapped, and one wider than the field
            // is not cut.
            if (budget - width - 5 > 0) {
                x += 5;
            } else {
                ++line;
                budget = W;
                x = 0;
                y = 25.0 * line;
                location_ = line;
            }
        }
        auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        button->setFrame(pf::CGRectMake(x, y, width, 20));
        button->setTag(static_cast<long>(2000 + i));
        button->setTitle(dataList_[i], pf::UIControlStateNormal);
        button->titleLabel()->setFont(kFont);
        button->setTitleColor(grey(140), pf::UIControlStateNormal);
        button->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateSelected);
        button->setBackgroundColor(pf::UIColor::whiteColor());
        button->layer()->borderWidth = 0.5;
        button->layer()->borderColor = grey(151);
        // The buttons live in the field: the field outlives their actions.
        button->addTarget(pf::action(*this, "buttonAction:", [this, i](const auto&) { buttonAction(i); }),
                          pf::UIControlEventTouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
        x += width;
        budget -= width + 10;
    }
}

void QVKTagView::buttonAction(std::size_t index) {
    if (index >= buttons_.size()) return;
    auto& b = buttons_[index];
    b->setSelected(!b->isSelected());
    // The title colour follows the selected state by itself, but the background has to be set with
    // each toggle.
    b->setBackgroundColor(b->isSelected() ? RGB(98, 188, 121) : pf::UIColor::whiteColor());
}

}  // namespace qv
