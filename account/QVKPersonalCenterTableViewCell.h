// The me tab's header row: avatar, the user's name ("设置个人信息" when
// none) and the masked login account ("登录账号" when none), read from user
// defaults when the cell is made.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKPersonalCenterTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKPersonalCenterTableViewCell, pf::UITableViewCell)
public:
    QVKPersonalCenterTableViewCell();

    // The first three characters, "*****", and the characters from the
    // tenth on: an eleven-digit number shows its head and its last two
    // digits. A shorter account shows no more than its first three
    // characters and the asterisks.
    static std::string maskedAccount(const std::string& account);


private:
    std::shared_ptr<pf::UIImageView> avatar_;
    std::shared_ptr<pf::UILabel> nameLabel_, accountLabel_;
};

}  // namespace qv
