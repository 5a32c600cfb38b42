// The about screen ("关于"): the application's name and version, the QR-code
// picture and a button that dials the customer service.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class QWZAboutViewController : public pf::UIViewController {
    PF_CLASS(QWZAboutViewController, pf::UIViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void telePhoneBtnClicked();
    static pf::CGSize sizeWithString(const std::string& text, std::int64_t fontSize, double maxSizeX, double maxSizeY);

private:
    std::shared_ptr<pf::UIScrollView> contentScrollview_;
    std::shared_ptr<pf::UILabel> labVer_;
};

}  // namespace qv
