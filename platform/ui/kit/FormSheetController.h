// The form sheet of the pop-up presenter: a controller shown in a centred
// sheet over another controller's view, on a dimming background that can be
// blurred, presented and dismissed with or without animation and a
// completion block. The host keeps the sheet (as the property
// "formSheetController") while it is shown; the sheet keeps its controller
// until it is dismissed, so a controller may hold its own sheet.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIViewController.h"

namespace pf {

class FormSheetController : public NSObject {
    PF_CLASS(FormSheetController, NSObject)
public:
    FormSheetController(CGSize size, std::shared_ptr<UIViewController> controller)
        : size_(size), controller_(std::move(controller)) {}

    const std::shared_ptr<UIViewController>& presentedFSViewController() const { return controller_; }
    CGSize presentedFormSheetSize() const { return size_; }
    bool shouldDismissOnBackgroundViewTap() const { return dismissOnTap_; }
    void setShouldDismissOnBackgroundViewTap(bool on) { dismissOnTap_ = on; }
    bool shouldBlurBackground() const { return blur_; }
    void setShouldBlurBackground(bool on) { blur_ = on; }
    bool isPresented() const { return host_.lock() != nullptr; }
    // The dimming view behind the sheet while it is shown.
    const std::shared_ptr<UIView>& backgroundView() const { return background_; }

    void presentFromViewController(const std::shared_ptr<UIViewController>& host, bool animated,
                                   std::function<void()> completion = {});
    void dismissAnimated(bool animated, std::function<void()> completion = {});

    // The sheet shown over the host, or null.
    static std::shared_ptr<FormSheetController> formSheetOf(const UIViewController& host);

private:
    CGSize size_;
    std::shared_ptr<UIViewController> controller_;
    std::weak_ptr<UIViewController> host_;
    std::shared_ptr<UIView> background_;
    bool dismissOnTap_ = false;
    bool blur_ = false;
};

}  // namespace pf
