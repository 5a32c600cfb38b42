// What the doctor head row and the service row tell their screen.
#pragma once

#include "platform/ui/UIKit.h"

namespace qv {

// The follow button of the doctor head row.
class concernDelegate {
public:
    virtual ~concernDelegate() = default;
    virtual void concernButtonClick(pf::UITableViewCell& cell, const std::shared_ptr<pf::UIButton>& button) {}
    virtual void concernButtonClick2(pf::UITableViewCell& cell, const std::shared_ptr<pf::UIButton>& button) {}
};

// A service button of the service row (its tag names the service).
class modelDeleagate {
public:
    virtual ~modelDeleagate() = default;
    virtual void modelClick(pf::UITableViewCell& cell, const std::shared_ptr<pf::UIButton>& button) {}
};

}  // namespace qv
