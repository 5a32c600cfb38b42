// The me tab's "消息" row with the red unread badge: shown with every count
// ("0" included) of a signed-in user, none while nobody is signed in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKPersonalMessageTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKPersonalMessageTableViewCell, pf::UITableViewCell)
public:
    explicit QVKPersonalMessageTableViewCell(std::optional<std::int64_t> count);

private:
    std::shared_ptr<pf::UILabel> badge_;
};

}  // namespace qv
