#include "platform/ui/UINavigationController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/UIScreen.h"

namespace pf {

UINavigationController::UINavigationController()
    : bar_(std::make_shared<UINavigationBar>()), popGesture_(std::make_shared<UIScreenEdgePanGestureRecognizer>()) {
    bar_->setOwner(this);
}

UINavigationController::UINavigationController(std::shared_ptr<UIViewController> root) : UINavigationController() {
    if (!root || root->parentPointer()) return;
    addChildViewController(root);
    stack_.push_back(root);
    root->didMoveToParentViewController(this);
    stackChanged();
}

void UINavigationController::loadView() {
    auto container = std::make_shared<UIView>(UIScreen::mainScreen()->bounds());
    transitionView_ = std::make_shared<UIView>(container->bounds());
    transitionView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    container->addSubview(transitionView_);
    container->addSubview(bar_);
    container->addGestureRecognizer(popGesture_);
    setView(container);
    installTop();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
    if (auto p = presentedViewController()) return p;
    return topViewController();
}

void UINavigationController::stackChanged() {
    std::vector<std::shared_ptr<UINavigationItem>> items;
    for (auto& vc : stack_) items.push_back(vc->navigationItem());
    bar_->setItems(std::move(items));
    for (UIViewController* p = parentPointer(); p; p = p->parentPointer())
        if (auto* tabs = dynamic_cast<TabBarControllerBase*>(p)) {
            tabs->childStackDidChange();
            break;
        }
}

void UINavigationController::installTop() {
    if (!isViewLoaded()) return;
    showChildView(*transitionView_, topViewController());
    layoutContent();
}

void UINavigationController::layoutContent() {
    if (!isViewLoaded()) return;
    CGRect b = view()->bounds();
    transitionView_->setFrame(b);
    bar_->setFrame(CGRectMake(0, kStatusBarHeight, b.size.width, kNavigationBarHeight));
    bar_->setHidden(barHidden_);
    auto top = topViewController();
    if (!top || !top->isViewLoaded()) return;
    UIRectEdge edges = top->edgesForExtendedLayout();
    CGFloat y = 0;
    bool underBar = (edges & UIRectEdgeTop) && (bar_->isTranslucent() || top->extendedLayoutIncludesOpaqueBars());
    if (!barHidden_ && !underBar) y = kStatusBarHeight + kNavigationBarHeight;
    CGFloat bottom = b.size.height;
    if (!(edges & UIRectEdgeBottom)) {
        for (UIViewController* p = parentPointer(); p; p = p->parentPointer())
            if (auto* tabs = dynamic_cast<TabBarControllerBase*>(p)) {
                bottom -= tabs->tabBarOverlap();
                break;
            }
    }
    top->view()->setFrame(CGRectMake(0, y, b.size.width, bottom - y));
}

void UINavigationController::transition(const std::shared_ptr<UIViewController>& from, bool animated,
                                        std::vector<std::shared_ptr<UIViewController>> leaving, bool back) {
    auto to = topViewController();
    if (!isVisible() || !isViewLoaded()) {
        for (auto& l : leaving) l->removeFromParentViewController();
        installTop();
        return;
    }
    auto self = this->self<UINavigationController>();
    auto d = delegate_.lock();
    if (to) to->view();
    if (d && to) d->navigationControllerWillShowViewController(*this, *to, animated);
    bool changed = from != to;
    if (changed && from) from->beginAppearanceTransition(false, animated);
    installTop();
    if (changed && to) to->beginAppearanceTransition(true, animated);
    std::function<void()> slide;
    if (animated && changed && to) {
        auto v = to->view();
        CGRect end = v->frame();
        CGFloat width = view()->bounds().size.width;
        UIView::performWithoutAnimation([&] { v->setFrame(CGRectOffset(end, back ? -width : width, 0)); });
        slide = [v, end] { v->setFrame(end); };
    }
    runTransition(
        animated,
        [self, from, to, changed, animated, leaving = std::move(leaving)] {
            if (changed && from) from->endAppearanceTransition();
            if (changed && to) to->endAppearanceTransition();
            for (auto& l : leaving) l->removeFromParentViewController();
            auto d = self->delegate_.lock();
            if (d && to) d->navigationControllerDidShowViewController(*self, *to, animated);
        },
        slide);
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& vc, bool animated) {
    if (!vc) return;
    if (vc->parentPointer() || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) {
        logLine(std::string("UINavigationController: ") + vc->className() + " is already shown; not pushed again");
        return;
    }
    if (dynamic_cast<UINavigationController*>(vc.get())) {
        logLine("UINavigationController: a navigation controller cannot be pushed");
        return;
    }
    finishPendingTransition();
    auto from = topViewController();
    addChildViewController(vc);
    stack_.push_back(vc);
    stackChanged();
    transition(from, animated, {}, false);
    vc->didMoveToParentViewController(this);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) return nullptr;
    finishPendingTransition();
    auto from = stack_.back();
    stack_.pop_back();
    from->willMoveToParentViewController(nullptr);
    stackChanged();
    transition(from, animated, {from}, true);
    return from;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& vc, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), vc);
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    finishPendingTransition();
    std::vector<std::shared_ptr<UIViewController>> popped(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    for (auto& p : popped) p->willMoveToParentViewController(nullptr);
    stackChanged();
    transition(popped.back(), animated, popped, true);
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                bool animated) {
    finishPendingTransition();
    auto from = topViewController();
    std::vector<std::shared_ptr<UIViewController>> leaving, arriving;
    for (auto& old : stack_)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
            old->willMoveToParentViewController(nullptr);
            leaving.push_back(old);
        }
    for (auto& vc : controllers)
        if (std::find(stack_.begin(), stack_.end(), vc) == stack_.end()) {
            addChildViewController(vc);
            arriving.push_back(vc);
        }
    stack_ = std::move(controllers);
    stackChanged();
    bool back = !stack_.empty() && std::find(arriving.begin(), arriving.end(), stack_.back()) == arriving.end();
    transition(from, animated, leaving, back);
    for (auto& vc : arriving) vc->didMoveToParentViewController(this);
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    layoutContent();
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::appearanceChildren() const {
    if (auto top = topViewController()) return {top};
    return {};
}

void UINavigationController::inspect(Dict& node) const {
    UIViewController::inspect(node);
    Value stack = Value::array();
    for (auto& vc : stack_) stack.addObject(vc->className());
    node.set("stack", stack);
    if (barHidden_) node.set("navigationBarHidden", true);
}

}  // namespace pf
