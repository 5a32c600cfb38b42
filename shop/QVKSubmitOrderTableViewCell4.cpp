/*
 * Lays out the invoice choices and forwards their touches, keeping no record of what is chosen.
 * init places four choice buttons from one another's frames and then calls createLable, which adds
 * the content line below them. Each handler calls its own delegate method with the touched button,
 * and colours and tick stay as they are until the owner changes them. The owner can shift the
 * content line through moveContentLineTo.
 */
#include "shop/QVKSubmitOrderTableViewCell4.h"

#include "core/Look.h"
#include "shop/ShopMoney.h"

namespace qv {

QVKSubmitOrderTableViewCell4::QVKSubmitOrderTableViewCell4()
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {}

std::shared_ptr<QVKSubmitOrderTableViewCell4> QVKSubmitOrderTableViewCell4::init() {
    auto cell = std::make_shared<QVKSubmitOrderTableViewCell4>();
    auto content = cell->contentView();
    cell->lable1_ = fittedLabel("发票类型:", {10.5, 18}, grey(140));
    content->addSubview(cell->lable1_);
    using Action = void (QVKSubmitOrderTableViewCell4::*)(const std::shared_ptr<pf::UIButton>&);
    // Builds one 80 by 32 choice button. The chosen flag only picks the starting colour, blue or
    // grey, and the member pointer lets one lambda wire all four buttons to different handlers.
    auto choice = [&](const char* title, pf::CGFloat x, pf::CGFloat y, bool chosen, const char* selector,
                      Action action) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(x, y, 80, 32));
        b->setTitle(title, pf::UIControlStateNormal);
        b->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
        b->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
        b->layer()->cornerRadius = 80.0 / 9;
        b->setBackgroundColor(chosen ? RGB(77, 187, 254) : grey(200));
        QVKSubmitOrderTableViewCell4* self = cell.get();
        b->addTarget(
            cell, selector,
            [self, action](const auto& sender) { (self->*action)(std::dynamic_pointer_cast<pf::UIButton>(sender)); },
            pf::UIControlEventTouchUpInside);
        content->addSubview(b);
        return b;
    };
    // The order of these four matters, as each position is read from a button already made: 增值税发票
    // follows the right edge of 普通发票, and the second row takes its x positions from the first.
    cell->puTongBtn_ = choice("普通发票", CGRectGetMaxX(cell->lable1_->frame()) + 11, 12, true,
                              "puTongBtnTouched:", &QVKSubmitOrderTableViewCell4::puTongBtnTouched);
    cell->zengBtn_ = choice("增值税发票", CGRectGetMaxX(cell->puTongBtn_->frame()) + 12.5, 12, false,
                            "zengBtnTouched:", &QVKSubmitOrderTableViewCell4::zengBtnTouched);
    // The second row starts at 12 + 32 + 15 = 59, and the title label beside it at 59 + 5 = 64.
    cell->mineBtn_ = choice("个人", cell->puTongBtn_->frame().origin.x, CGRectGetMaxY(cell->puTongBtn_->frame()) + 15,
                            true, "mineBtnTouched:", &QVKSubmitOrderTableViewCell4::mineBtnTouched);
    cell->companyBtn_ = choice("单位", cell->zengBtn_->frame().origin.x, CGRectGetMaxY(cell->zengBtn_->frame()) + 15,
                               false, "companyBtnTouched:", &QVKSubmitOrderTableViewCell4::companyBtnTouched);
    content->addSubview(fittedLabel("发票抬头:", {10.5, cell->mineBtn_->frame().origin.y + 5}, grey(140)));
    // Must come after the buttons, because createLable and moveContentLineTo read the frames of
    // lable1_, mineBtn_ and puTongBtn_.
    cell->createLable();
    return cell;
}

// The line first lands 20 points under the 个人 button: 59 + 32 + 20 = 111.
void QVKSubmitOrderTableViewCell4::createLable() {
    auto content = contentView();
    lable3_ = fittedLabel("发票内容:", {lable1_->frame().origin.x, CGRectGetMaxY(mineBtn_->frame()) + 20}, grey(140));
    content->addSubview(lable3_);
    selectBtn_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    selectBtn_->setImage(pf::UIImage::imageNamed("对号"), pf::UIControlStateNormal);
    selectBtn_->setImage(pf::UIImage::imageNamed("对号2"), pf::UIControlStateSelected);
    selectBtn_->setTag(34);
    selectBtn_->setAccessibilityLabel("明细");
    // The tick starts off. btnTouched does not flip it, so the selected image appears only when
    // the button's selected state is set from outside.
    selectBtn_->setSelected(false);
    selectBtn_->addTarget(
        pf::action(*this, "btnTouched:",
                   [this](const auto& sender) { btnTouched(std::dynamic_pointer_cast<pf::UIButton>(sender)); }),
        pf::UIControlEventTouchUpInside);
    content->addSubview(selectBtn_);
    // The origin is a placeholder, since the label's x depends on the tick's frame.
    // moveContentLineTo gives both their real places.
    lable4_ = fittedLabel("明细", {0, 0}, grey(65));
    content->addSubview(lable4_);
    moveContentLineTo(lable3_->frame().origin.y);
}

// Moves the three views together and can be called repeatedly, as only y varies. The tick starts 6
// points left of 普通发票 and is 24 wide, so "明细" starts 24 points right of that button's left edge.
// With y at 111 the tick's top is at 109 and both labels are at 111.
void QVKSubmitOrderTableViewCell4::moveContentLineTo(pf::CGFloat y) {
    lable3_->setFrame({{lable3_->frame().origin.x, y}, lable3_->frame().size});
    selectBtn_->setFrame(pf::CGRectMake(puTongBtn_->frame().origin.x - 6, y - 2, 24, 18));
    lable4_->setFrame({{CGRectGetMaxX(selectBtn_->frame()) + 6, y}, lable4_->frame().size});
}

// As in the four handlers below, the delegate is held weakly, so a touch after it has gone does
// nothing.
void QVKSubmitOrderTableViewCell4::puTongBtnTouched(const std::shared_ptr<pf::UIButton>& b) {
    if (auto d = delegate_.lock()) d->orderBtnClick(*this, b);
}
void QVKSubmitOrderTableViewCell4::zengBtnTouched(const std::shared_ptr<pf::UIButton>& b) {
    if (auto d = delegate_.lock()) d->orderBtnClick2(*this, b);
}
void QVKSubmitOrderTableViewCell4::mineBtnTouched(const std::shared_ptr<pf::UIButton>& b) {
    if (auto d = delegate_.lock()) d->orderBtnClick3(*this, b);
}
void QVKSubmitOrderTableViewCell4::companyBtnTouched(const std::shared_ptr<pf::UIButton>& b) {
    if (auto d = delegate_.lock()) d->orderBtnClick4(*this, b);
}
// Reports the content tick, the fifth of the delegate's calls; the button arrives with its
// selected state unchanged by this cell.
void QVKSubmitOrderTableViewCell4::btnTouched(const std::shared_ptr<pf::UIButton>& b) {
    if (auto d = delegate_.lock()) d->orderBtnClick5(*this, b);
}

}  // namespace qv
