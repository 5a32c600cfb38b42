/*
 * Shows the cart and keeps its working copy in dataArray_, the server's lines with an added
 * "isOpen" mark of "YES" or "NO". Each time the screen appears, loadCarList asks for the lines and
 * takeLines replaces the copy, the rows and the total. Taps in a row come back through the
 * ButtonClicked methods, which change dataArray_ first and then bring the visible cells and the
 * total in line with it. Counts are shown at once and sent afterwards, while a deletion waits for
 * the server's answer. The pay button's selected state records whether the total can be paid, and
 * btnClicked relies on it.
 */
#include "shop/QVKShopCarViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/MoneyText.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "shop/ShopMoney.h"
#include "shop/ShopScreens.h"

namespace qv {

using pf::Value;

namespace {

// These tags travel with the requests and come back in afOperationAndObject, which chooses the
// handling by them alone.
constexpr long kCartListTag = 1, kAmountTag = 3, kCartDeleteTag = 4;
constexpr pf::CGFloat kCartBarHeight = 49.5;
constexpr pf::CGFloat kRowHeight = 101.5;
// Both the starting text of the total and the text showTotal compares with, so it has to stay
// equal to what oneDecimalYuan gives for nothing.
const char* const kZero = "0.0";

}  // namespace

// Creates every view the later calls use without a null check, so it has to run before the first
// load. With a screen height of 667, H is 603, the table takes 553.5 and the bar the remaining
// 49.5.
void QVKShopCarViewController::viewDidLoad() {
    pf::CGFloat W = screenWidth(), H = screenHeight() - 64;
    setTitle("购物车");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    installShopBackItem(*this);
    mainTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - kCartBarHeight));
    mainTableView_->setDataSource(self<QVKShopCarViewController>());
    mainTableView_->setDelegate(self<QVKShopCarViewController>());
    view()->addSubview(mainTableView_);
    buildBottomBar();
    mainTableView_->setTableHeaderView(tableHeader());

    // Added after the table and the bar and as high as both, so while it is visible it also covers
    // 去结算. The unreadable note has only the table's frame and leaves the bar in sight.
    emptImageView_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, W, H));
    emptImageView_->setBackgroundColor(pf::UIColor::whiteColor());
    emptImageView_->setImage(pf::UIImage::imageNamed("pic_data_empty"));
    emptImageView_->setContentMode(pf::UIViewContentMode::Center);
    // Image views ignore touches by default; without this the tap that loads the cart again would
    // not arrive.
    emptImageView_->setUserInteractionEnabled(true);
    emptImageView_->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "tapAction:", [this](const auto&) { tapAction(); })));
    emptImageView_->setHidden(true);
    view()->addSubview(emptImageView_);
    unreadableNote_ = listUnreadableNote(mainTableView_->frame(),
                                         pf::action(*this, "tapAction:", [this](const auto&) { tapAction(); }));
    view()->addSubview(unreadableNote_);
}

void QVKShopCarViewController::buildBottomBar() {
    pf::CGFloat W = screenWidth(), H = screenHeight() - 64;
    const pf::UIColor orange = RGB(234, 111, 54);
    auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(0, H - kCartBarHeight, W, kCartBarHeight));
    bar->setBackgroundColor(pf::UIColor::whiteColor());
    auto due = shopLabel(pf::CGRectMake(10, 8, 60, 18), "应付总额", 14, grey(65));
    due->sizeToFit();
    bar->addSubview(due);
    pf::CGFloat x = pf::CGRectGetMaxX(due->frame()) + 4;
    bar->addSubview(shopLabel(pf::CGRectMake(x, 10, 12, 14), "￥", 12, orange));
    // The amount ends at W - 110, which keeps 10 clear of the button that starts at W - 100.
    priceLable_ = shopLabel(pf::CGRectMake(x + 12, 6, W - x - 12 - 110, 20), kZero, 17, orange);
    bar->addSubview(priceLable_);
    bar->addSubview(shopLabel(pf::CGRectMake(10, 30, 80, 14), "不含运费", 11, grey(140)));
    accountBtn_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    accountBtn_->setFrame(pf::CGRectMake(W - 100, 0, 100, kCartBarHeight));
    accountBtn_->setTitle("去结算", pf::UIControlStateNormal);
    accountBtn_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    // Starts grey and unselected, matching the zero beside it. The button is not disabled, so it
    // still takes taps, and btnClicked turns them away while it is unselected.
    accountBtn_->setBackgroundColor(grey(140));
    accountBtn_->addTarget(pf::action(*this, "btnClicked", [this](const auto&) { btnClicked(); }),
                           pf::UIControlEventTouchUpInside);
    bar->addSubview(accountBtn_);
    view()->addSubview(bar);
}

// Also creates changeBtn_, the check mark for all lines, which takeLines and the tap handlers set
// later.
std::shared_ptr<pf::UIView> QVKShopCarViewController::tableHeader() {
    pf::CGFloat W = screenWidth();
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 33.5));
    header->setBackgroundColor(pf::UIColor::whiteColor());
    changeBtn_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    changeBtn_->setFrame(pf::CGRectMake(7, 2, 30, 30));
    changeBtn_->setImage(pf::UIImage::imageNamed("对号"), pf::UIControlStateNormal);
    changeBtn_->setImage(pf::UIImage::imageNamed("对号2"), pf::UIControlStateSelected);
    changeBtn_->setAccessibilityLabel("全选");
    // Held weakly because the button keeps its own action; a strong capture would keep both alive.
    std::weak_ptr<pf::UIButton> weak = changeBtn_;
    changeBtn_->addTarget(pf::action(*this, "daGou:",
                                     [this, weak](const auto&) {
                                         if (auto b = weak.lock()) daGou(b);
                                     }),
                          pf::UIControlEventTouchUpInside);
    header->addSubview(changeBtn_);
    header->addSubview(shopLabel(pf::CGRectMake(45, 8, 120, 18), "Qelvora", 14, grey(140)));
    auto notice = shopLabel(pf::CGRectMake(W - 130, 8, 120, 18), "满100元包邮！", 12, grey(140));
    notice->setTextAlignment(pf::NSTextAlignment::Right);
    header->addSubview(notice);
    auto hairline = std::make_shared<pf::UIView>(pf::CGRectMake(0, 33, W, 0.5));
    hairline->setBackgroundColor(grey(220));
    header->addSubview(hairline);
    return header;
}

// Loads on each appearance, so changes made on another screen show up here. A load checks every
// line, so marks the user had cleared are set again.
void QVKShopCarViewController::viewWillAppear(bool) {
    setRootTabBarHidden(*this, true);
    loadCarList();
}

// Clears the progress sign if the user leaves while a request is still running.
void QVKShopCarViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

// Without a user the empty picture covers the cart and no request goes out. A tap on it comes back
// here, and once loginOpened_ is set it no longer opens the login screen.
void QVKShopCarViewController::loadCarList() {
    auto user = shopUserId();
    if (!user) {
        emptImageView_->setHidden(false);
        // Once: coming back from the login screen unsigned leaves the empty cart.
        if (!loginOpened_) loginOpened_ = openLoginWithoutUser(*this);
        return;
    }
    pf::ProgressHUD::show();
    AllMethod::postData(Value(), shared_from_this(), pf::format("%@/cart/cartList/%@", restBase(), *user),
                        AllMethod::GET, kCartListTag, Value(), true);
}

void QVKShopCarViewController::tapAction() { loadCarList(); }

// All three kinds of answer arrive here. A list answer replaces the lines. A successful count
// needs nothing taken from it, because the new count is already in dataArray_. A deletion ends in
// one of three ways: outcome unknown, so load again; done, so take the lines the answer carries;
// refused, so keep the present lines and redraw them.
void QVKShopCarViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                    const Value& object) {
    pf::ProgressHUD::dismiss();
    Value answer = shopAnswer(data);
    if (tag == kCartListTag) {
        // No answer, a refusal, or one without the cart's lines tells
        // nothing of the cart: said so, never shown as an empty cart.
        takeLines(successIsTrue(answer) ? answer : Value(), false);
    } else if (tag == kAmountTag) {
        if (!successIsTrue(answer)) {
            // The cart shows what the server holds, and no later count of
            // the line goes on top of it.
            AllMethod::dropWaitingCartLineCount(object);
            loadCarList();
            return;
        }
    } else if (tag == kCartDeleteTag) {
        if (outcomeNotKnown(answer)) {
            // The line may be gone: the cart shows what the server holds.
            showOutcomeUnknown();
            return loadCarList();
        }
        if (successIsTrue(answer)) return takeLines(answer, true);
        emptImageView_->setHidden(dataArray_.count() > 0);
        mainTableView_->reloadData();
    }
    showTotal();
}

// Replaces the cart with the answer's lines and tells three cases apart: unreadable lines show the
// note, a readable but empty list shows the empty picture, and anything else shows rows. With
// keepMarks, lines A "NO" and B "YES" leave A unchecked after B is deleted, whereas a plain load
// would check it.
void QVKShopCarViewController::takeLines(const Value& answer, bool keepMarks) {
    std::optional<Value> lines = readRows(answer["data"], kCartLineShape);
    unreadableNote_->setHidden(lines.has_value());
    // Lines that cannot be read are none of them: no row, no total, no 去结算.
    Value kept = Value::array();
    bool all = true;
    for (Value line : lines.value_or(Value::array()).arrayValue()) {
        // After a deletion the lines left keep their check marks; one not
        // shown before is checked, as a load checks every line.
        Value mark("YES");
        if (keepMarks)
            for (const auto& before : dataArray_.arrayValue())
                if (before["id"] == line["id"]) mark = before["isOpen"] == "YES" ? "YES" : "NO";
        all = all && mark == "YES";
        line.setObject(mark, "isOpen");
        kept.addObject(line);
    }
    // Assigned only after the loop, which still reads the old marks from dataArray_.
    dataArray_ = kept;
    // With no lines, `all` is still true from its start value, so an empty cart must not set the
    // check mark.
    if (kept.count() > 0) changeBtn_->setSelected(all);
    emptImageView_->setHidden(!lines || kept.count() > 0);
    mainTableView_->reloadData();
    showTotal();
}

// Sums the lines again and decides whether the cart can be paid. Call it after each change to a
// mark, a count or the lines, or the button keeps its former state.
void QVKShopCarViewController::showTotal() {
    // The total in fen, so that no sum of prices drifts; one that cannot be
    // read is said, and offers no 去结算.
    std::optional<Fen> total = checkedLinesFen(dataArray_);
    std::string text = moneyFigureText(total, oneDecimalYuan);
    priceLable_->setText(text);
    // A total shown as "0.0", as when no line is checked, is not payable even though it can be
    // read.
    bool payable = moneyButtonLive(total) && text != kZero;
    accountBtn_->setSelected(payable);
    accountBtn_->setBackgroundColor(payable ? RGB(241, 82, 89) : grey(140));
}

// Marks by medicine, so several cart lines of one medicine change together. Returns whether every
// line is now checked, which is why the loop runs to the end instead of stopping at a match: with
// A "NO" and B "YES", checking A gives true.
bool QVKShopCarViewController::checkLinesOf(const Value& medicineID, const char* isOpen) {
    bool all = true;
    for (auto& line : dataArray_.mutableArray()) {
        if (line["medicineId"] == medicineID) line.setObject(Value(isOpen), "isOpen");
        if (!(line["isOpen"] == "YES")) all = false;
    }
    return all;
}

// Copies marks and counts from dataArray_ into the cells, so the array has to be changed first.
// Rows out of sight need nothing, as they are built from the array when they appear.
void QVKShopCarViewController::showCellsOf(const Value& medicineID) {
    for (const auto& shown : mainTableView_->visibleCells()) {
        auto cell = std::dynamic_pointer_cast<QVKShopCarTableViewCell2>(shown);
        if (!cell || !(cell->medicineId() == medicineID)) continue;
        for (const auto& line : dataArray_.arrayValue())
            if (line["medicineId"] == medicineID) {
                cell->gouBtn()->setSelected(line["isOpen"] == "YES");
                cell->numText()->setText(pf::format("%@", line["buyAmount"]));
                break;
            }
    }
}

// Clearing one line always clears the mark for all, while setting one sets it only when no other
// line is left unchecked.
void QVKShopCarViewController::buttonClick(QVKShopCarTableViewCell2&, const std::shared_ptr<pf::UIButton>& button,
                                           const Value& medicineID) {
    if (button->isSelected()) {
        button->setSelected(false);
        checkLinesOf(medicineID, "NO");
        changeBtn_->setSelected(false);
    } else {
        button->setSelected(true);
        if (checkLinesOf(medicineID, "YES")) changeBtn_->setSelected(true);
    }
    showCellsOf(medicineID);
    showTotal();
}

// Flips the mark for all and writes it to every line, but only to the cells in view; the others
// pick it up from dataArray_.
void QVKShopCarViewController::daGou(const std::shared_ptr<pf::UIButton>& button) {
    bool all = !button->isSelected();
    button->setSelected(all);
    for (auto& line : dataArray_.mutableArray()) line.setObject(Value(all ? "YES" : "NO"), "isOpen");
    for (const auto& cell : mainTableView_->visibleCells())
        if (auto line = std::dynamic_pointer_cast<QVKShopCarTableViewCell2>(cell)) line->gouBtn()->setSelected(all);
    showTotal();
}

// Takes the count from the cell's text and moves it by one within 1 to 99: "+" on 5 gives 6, "+"
// on 99 stays 99 and "-" on 1 stays 1. A typed amount, titled "T", passes unchanged because the
// cell has already brought it into range. The line also becomes checked, and the count is sent
// even when a limit kept it the same.
void QVKShopCarViewController::changeButtonClicked(QVKShopCarTableViewCell2& cell,
                                                   const std::shared_ptr<pf::UIButton>& button, const Value& medicineID,
                                                   const Value& carID) {
    auto user = shopUserId();
    if (!user) {
        openLoginWithoutUser(*this);
        return;
    }
    long q = static_cast<long>(Value(cell.numText()->text()).integerValue());
    std::string title = button->currentTitle();
    if (title == "-" && q > 1) --q;
    else if (title == "+" && q < 99) ++q;
    cell.gouBtn()->setSelected(true);
    std::string amount = pf::format("%ld", q);
    bool all = true;
    for (auto& line : dataArray_.mutableArray()) {
        if (line["medicineId"] == medicineID) {
            line.setObject(Value("YES"), "isOpen");
            line.setObject(Value(amount), "buyAmount");
        }
        if (!(line["isOpen"] == "YES")) all = false;
    }
    // There is no need to clear the mark otherwise: this method only checks lines, so a mark that
    // was rightly set stays right.
    if (all) changeBtn_->setSelected(true);
    showCellsOf(medicineID);
    // Set directly as well, so the reporting cell shows the count even if it is not among the
    // visible ones.
    cell.numText()->setText(amount);
    showTotal();
    // The count shows at once; the server gets the counts of a line one at
    // a time, the last one last, and the screen stays free for the next press.
    AllMethod::setCartLineCount(medicineID, carID, q, shared_from_this(), kAmountTag);
}

// The row stays until the server answers, and takeLines then removes it by showing the lines that
// are left.
void QVKShopCarViewController::deleteButtonClicked(QVKShopCarTableViewCell2&, const std::shared_ptr<pf::UIButton>&,
                                                   const Value& carID, const Value&) {
    auto user = shopUserId();
    if (!user) {
        openLoginWithoutUser(*this);
        return;
    }
    // The lambda borrows user and carID by reference, so it has to run before this method returns.
    deleteTap_.run([&] {
        AllMethod::postData(Value(), shared_from_this(),
                            pf::format("%@/cart/delete/%@?id=%@", restBase(), *user, carID), AllMethod::GET,
                            kCartDeleteTag, Value(), true);
    });
}

void QVKShopCarViewController::btnClicked() {
    // A quantity still being typed is taken (and sent) before the lines go.
    view()->endEditing(true);
    // Checked only after editing ends: that passes through changeButtonClicked, which may check
    // the line and change the total, and with it this state and the lines gathered below.
    if (!accountBtn_->isSelected()) return;
    Value chosen = Value::array();
    for (const auto& line : dataArray_.arrayValue())
        if (line["isOpen"] == "YES") chosen.addObject(line);
    pushScreenNamed(navigationController(), "QVKSubmitOrderViewController",
                    {{"dataArray", chosen}, {"kind", Value("car")}}, true);
}

std::int64_t QVKShopCarViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(dataArray_.count());
}

// Builds a new cell on every call instead of reusing one, so each call also starts a picture
// request.
std::shared_ptr<pf::UITableViewCell> QVKShopCarViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    auto cell = QVKShopCarTableViewCell2::cellWithDict(dataArray_[static_cast<std::size_t>(ip.row)]);
    cell->setDelegate(std::dynamic_pointer_cast<ButtonClicked>(shared_from_this()));
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    return cell;
}

// Names a row by its record, using the same shape that takeLines reads the lines with.
pf::Value QVKShopCarViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return recordKey(dataArray_[static_cast<std::size_t>(ip.row)], kCartLineShape);
}

pf::CGFloat QVKShopCarViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return kRowHeight;
}

// Passes the id on as an integer, whatever form the server sent it in.
void QVKShopCarViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    pushScreenNamed(navigationController(), "QVKMedicineInfoViewController",
                    {{"medicineId", Value(dataArray_[static_cast<std::size_t>(ip.row)]["medicineId"].integerValue())}},
                    true);
}

}  // namespace qv
