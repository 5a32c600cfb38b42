// The rows of the message lists by kind: a group row (icon, title, the
// text of the group's first message) and a message row (icon by kind, title,
// unread dot, text).
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKmyMessageCell : public pf::UITableViewCell {
    PF_CLASS(QVKmyMessageCell, pf::UITableViewCell)
public:
    QVKmyMessageCell();

    // A group row from {"image", "title", "label"}.
    void initwithDict(const pf::Value& dict);
    // A message row from a message record.
    void initwithDict2(const pf::Value& dict);


private:
    void build(const std::string& image, const pf::Value& title, const pf::Value& text);

    std::shared_ptr<pf::UILabel> label1_, text_;
    std::shared_ptr<pf::UIImageView> icon_;
    std::shared_ptr<pf::UIView> dot_;
};

}  // namespace qv
