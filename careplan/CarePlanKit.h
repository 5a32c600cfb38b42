// What the care-plan screens build alike: the back item "back_up.png" that
// pops the screen, labels by frame, font size, colour and tag, the white
// card with its red dot of the visit screens, and their vertical time line,
// and the sex of the patient record as text.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {


std::shared_ptr<pf::UILabel> carePlanLabel(pf::CGRect frame, double fontSize, const pf::UIColor& colour,
                                           std::int64_t tag = 0);

// A white card at the frame and the red dot (image "red_dot") at dotFrame,
// added to the view.
void addCardAndDot(pf::UIView& view, pf::CGRect card, pf::CGRect dotFrame);

// The time line: a view 1 point wide, colour RGB (240, 240, 240), behind
// the rows of the table (it replaces the line of the previous answer).
std::shared_ptr<pf::UIView> insertTimeLine(pf::UITableView& table, const std::shared_ptr<pf::UIView>& previous,
                                           pf::CGRect frame);

// The patient record's sex code as text: "男" for "1", "女" for "2", else
// "" (an unknown sex is left blank, not guessed).
std::string sexText(const pf::Value& code);

}  // namespace qv
