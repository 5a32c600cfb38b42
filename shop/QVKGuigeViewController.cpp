/*
 * Shows one medicine's parameters and its instruction as two tabs above a cart bar. viewDidLoad
 * builds the tabs and the bar, then sends a request for each tab and, when there is a user, one
 * for the cart. The answers meet in afOperationAndObject, where the tag tells them apart: a tab's
 * record is stored and its list built, hidden unless its tab is selected. Adding to the cart runs
 * through cartAdd_, which calls back sendPiece, loadCarAmount and pieceLanded.
 */
#include "shop/QVKGuigeViewController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"
#include "shop/MedicineCartBar.h"
#include "shop/ShopScreens.h"

namespace qv {

using pf::Value;

namespace {

// Each request carries one of these and its answer brings it back, so two requests handled
// differently must not share a value.
constexpr long kParamTag = 1, kInstructionTag = 2, kGuigeSaveTag = 3, kGuigeCartTag = 4;
constexpr pf::CGFloat kTabHeight = 29.5;
constexpr double kRowSpacing = 6;

// Pairs of a row's title and the key of its value in the answer. The order here is the order on
// the screen, and a new row needs only a new pair.
const std::vector<std::pair<const char*, const char*>> kParamRows = {
    {"商品名称", "goodsName"},    {"品牌", "brand"},
    {"规格", "specifications"},   {"重量", "netWeight"},
    {"生产厂商", "manufacturer"}, {"批准文号", "approvalDocument"}};
const std::vector<std::pair<const char*, const char*>> kInstructionRows = {{"通用名称", "commonName"},
                                                                           {"汉语拼音", "englishOrPinyin"},
                                                                           {"商品名称", "goodsName"},
                                                                           {"成分", "ingredients"},
                                                                           {"性状", "tcac"},
                                                                           {"功能主治", "indication"},
                                                                           {"不良反应", "adverseDrugReactions"},
                                                                           {"禁忌", "taboo"},
                                                                           {"注意事项", "notes"}};

}  // namespace

// Other screens fill these fields by name before this one loads, so the strings are a contract:
// changing one means changing whoever sets it.
const PropertyTable<QVKGuigeViewController>& QVKGuigeViewController::propertyTable() {
    static const PropertyTable<QVKGuigeViewController> table{{"medicineId", &QVKGuigeViewController::medicineId_},
                                                             {"dataDict", &QVKGuigeViewController::dataDict_}};
    return table;
}

void QVKGuigeViewController::viewDidLoad() {
    pf::CGFloat W = screenWidth();
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    setTitle("规格参数");
    installShopBarItems(*this, pf::CGSizeMake(40, 20));
    // The left tab starts at 0 and the right one at half the width, each half a screen wide, with
    // a 2 point line directly under it. Hiding a line marks its tab as not selected.
    leftBtn_ = tabButton("药品参数", 0);
    rightBtn_ = tabButton("药品说明", W / 2);
    leftView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, kTabHeight, W / 2, 2));
    rightView_ = std::make_shared<pf::UIView>(pf::CGRectMake(W / 2, kTabHeight, W / 2, 2));
    for (const auto& line : {leftView_, rightView_}) {
        line->setBackgroundColor(appBlue());
        view()->addSubview(line);
    }
    leftBtn_->setSelected(true);
    rightView_->setHidden(true);
    // The bar must be in place before any answer is handled, because list() ends its scroll view
    // at the bar's top and the cart's answer is shown in it.
    cartBar_ = MedicineCartBar::install(*this, {40, pf::CGSizeMake(16, 16), grey(140)},
                                        {[this] { shopCar(); }, [this] { intoCar(); }, [this] { BuyNow(); }});

    pf::ProgressHUD::show();
    std::string id = pf::format("%@", medicineId_);
    // The two tab requests are independent and may be answered in either order, so each answer
    // builds only its own list.
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/medicineSearch/getMedicineParam/%@", restBase(), id), AllMethod::GET, kParamTag,
                        Value(), true);
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/medicineSearch/getMedicineInstruction/%@", restBase(), id), AllMethod::GET,
                        kInstructionTag, Value(), true);
    loadCarAmount();
}

// Takes the progress display down when the screen is left before an answer has done so.
void QVKGuigeViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

std::shared_ptr<pf::UIButton> QVKGuigeViewController::tabButton(const std::string& title, pf::CGFloat x) {
    auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    b->setFrame(pf::CGRectMake(x, 0, screenWidth() / 2, kTabHeight));
    b->setTitle(title, pf::UIControlStateNormal);
    b->setTitleColor(grey(65), pf::UIControlStateNormal);
    b->setTitleColor(appBlue(), pf::UIControlStateSelected);
    b->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    // The button holds this action, so a strong pointer to itself inside it would keep the button
    // alive for good.
    std::weak_ptr<pf::UIButton> weak = b;
    b->addTarget(pf::action(*this, "buttonTouch:",
                            [this, weak](const auto&) {
                                if (auto s = weak.lock()) buttonTouch(s);
                            }),
                 pf::UIControlEventTouchUpInside);
    view()->addSubview(b);
    return b;
}

// Called on loading and again by cartAdd_. Without a user there is no cart to read, and no request
// is sent. The number from nextRead() travels with the request and comes back as the object of the
// answer, which lets cartRead tell an older answer from a newer one.
void QVKGuigeViewController::loadCarAmount() {
    auto user = shopUserId();
    if (!user) return;
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/cart/cartList/%@", restBase(), *user),
                        AllMethod::GET, kGuigeCartTag, Value(cartAdd_.nextRead()), true);
}

void QVKGuigeViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                  const Value& object) {
    Value answer = shopAnswer(data);
    pf::ProgressHUD::dismiss();
    // A record is accepted only if the answer has "data", reports success and holds a dictionary
    // there. Otherwise the stored record stays as it was, and the tab is still built, with bare
    // titles for the values it lacks.
    bool good = answer.containsKey("data") && successIsTrue(answer) && answer["data"].isDict();
    if (tag == kParamTag) {
        if (good) medicineParam_ = answer["data"];
        createView1();
    } else if (tag == kInstructionTag) {
        if (good) medicineInstruction_ = answer["data"];
        createView2();
    } else if (tag == kGuigeSaveTag) {
        // Passed on whole, whether or not it is good, so judging a save is left to cartAdd_.
        cartAdd_.added(answer);
    } else if (tag == kGuigeCartTag) {
        // An answer older than the one shown is left.
        if (cartAdd_.cartRead(answer, pf::format("%@", medicineId_), object.integerValue())) cartBar_->showCart(answer);
    }
}

// Builds one "title：value" row in two greys, the title darker than the value. Its frame has y = 0
// and only its size matters, since list() moves it to its place.
std::shared_ptr<pf::UILabel> QVKGuigeViewController::createNewLable(const std::string& title,
                                                                    const Value& value) const {
    // A value that is not text (missing, null) shows as nothing.
    std::string shown = value.stringValue();
    std::string text = title + "：" + shown;
    pf::TextAttributes whole;
    whole.font = pf::UIFont::systemFontOfSize(12);
    whole.foregroundColor = grey(65);
    whole.lineSpacing = kRowSpacing;
    pf::NSAttributedString attributed(text, whole);
    // An empty value leaves nothing to recolour, so the row stays in the title's grey.
    if (!shown.empty()) {
        pf::TextAttributes valueLook;
        valueLook.foregroundColor = grey(140);
        attributed.addAttributes(valueLook, pf::rangeOfString(text, shown));
    }
    auto label = std::make_shared<pf::UILabel>();
    label->setNumberOfLines(0);
    label->setFont(pf::UIFont::systemFontOfSize(12));
    label->setAttributedText(attributed);
    // The width allows margins of 17.5 on both sides, together 35. Font and line spacing must
    // match those of the attributed text, or a value of several lines would get a wrong height and
    // be cut off or leave a gap.
    pf::CGSize size =
        pf::TextMetrics::sizeOfText(text, pf::UIFont::systemFontOfSize(12), screenWidth() - 35, 0, kRowSpacing);
    label->setFrame(pf::CGRectMake(17.5, 0, size.width, size.height));
    return label;
}

// Stacks an optional heading, the rows and an optional note from top to bottom, with y as the
// running bottom edge. A null heading or an empty note is simply left out. The result is already
// added to the screen, and the caller decides whether it is hidden.
std::shared_ptr<pf::UIScrollView> QVKGuigeViewController::list(
    const Value& record, const std::vector<std::pair<const char*, const char*>>& rows,
    const std::shared_ptr<pf::UILabel>& heading, pf::CGFloat firstTop, const std::string& note) {
    pf::CGFloat W = screenWidth();
    pf::CGFloat top = kTabHeight + 5;
    // Starts 5 points below the tabs, at 29.5 + 5 = 34.5, and ends where the cart bar begins.
    auto scroll = std::make_shared<pf::UIScrollView>(pf::CGRectMake(0, top, W, cartBar_->top() - top));
    scroll->setBackgroundColor(pf::UIColor::whiteColor());
    scroll->setShowsVerticalScrollIndicator(false);
    pf::CGFloat y = firstTop;
    if (heading) {
        scroll->addSubview(heading);
        // firstTop then serves as the gap under the heading. A heading at 8.5 that is 15 high ends
        // at 23.5, and the first row starts at 32.
        y = pf::CGRectGetMaxY(heading->frame()) + firstTop;
    }
    bool first = true;
    for (const auto& [title, key] : rows) {
        auto row = createNewLable(title, record[key]);
        pf::CGRect f = row->frame();
        // The gaps between rows are made by taller labels, not by space between them: a label
        // centres its text vertically, so the extra height is split above and below. With firstTop
        // 21 and text 15 high, the first row ends at 21 + 15 + 2 = 38 and the second at 38 + 15 +
        // 8.5 = 61.5.
        row->setFrame(pf::CGRectMake(17.5, y, f.size.width, f.size.height + (first ? 2 : 8.5)));
        y = pf::CGRectGetMaxY(row->frame());
        first = false;
        scroll->addSubview(row);
    }
    if (!note.empty()) {
        pf::UIFont font = pf::UIFont::systemFontOfSize(12);
        pf::CGSize size = pf::TextMetrics::sizeOfText(note, font, W - 52.5);
        auto tip = std::make_shared<pf::UILabel>(pf::CGRectMake(17.5, y + 8.5, size.width, size.height));
        tip->setText(note);
        tip->setFont(font);
        tip->setTextColor(grey(65));
        tip->setNumberOfLines(0);
        scroll->addSubview(tip);
        y = pf::CGRectGetMaxY(tip->frame());
    }
    // y is now the bottom of the last item, so the content scrolls just as far as it reaches.
    scroll->setContentSize(pf::CGSizeMake(W, y));
    view()->addSubview(scroll);
    return scroll;
}

// An earlier list is removed first, so a repeated answer does not stack a second one over it.
void QVKGuigeViewController::createView1() {
    if (view1_) view1_->removeFromSuperview();
    view1_ = list(medicineParam_, kParamRows, nullptr, 21,
                  pf::format("温馨提示：%@", "部分商品包装更换频繁，如货品与图片不完全一致，请以收到的货物为准！"));
    // The user may have changed tabs while the answer was on its way, so the selected button
    // decides whether the new list shows.
    view1_->setHidden(!leftBtn_->isSelected());
}

void QVKGuigeViewController::createView2() {
    if (view2_) view2_->removeFromSuperview();
    pf::CGFloat W = screenWidth();
    // The heading names the medicine from the instruction's own record, so it is built anew with
    // each answer.
    std::string text = pf::format("%@ 说明书 请仔细阅读说明书并按说明书使用或在药师指导下购买和使用",
                                  medicineInstruction_["goodsName"]);
    pf::UIFont font = pf::UIFont::systemFontOfSize(12);
    pf::CGSize size = pf::TextMetrics::sizeOfText(text, font, W - 35);
    auto heading = std::make_shared<pf::UILabel>(pf::CGRectMake(17.5, 8.5, size.width, size.height));
    heading->setText(text);
    heading->setFont(font);
    heading->setTextColor(RGB(234, 111, 54));
    heading->setNumberOfLines(0);
    view2_ = list(medicineInstruction_, kInstructionRows, heading, 8.5, "");
    view2_->setHidden(!rightBtn_->isSelected());
}

// Any button other than leftBtn_ counts as the right tab. A list may still be null if its answer
// has not come; createView1 or createView2 then reads the selection made here.
void QVKGuigeViewController::buttonTouch(const std::shared_ptr<pf::UIButton>& button) {
    bool parameters = button == leftBtn_;
    leftBtn_->setSelected(parameters);
    rightBtn_->setSelected(!parameters);
    leftView_->setHidden(!parameters);
    rightView_->setHidden(parameters);
    if (view1_) view1_->setHidden(!parameters);
    if (view2_) view2_->setHidden(parameters);
}

void QVKGuigeViewController::intoCar() {
    // A true result ends the tap here, so nothing is added to the cart without a user.
    if (openLoginWithoutUser(*this)) return;
    cartAdd_.tap();
}

// The picture is the first image of the detail handed over in dataDict_, not something from the
// answers requested here.
void QVKGuigeViewController::pieceLanded() { cartBar_->celebrate(dataDict_["images"][0]["imgUrl"].stringValue()); }

// The request goes out under kGuigeSaveTag, so its answer returns through afOperationAndObject to
// cartAdd_.
void QVKGuigeViewController::sendPiece() {
    saveOnePiece(shared_from_this(), pf::format("%@", medicineId_), medicineParam_, kGuigeSaveTag);
}

// The order screen's key is spelled "medicineID", unlike this screen's "medicineId", and the value
// is passed as an integer.
void QVKGuigeViewController::BuyNow() {
    pushScreenNamed(navigationController(), "QVKSubmitOrderViewController",
                    {{"medicineID", Value(medicineId_.integerValue())}}, true);
}

void QVKGuigeViewController::shopCar() {
    pushScreenNamed(navigationController(), "QVKShopCarViewController", {}, true);
}

}  // namespace qv
