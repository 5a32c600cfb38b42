// A survey item's row: what is rated, where, whom (name and role), the
// visit's date and time and the note so far, on a background stretched by
// the row's place in the list.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class SurviceClassCell : public pf::UITableViewCell {
    PF_CLASS(SurviceClassCell, pf::UITableViewCell)
public:
    explicit SurviceClassCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> surCatLabel, locDescLabel, usernameLabel, userTypeLabel, dateTimeLabel, surNoteLabel;
    std::shared_ptr<pf::UIImageView> bgImageView;

    void changeFirstCellBg(bool highlighted);
    void changeCellBg(bool highlighted);
    void changeLastCellBg(bool highlighted);
};

}  // namespace qv
