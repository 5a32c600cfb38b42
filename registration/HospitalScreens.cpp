/*
 * Helpers without state of their own that the hospital screens call while they set up, draw rows
 * and move on. The text helpers turn a record's values into what may be shown, and their results
 * go into the cells and rich-text rows made here. Cells come from the table's reuse queue first
 * and are built only when it has none, so whatever differs between rows has to be set again on
 * each pass. The button makers attach the view and the action in one step.
 */
#include "registration/HospitalScreens.h"

#include <algorithm>

#include "core/AllMethod.h"
#include "core/MoneyText.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "registration/HospitalContext.h"

namespace qv {

// A hospital counts as chosen when its web URL is a string. The answer true comes at once, half a
// second before the pop, so the caller has to stop its own set-up on it.
bool leaveWithoutHospital(pf::UIViewController& controller) {
    if (HospitalContext::worldWebURL().isString()) return false;
    pf::ProgressHUD::showErrorWithStatus("还没有绑定医院");
    auto weak = controller.weakSelf<pf::UIViewController>();
    pf::RunLoop::main().performAfter(controller.self<pf::UIViewController>(), "popViewControllerAnimated:", 0.5,
                                     [weak] {
                                         auto s = weak.lock();
                                         // Within the half second the screen may have gone or left
                                         // its navigation controller; then there is nothing to
                                         // pop.
                                         if (s && s->navigationController())
                                             s->navigationController()->popViewControllerAnimated(true);
                                     });
    return true;
}

// A screen covered by a push is still among the stack's controllers, a popped one is not. Having
// no navigation controller counts as having left.
bool isLeavingStack(pf::UIViewController& controller) {
    auto nav = controller.navigationController();
    if (!nav) return true;
    const auto& stack = nav->viewControllers();
    return std::find(stack.begin(), stack.end(), controller.shared_from_this()) == stack.end();
}

// With 11 characters the range begins at 3, so "12345678901" reads "123****8901"; with 18 it
// begins at 10. The last four stay readable in both.
std::string maskedNumber(const pf::Value& text) {
    if (text.isNilOrNull()) return text.description();
    std::string s = text.description();
    std::size_t n = pf::utf16Length(s);
    // n is unsigned, so n - 8 would wrap round to a huge position for a shorter text.
    if (n < 8) return s;
    return pf::replaceCharactersInRange(s, {n - 8, 4}, "****");
}

// Each call adds one more label, so call it when a cell is built, not when it is reused, or labels
// pile up on each other.
std::shared_ptr<pf::UILabel> cellLabel(pf::UITableViewCell& cell, pf::CGFloat x, pf::CGFloat y, pf::CGFloat w,
                                       double size) {
    auto l = std::make_shared<pf::UILabel>(pf::CGRectMake(x, y, w, 20));
    l->setFont(pf::UIFont::systemFontOfSize(size));
    cell.contentView()->addSubview(l);
    return l;
}

// Font and text are set on reused cells too, so nothing of an earlier row remains.
std::shared_ptr<pf::UITableViewCell> labelValueCell(pf::UITableView& tableView, const std::string& identifier,
                                                    const std::string& label, const pf::Value& value) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, identifier);
    cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    cell->textLabel()->setText(pf::format("%@ %@", label, value));
    return cell;
}

std::shared_ptr<pf::UITableViewCell> titledRowCell(pf::UITableView& tableView, const std::string& identifier,
                                                   const TitledRow& row, const pf::Value& record) {
    return labelValueCell(tableView, identifier, row.first, record[row.second]);
}

// With 5 rows and 2 unshown keys, a record of 9 keys gives 7, cut to 5; a record of 1 key gives
// -1, raised to 0. The count is made signed before the subtraction for that last case. `rows` must
// not be negative, as std::clamp needs its bounds in order.
std::int64_t filledRowCount(const pf::Value& record, std::int64_t unshown, std::int64_t rows) {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(record.count()) - unshown, 0, rows);
}

// The first row is tested before the last, so a group of a single row gets the "_first" image.
void setGroupRowBackground(pf::UITableViewCell& cell, const std::string& family, std::int64_t row, std::int64_t count) {
    std::string image = row == 0 ? family + "_first" : row == count - 1 ? family + "_last" : family;
    cell.setBackgroundView(std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed(image)));
}

// The frame and line spacing take effect only when the cell is built; a reused cell keeps those it
// was made with. Use a separate identifier for each layout. The caller sets the text every time.
std::pair<std::shared_ptr<pf::UITableViewCell>, std::shared_ptr<pf::RichTextLabel>> richTextCell(
    pf::UITableView& tableView, const std::string& identifier, const pf::CGRect& frame, double lineSpacing) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (cell) return {cell, std::dynamic_pointer_cast<pf::RichTextLabel>(cell->contentView()->viewWithTag(1))};
    cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto label = std::make_shared<pf::RichTextLabel>(frame);
    label->setLineSpacing(lineSpacing);
    // The tag is how the reuse branch above finds the label again.
    label->setTag(1);
    cell->contentView()->addSubview(label);
    return {cell, label};
}

// The title also stands as the action's name in addTarget. The button keeps the action, and the
// host keeps the button, so an action should hold its host weakly.
std::shared_ptr<pf::UIButton> actionButton(pf::UIView& host, const std::string& title, const pf::CGRect& frame,
                                           std::function<void()> action) {
    auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    b->setFrame(frame);
    b->setTitle(title, pf::UIControlStateNormal);
    b->setBackgroundColor(appBlue());
    b->addTarget(
        nullptr, title, [action = std::move(action)](const auto&) { action(); }, pf::UIControlEventTouchUpInside);
    host.addSubview(b);
    return b;
}

std::string textOrEmpty(const pf::Value& v) { return v.isNilOrNull() ? std::string() : v.description(); }

// The fee is tested as an amount but shown in its own wording, not reformatted. The sign is put
// only before a payable fee, never before the unreadable text.
std::string feeText(const pf::Value& fee, const std::string& sign) {
    return moneyButtonLive(payableFen(fee)) ? sign + textOrEmpty(fee) : std::string(kAmountUnreadable);
}

// The placeholders take, in order, the name's colour, the name, the masked identity number, the
// masked phone number and the card number, which is shown whole. A sex other than "女", or none,
// gives the blue.
std::string patientRowMarkup(const pf::Value& record) {
    return pf::format(
        "<font size=17 color='%@'>%@</font><p><font size=15 color='#838383'>%@</font></p><p><font size=15 "
        "color='#636363'>%@</font></p><p><font size=15 color='#535353'>就诊卡：%@</font></p>",
        record["sex"] == "女" ? "#eb7300" : "#376eaa", record["patientName"], maskedNumber(record["idNo"]),
        maskedNumber(record["phoneNo"]), record["patientCard"]);
}

}  // namespace qv

namespace qv {

// Without a navigation controller the screen is not even created. The bottom bar flag must be set
// before the push, which is when it is read. A null result means nothing was pushed.
std::shared_ptr<pf::UIViewController> pushHospitalScreen(const std::shared_ptr<pf::UINavigationController>& nav,
                                                         const std::string& className,
                                                         const ScreenProperties& properties, bool hideBottomBar,
                                                         bool animated) {
    auto screen = nav ? screenNamed(className, properties) : nullptr;
    if (!screen) return nullptr;
    screen->setHidesBottomBarWhenPushed(hideBottomBar);
    nav->pushViewController(screen, animated);
    return screen;
}

// Differs from actionButton in taking the action's name apart from the title and in fixing the
// height.
std::shared_ptr<pf::UIButton> detailButton(pf::UIView& view, const char* title, const char* highlighted, pf::CGFloat x,
                                           pf::CGFloat y, pf::CGFloat w, const char* selector,
                                           std::function<void()> action) {
    auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    b->setFrame(pf::CGRectMake(x, y, w, 44));
    b->setTitle(title, pf::UIControlStateNormal);
    b->setBackgroundColor(appBlue());
    b->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    b->setBackgroundImage(pf::UIImage::imageNamed(highlighted), pf::UIControlStateHighlighted);
    b->addTarget(
        nullptr, selector, [action = std::move(action)](const auto&) { action(); }, pf::UIControlEventTouchUpInside);
    view.addSubview(b);
    return b;
}

}  // namespace qv
