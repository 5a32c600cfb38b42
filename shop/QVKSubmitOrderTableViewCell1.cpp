/*
 * Builds one order line as a cell and reports changes to its quantity. initWithDict creates the
 * cell and hands the line to build, which lays out the labels, the stepper box and the amount,
 * each row placed from the frame of the one above. Stepper taps and finished typing both end in
 * subTouched, which passes the cell, a button and the medicine id to the delegate. The button's
 * tag and title tell the delegate which of the three happened.
 */
#include "shop/QVKSubmitOrderTableViewCell1.h"

#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "shop/ShopMoney.h"

namespace qv {

using pf::Value;

QVKSubmitOrderTableViewCell1::QVKSubmitOrderTableViewCell1()
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {}

// A nil line skips build, so the labels, field and buttons of that cell stay null, medicineId_
// stays 0 and layoutAmount returns at once.
std::shared_ptr<QVKSubmitOrderTableViewCell1> QVKSubmitOrderTableViewCell1::initWithDict(const Value& line) {
    auto cell = std::make_shared<QVKSubmitOrderTableViewCell1>();
    if (!line.isNil()) cell->build(line);
    return cell;
}

// Runs once for a cell, from initWithDict, since it adds its subviews without removing earlier
// ones. The id is narrowed to 32 bits, the width the delegate takes.
void QVKSubmitOrderTableViewCell1::build(const Value& line) {
    medicineId_ = static_cast<std::int32_t>(line["medicineId"].integerValue());
    num_ = 1;
    priceValue_ = line["price"];
    auto content = contentView();
    pf::UIColor dark = grey(65), pale = grey(140), orange = RGB(234, 111, 54);

    auto title = fittedLabel(pf::format("%@", line["goodsName"]), {10, 14.5}, dark);
    content->addSubview(title);
    auto count = fittedLabel("数量", {10, CGRectGetMaxY(title->frame()) + 19}, pale);
    content->addSubview(count);
    lable2_ = fittedLabel("小计", {10, CGRectGetMaxY(count->frame()) + 19}, pale);
    content->addSubview(lable2_);

    // The box starts 16 points under the title and the "数量" label 19 under it, so the box's top
    // edge sits 3 points higher than the label's.
    auto box = std::make_shared<pf::UIView>(
        pf::CGRectMake(CGRectGetMaxX(count->frame()) + 18, CGRectGetMaxY(title->frame()) + 16, 90, 18));
    box->setBackgroundColor(pf::UIColor::whiteColor());
    box->layer()->borderWidth = 0.5;
    box->layer()->borderColor = pf::UIColor::lightGrayColor();
    content->addSubview(box);
    // Makes one end of the stepper. Tag 1 is minus and tag 2 is plus, and both share subTouched,
    // so the tag is what separates them. Across the 90-point box, minus takes 0 to 30, the field
    // 30 to 60 and plus 60 to 90, with the divider bars at 30 and 60.
    auto stepper = [&](const char* word, std::int64_t tag, pf::CGFloat x) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(x, 0, 30, 18));
        b->setTag(tag);
        b->setTitle(word, pf::UIControlStateNormal);
        b->setTitleColor(pale, pf::UIControlStateNormal);
        b->setTitleColor(pf::UIColor::lightGrayColor(), pf::UIControlStateHighlighted);
        b->addTarget(
            pf::action(*this, "subTouched:",
                       [this](const auto& sender) { subTouched(std::dynamic_pointer_cast<pf::UIButton>(sender)); }),
            pf::UIControlEventTouchUpInside);
        box->addSubview(b);
        return b;
    };
    minus_ = stepper("-", 1, 0);
    plus_ = stepper("+", 2, 60);
    plus_->setShowsTouchWhenHighlighted(true);
    for (pf::CGFloat x : {30.0, 60.0}) {
        auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(x, 0, 0.5, 18));
        bar->setBackgroundColor(pf::UIColor::lightGrayColor());
        box->addSubview(bar);
    }
    numText_ = std::make_shared<pf::UITextField>(pf::CGRectMake(30, 0, 30, 18));
    numText_->setTextColor(RGB(77, 187, 254));
    numText_->setTextAlignment(pf::NSTextAlignment::Center);
    numText_->setKeyboardType(pf::UIKeyboardType::NumberPad);
    numText_->setFont(pf::UIFont::systemFontOfSize(15));
    // The cell is the field's own delegate, which is how the end of typing reaches
    // textFieldDidEndEditing.
    numText_->setDelegate(self<QVKSubmitOrderTableViewCell1>());
    box->addSubview(numText_);

    priceLable_ = std::make_shared<pf::UILabel>();
    priceLable_->setFont(pf::UIFont::systemFontOfSize(15));
    priceLable_->setTextColor(orange);
    content->addSubview(priceLable_);
    signLable_ = std::make_shared<pf::UILabel>();
    signLable_->setFont(pf::UIFont::systemFontOfSize(15));
    signLable_->setTextColor(orange);
    signLable_->setText("￥");
    addSubview(signLable_);

    // The presence of the "images" key, not its value, picks the case: such a line shows one unit
    // at its price and its buyAmount is not read. Other lines show buyAmount, and their amount is
    // worked out from price and buyAmount together.
    if (line.containsKey("images")) {
        numText_->setText("1");
        priceLable_->setText(moneyFigureText(payableFen(line["price"]), oneDecimalYuan));
    } else {
        numText_->setText(pf::format("%@", line["buyAmount"]));
        priceLable_->setText(moneyFigureText(lineFen(line["price"], line["buyAmount"].integerValue()), oneDecimalYuan));
    }
    // Comes after the amount's text is set, because the frame is measured from that text. Whoever
    // changes the text later has to call layoutAmount again.
    layoutAmount();
}

void QVKSubmitOrderTableViewCell1::layoutAmount() {
    if (!priceLable_ || !lable2_) return;
    pf::CGSize size = sizeWithString(priceLable_->text(), 15);
    // For example, on a 375-point screen an amount 40 points wide starts at 375 - 10.5 - 40 =
    // 324.5, and the sign then starts at 312.5.
    priceLable_->setFrame(
        pf::CGRectMake(screenWidth() - 10.5 - size.width, lable2_->frame().origin.y, size.width, size.height));
    signLable_->setFrame(pf::CGRectMake(priceLable_->frame().origin.x - 12, priceLable_->frame().origin.y + 2, 10, 10));
}

void QVKSubmitOrderTableViewCell1::subTouched(const std::shared_ptr<pf::UIButton>& button) {
    if (auto d = delegate_.lock()) d->buttonClick(*this, button, medicineId_);
}

// The text is corrected before the report, so a delegate that reads numText finds the corrected
// quantity: 250 has become "99", 0 has become "1", and 42 stays as typed.
void QVKSubmitOrderTableViewCell1::textFieldDidEndEditing(pf::UITextField& field) {
    std::int64_t typed = Value(field.text()).integerValue();
    // A quantity is 1 to 99 whatever is typed.
    if (typed >= 100) field.setText("99");
    else if (typed < 1) field.setText("1");
    // This button is never shown. Its tag 0 keeps it apart from minus (1) and plus (2).
    auto signal = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    signal->setTitle("T", pf::UIControlStateNormal);
    signal->setTag(0);
    subTouched(signal);
}

}  // namespace qv
