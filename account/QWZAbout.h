// The disclaimer page ("免责声明"): the page about.html among the
// application's resources, in a web view.
#pragma once

#include <memory>

#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWebView.h"

namespace qv {

class QWZAbout : public pf::UIViewController {
    PF_CLASS(QWZAbout, pf::UIViewController)
public:
    void viewDidLoad() override;

private:
    std::shared_ptr<pf::UIWebView> mainWebView_;
};

}  // namespace qv
