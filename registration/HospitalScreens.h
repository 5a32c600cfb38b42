// What the hospital screens share: the masking of identity and phone
// numbers, and the rich-text rows of patient cards.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Look.h"
#include "core/ScreenByName.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

// With no hospital chosen (no world_web_url): "还没有绑定医院" in the overlay
// and the screen pops 0.5 s later; answers whether it is leaving.
bool leaveWithoutHospital(pf::UIViewController& controller);
// In viewWillDisappear: whether the controller is leaving its navigation
// stack (popped), not covered by a pushed screen.
bool isLeavingStack(pf::UIViewController& controller);

// The four characters that begin eight before the end become "****"
// (counted in UTF-16 units); a shorter text stands as it is, an absent one
// reads "(null)".
std::string maskedNumber(const pf::Value& text);

// The row of a found or bound card on the bind and patient screens.
std::string patientRowMarkup(const pf::Value& record);

// A reusable cell holding one rich-text label (tag 1) in the frame.
std::pair<std::shared_ptr<pf::UITableViewCell>, std::shared_ptr<pf::RichTextLabel>> richTextCell(
    pf::UITableView& tableView, const std::string& identifier, const pf::CGRect& frame, double lineSpacing);

// A label of the system font at (x, y), w wide and 20 high, in the cell's content view.
std::shared_ptr<pf::UILabel> cellLabel(pf::UITableViewCell& cell, pf::CGFloat x, pf::CGFloat y, pf::CGFloat w,
                                       double size = 14);

// A plain reusable cell in the system font of 15 points reading "label value".
std::shared_ptr<pf::UITableViewCell> labelValueCell(pf::UITableView& tableView, const std::string& identifier,
                                                    const std::string& label, const pf::Value& value);

// A record shown as titled rows of a table: each row is a title and the key
// of the record's value under it.
using TitledRow = std::pair<const char*, const char*>;

// The labelValueCell of one titled row of the record.
std::shared_ptr<pf::UITableViewCell> titledRowCell(pf::UITableView& tableView, const std::string& identifier,
                                                   const TitledRow& row, const pf::Value& record);

// How many of `rows` titled rows a record fills when `unshown` of its keys
// have no row: its count of keys less those, from 0 to `rows`.
std::int64_t filledRowCount(const pf::Value& record, std::int64_t unshown, std::int64_t rows);

// The rows drawn as one group: behind row `row` of `count`, the image
// "<family>_first" on the first row, "<family>_last" on the last, else
// "<family>".
void setGroupRowBackground(pf::UITableViewCell& cell, const std::string& family, std::int64_t row, std::int64_t count);

// One of the two buttons side by side under a detail's table: blue, a white
// title, the highlighted background the named image, 44 high, with its
// action; added to the view.
std::shared_ptr<pf::UIButton> detailButton(pf::UIView& view, const char* title, const char* highlighted, pf::CGFloat x,
                                           pf::CGFloat y, pf::CGFloat w, const char* selector,
                                           std::function<void()> action);

// A blue button with a white title in the host, which runs the action on a
// tap (touch up inside).
std::shared_ptr<pf::UIButton> actionButton(pf::UIView& host, const std::string& title, const pf::CGRect& frame,
                                           std::function<void()> action);

// Values spread over a markup's placeholders print an absent value as nothing.
std::string textOrEmpty(const pf::Value& v);
// A record's fee as the hospital wrote it, after `sign`; kAmountUnreadable
// (core/MoneyText.h) where it is no amount to pay, and then no button pays
// or refunds it.
std::string feeText(const pf::Value& fee, const std::string& sign = "");

}  // namespace qv

namespace qv {

// pushScreenNamed, the screen's bottom bar hidden when asked.
std::shared_ptr<pf::UIViewController> pushHospitalScreen(const std::shared_ptr<pf::UINavigationController>& nav,
                                                         const std::string& className,
                                                         const ScreenProperties& properties, bool hideBottomBar,
                                                         bool animated);

}  // namespace qv
