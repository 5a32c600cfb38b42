// One transaction of the Qel币 or points account: icon and kind, date and
// weekday, and the amount (red when money goes out).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKAccountTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKAccountTableViewCell, pf::UITableViewCell)
public:
    // A transaction record: trans_note, trans_date, trans_amount.
    explicit QVKAccountTableViewCell(const pf::Value& dict);

    // The weekday ("星期一" ...) of a text that begins with "yyyy-MM-dd".
    static std::string WeekFromDate(const std::string& text);
    static pf::CGSize sizeWithString(const std::string& text, int fontSize, pf::CGFloat maxSizeX, pf::CGFloat maxSizeY);
    // The icon's picture for a kind of transaction.
    static std::string iconNameForNote(const pf::Value& note);


private:
    std::shared_ptr<pf::UIImageView> icon_;
    std::shared_ptr<pf::UILabel> note_, date_, week_, amount_;
};

}  // namespace qv
