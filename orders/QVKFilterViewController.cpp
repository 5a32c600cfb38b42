/*
 * Offers four consultation filters as a row of buttons with at most one selected, and passes the
 * chosen one's codes to filterTypeBlock_. A button's tag is kFirstTag plus its place in kChoices,
 * which codesOfTag turns back into codes. type_ decides the selection only while viewDidLoad
 * builds the buttons.
 */
#include "orders/QVKFilterViewController.h"

#include "core/Look.h"
#include "widgets/OrderViews.h"

namespace qv {

namespace {
struct Choice {
    const char* title;
    const char* codes;
};
// The order sets both position and tag. The count of four is repeated in codesOfTag, the width and
// the loop.
constexpr Choice kChoices[] = {{"全部", "1,2,3,4,5,6"}, {"图文咨询", "1"}, {"电话咨询", "2"}, {"视频咨询", "3"}};
constexpr std::int64_t kFirstTag = 10000;
const pf::UIColor kFilterBlue = RGB(77, 187, 254);
}  // namespace

// Tag 10002 gives "2"; a tag outside the four, such as 10004, gives an empty string.
std::string QVKFilterViewController::codesOfTag(std::int64_t tag) {
    std::int64_t i = tag - kFirstTag;
    return i >= 0 && i < 4 ? kChoices[i].codes : "";
}

void QVKFilterViewController::viewDidLoad() {
    pf::CGFloat W = screenWidth();
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    auto marker = std::make_shared<pf::UIView>(pf::CGRectMake(0, 15, 4, 11));
    marker->setBackgroundColor(kFilterBlue);
    view()->addSubview(marker);
    view()->addSubview(orderLabel(pf::CGRectMake(15, 12, 100, 17), "筛选方式", 12, grey(65)));
    // Four buttons leave five gaps of 10: at width 320 each is 67.5 wide and the last ends at 310.
    pf::CGFloat width = (W - 50) / 4;
    for (int i = 0; i < 4; ++i) {
        auto button = orderButton(pf::CGRectMake(10 + i * (width + 10), 12 + 17 + 20, width, 44), kChoices[i].title,
                                  kFirstTag + i, [this](const auto& b) { buttonAction(b); });
        button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(12));
        button->setTitleColor(grey(65), pf::UIControlStateNormal);
        button->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateSelected);
        button->layer()->borderWidth = 0.5;
        button->layer()->borderColor = grey(200);
        button->layer()->cornerRadius = 3;
        button->layer()->masksToBounds = true;
        // The whole string has to match, so "1,2" would select no button.
        bool chosen = type_ == kChoices[i].codes;
        button->setSelected(chosen);
        button->setBackgroundColor(chosen ? kFilterBlue : pf::UIColor::whiteColor());
        buttons_.push_back(button);
        view()->addSubview(button);
    }
}

void QVKFilterViewController::viewWillLayoutSubviews() {
    view()->setFrame(pf::CGRectMake(view()->frame().origin.x, view()->frame().origin.y, screenWidth(), kHeight));
}

void QVKFilterViewController::buttonAction(const std::shared_ptr<pf::UIButton>& button) {
    // Tapping the selected button neither clears it nor calls the block again.
    if (button->isSelected()) return;
    for (auto& b : buttons_) {
        b->setSelected(false);
        b->setBackgroundColor(pf::UIColor::whiteColor());
    }
    button->setSelected(true);
    if (filterTypeBlock_) filterTypeBlock_(codesOfTag(button->tag()));
    button->setBackgroundColor(kFilterBlue);
}

}  // namespace qv
