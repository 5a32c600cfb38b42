// What a controller shows in the navigation bar while it is on top: a
// title or title view, bar button items left and right, and what its back
// button looks like on the screen pushed after it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/ui/UIBarButtonItem.h"

namespace pf {

class UINavigationBar;

class UINavigationItem : public NSObject {
    PF_CLASS(UINavigationItem, NSObject)
public:
    explicit UINavigationItem(std::string title = {}) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t), changed(); }
    const std::shared_ptr<UIView>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<UIView> v) { titleView_ = std::move(v), changed(); }
    const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string p) { prompt_ = std::move(p), changed(); }

    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) { back_ = std::move(item), changed(); }
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool on, bool animated = false) { hidesBack_ = on, changed(); }

    // The bar that shows this item, told of every change.
    void setBar(UINavigationBar* bar) { bar_ = bar; }
    UINavigationBar* bar() const { return bar_; }

private:
    void changed();
    std::string title_, prompt_;
    std::shared_ptr<UIView> titleView_;
    std::vector<std::shared_ptr<UIBarButtonItem>> left_, right_;
    std::shared_ptr<UIBarButtonItem> back_;
    bool hidesBack_ = false;
    UINavigationBar* bar_ = nullptr;
};

}  // namespace pf
