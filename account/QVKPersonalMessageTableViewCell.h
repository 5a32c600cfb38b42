// The me tab's "消息" row with the red unread badge (always shown, "0"
// included).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKPersonalMessageTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKPersonalMessageTableViewCell, pf::UITableViewCell)
public:
    explicit QVKPersonalMessageTableViewCell(std::int64_t count);

private:
    std::shared_ptr<pf::UILabel> badge_;
};

}  // namespace qv
