/*
 * Adds the kit's view and view controller classes to ClassRegistry in one function. Nothing
 * registers itself at start-up: the classes listed are added when registerUIKitClasses is called,
 * and UINavigationBar and the gesture recognizers are not among them.
 */
#include "platform/ui/UIKit.h"

namespace pf {

void registerUIKitClasses() {
    ClassRegistry::add<UIView>();
    ClassRegistry::add<UILabel>();
    ClassRegistry::add<UIButton>();
    ClassRegistry::add<UIImageView>();
    ClassRegistry::add<UITextField>();
    ClassRegistry::add<UITextView>();
    ClassRegistry::add<UIScrollView>();
    ClassRegistry::add<UITableView>();
    ClassRegistry::add<UITableViewCell>();
    ClassRegistry::add<UIWebView>();
    ClassRegistry::add<UISwitch>();
    ClassRegistry::add<UIDatePicker>();
    ClassRegistry::add<FlipView>();
    ClassRegistry::add<AnimatedStatusIcon>();
    ClassRegistry::add<UIPageControl>();
    ClassRegistry::add<UIActivityIndicatorView>();
    ClassRegistry::add<UIViewController>();
    ClassRegistry::add<UINavigationController>();
    ClassRegistry::add<UITabBarController>();
    ClassRegistry::add<CustomTabBarController>();
}

}  // namespace pf
