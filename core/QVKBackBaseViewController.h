// The base of screens with the standard back button ("back_up", which pops
// the screen with animation) and a white opaque navigation bar. The view
// extends under the bottom bars only.
#pragma once

#include "platform/ui/UIViewController.h"

namespace qv {

class QVKBackBaseViewController : public pf::UIViewController {
    PF_CLASS(QVKBackBaseViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};

}  // namespace qv
