/*
 * Builds one cart row from a line's dictionary and passes what the user does in it to a weakly
 * held delegate. initWithDict keeps the two ids, asks the server for the medicine's detail and
 * lays out the views; the picture is filled in when that answer reaches afOperationAndObject. The
 * stepper buttons and the typed amount share one path, SubBtnClicked, and the delegate tells them
 * apart by the button's title. The cell never works out a new count: the delegate reads numText,
 * decides, and writes the result back.
 */
#include "shop/QVKShopCarTableViewCell2.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/TextMetrics.h"
#include "shop/ShopScreens.h"

namespace qv {

using pf::Value;

namespace {

// This tag marks a request and the two below mark buttons, so the shared value 1 does not clash.
constexpr long kPictureTag = 1;
constexpr long kMinusTag = 1, kPlusTag = 2;

std::shared_ptr<pf::UIView> divider(pf::CGFloat x) {
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(x, 0, 0.5, 20.5));
    line->setBackgroundColor(pf::UIColor::lightGrayColor());
    return line;
}

}  // namespace

// The cell has to be owned by a shared_ptr before initWithDict runs, because that method calls
// shared_from_this for the request and for the text field's delegate. The caller sets the delegate
// afterwards; until then taps go nowhere.
std::shared_ptr<QVKShopCarTableViewCell2> QVKShopCarTableViewCell2::cellWithDict(const Value& line) {
    auto cell = std::make_shared<QVKShopCarTableViewCell2>();
    cell->initWithDict(line);
    return cell;
}

void QVKShopCarTableViewCell2::initWithDict(const Value& line) {
    pf::CGFloat W = screenWidth();
    const pf::UIColor priceColour = RGB(234, 111, 54);
    carid_ = line["id"];
    medicineId_ = line["medicineId"];
    // Sent for each cell that is built, so a table reload that builds new cells asks for their
    // pictures again. Despite its name, the call is made with GET here.
    AllMethod::postData(
        Value(), shared_from_this(),
        pf::format("%@/medicineSearch/medicineDetail/%d", restBase(), static_cast<int>(medicineId_.integerValue())),
        AllMethod::GET, kPictureTag, Value(), true);

    gouBtn_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    gouBtn_->setFrame(pf::CGRectMake(7, 25, 30, 30));
    gouBtn_->setImage(pf::UIImage::imageNamed("对号"), pf::UIControlStateNormal);
    gouBtn_->setImage(pf::UIImage::imageNamed("对号2"), pf::UIControlStateSelected);
    // The mark is the text "YES", which the cart screen writes into the line itself; any other
    // value leaves the box unchecked.
    gouBtn_->setSelected(line["isOpen"] == "YES");
    gouBtn_->setAccessibilityLabel("选择");
    // The action is held by the button, so capturing the button strongly would make a cycle and
    // neither would be freed.
    std::weak_ptr<pf::UIButton> weakGou = gouBtn_;
    gouBtn_->addTarget(pf::action(*this, "btnClicked:",
                                  [this, weakGou](const auto&) {
                                      if (auto b = weakGou.lock()) btnClicked(b);
                                  }),
                       pf::UIControlEventTouchUpInside);
    contentView()->addSubview(gouBtn_);

    iconImage_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(pf::CGRectGetMaxX(gouBtn_->frame()) + 9, 10, 60, 60));
    iconImage_->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
    contentView()->addSubview(iconImage_);

    // The check button ends at 37 and the picture spans 46 to 106, so the text column starts at
    // 123.5. Each row below takes its top from the frame above it.
    pf::CGFloat left = pf::CGRectGetMaxX(iconImage_->frame()) + 17.5;
    auto name = shopLabel(pf::CGRectMake(left, 10, W - (left + 15), 15), line["goodsName"].stringValue(), 12, grey(65));
    contentView()->addSubview(name);
    auto spec = shopLabel(pf::CGRectMake(left, pf::CGRectGetMaxY(name->frame()) + 8, 0, 0),
                          pf::format("规格：%@", line["specifications"]), 10, grey(140));
    spec->sizeToFit();
    contentView()->addSubview(spec);
    pf::CGFloat priceTop = pf::CGRectGetMaxY(spec->frame()) + 8;
    auto currency = shopLabel(pf::CGRectMake(left, priceTop, 10, 10), "￥", 10, priceColour);
    contentView()->addSubview(currency);
    pf::CGFloat priceLeft = pf::CGRectGetMaxX(currency->frame());
    // One decimal for display only: 8 shows as "8.0". The cart's total is summed from its own
    // lines, not from this label.
    std::string price = pf::format("%.1f", line["price"].doubleValue());
    pf::UIFont priceFont = pf::UIFont::systemFontOfSize(12);
    pf::CGSize priceSize = pf::TextMetrics::sizeOfText(price, priceFont, W - priceLeft - 10);
    priceLable_ =
        shopLabel(pf::CGRectMake(priceLeft, priceTop, W - priceLeft - 10, priceSize.height), price, 12, priceColour);
    contentView()->addSubview(priceLable_);

    auto box =
        std::make_shared<pf::UIView>(pf::CGRectMake(left, pf::CGRectGetMaxY(priceLable_->frame()) + 8, 119, 20.5));
    box->setBackgroundColor(pf::UIColor::whiteColor());
    box->layer()->borderWidth = 0.5;
    box->layer()->borderColor = grey(140);
    // Makes "-" or "+". The title is more than a caption: the cart screen compares it to choose
    // the direction, so changing the text here breaks the counting.
    auto stepper = [this](const char* title, long tag, pf::CGFloat x) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(x, 0, 39, 20.5));
        b->setTitle(title, pf::UIControlStateNormal);
        b->setTag(tag);
        b->setTitleColor(grey(140), pf::UIControlStateNormal);
        std::weak_ptr<pf::UIButton> weak = b;
        b->addTarget(pf::action(*this, "SubBtnClicked:",
                                [this, weak](const auto&) {
                                    if (auto s = weak.lock()) SubBtnClicked(s);
                                }),
                     pf::UIControlEventTouchUpInside);
        return b;
    };
    auto minus = stepper("-", kMinusTag, 0);
    minus->setTitleColor(pf::UIColor::lightGrayColor(), pf::UIControlStateHighlighted);
    box->addSubview(minus);
    box->addSubview(divider(39));
    numText_ = std::make_shared<pf::UITextField>(pf::CGRectMake(39, 0, 39, 20.5));
    numText_->setText(pf::format("%@", line["buyAmount"]));
    numText_->setFont(pf::UIFont::systemFontOfSize(12));
    numText_->setTextColor(RGB(77, 187, 254));
    numText_->setTextAlignment(pf::NSTextAlignment::Center);
    numText_->setKeyboardType(pf::UIKeyboardType::NumberPad);
    // Makes this cell hear the end of typing, without which a typed amount would stay in the box
    // and never reach the cart.
    numText_->setDelegate(std::dynamic_pointer_cast<pf::UITextFieldDelegate>(shared_from_this()));
    box->addSubview(numText_);
    box->addSubview(divider(78));
    auto plus = stepper("+", kPlusTag, 78);
    plus->setShowsTouchWhenHighlighted(true);
    box->addSubview(plus);
    contentView()->addSubview(box);

    auto remove = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    remove->setFrame(pf::CGRectMake(W - 35, 76.5, 30, 30));
    remove->setImage(pf::UIImage::imageNamed("删除"), pf::UIControlStateNormal);
    remove->setAccessibilityLabel("删除");
    std::weak_ptr<pf::UIButton> weakRemove = remove;
    remove->addTarget(pf::action(*this, "ddddddddddd:",
                                 [this, weakRemove](const auto&) {
                                     if (auto b = weakRemove.lock()) ddddddddddd(b);
                                 }),
                      pf::UIControlEventTouchUpInside);
    contentView()->addSubview(remove);
}

// When the screen behind the weak delegate is gone, the tap does nothing; the same holds for the
// two methods below.
void QVKShopCarTableViewCell2::btnClicked(const std::shared_ptr<pf::UIButton>& button) {
    if (auto d = delegate_.lock()) d->buttonClick(*this, button, medicineId_);
}

void QVKShopCarTableViewCell2::SubBtnClicked(const std::shared_ptr<pf::UIButton>& button) {
    if (auto d = delegate_.lock()) d->changeButtonClicked(*this, button, medicineId_, carid_);
}

// Here the cart line's id comes before the medicine's, the reverse of changeButtonClicked. Both
// are pf::Value, so the compiler does not notice a swap.
void QVKShopCarTableViewCell2::ddddddddddd(const std::shared_ptr<pf::UIButton>& button) {
    if (auto d = delegate_.lock()) d->deleteButtonClicked(*this, button, carid_, medicineId_);
}

// Wraps a typed amount in a button titled "T" that is never shown, so that it travels the same way
// as a stepper tap. The text is corrected first because the delegate reads the field, not an
// argument: 250 is reported as 99 and 0 as 1, while 57 passes as typed.
void QVKShopCarTableViewCell2::textFieldDidEndEditing(pf::UITextField& field) {
    auto typed = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    typed->setTitle("T", pf::UIControlStateNormal);
    std::int64_t amount = Value(field.text()).integerValue();
    if (amount >= 100) field.setText("99");
    else if (amount < 1) field.setText("1");
    SubBtnClicked(typed);
}

void QVKShopCarTableViewCell2::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                    const Value&) {
    if (tag != kPictureTag) return;
    Value answer = shopAnswer(data);
    // A refused answer, or one without data, leaves the picture view as it is; the placeholder is
    // only given together with an address to load.
    if (!answer.containsKey("data") || !successIsTrue(answer)) return;
    pf::setImageWithURL(iconImage_, answer["data"]["images"][0]["imgUrl"].stringValue(),
                        pf::UIImage::imageNamed("pic_placeholder"));
}

}  // namespace qv
