/*
 * Lets two buttons share one sliding date picker. Tapping a button writes its prompt into the
 * toolbar's title item and slides the picker in; confirming reads that title back to decide which
 * button receives the date. The button titles are thus the only store of the chosen dates, and
 * chosenDates recognises an unset one by its prompt.
 */
#include "registration/DateRangePicker.h"

#include "core/Look.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/ShareMethods.h"

namespace qv {

using pf::UIBarButtonItem;

namespace {
constexpr const char* kStart = "开始日期";
constexpr const char* kEnd = "结束日期";

std::shared_ptr<pf::UIToolbar> makeToolbar() {
    // Placed at the screen's full height, so the bar starts just below the visible area.
    auto bar = std::make_shared<pf::UIToolbar>(pf::CGRectMake(0, screenHeight(), screenWidth(), 44));
    return bar;
}
}  // namespace

DateRangePicker::DateRangePicker(const std::shared_ptr<pf::UIView>& host, std::shared_ptr<pf::UIButton> startButton,
                                 std::shared_ptr<pf::UIButton> endButton)
    : startButton_(std::move(startButton)), endButton_(std::move(endButton)), sliding_(host, makeToolbar()) {
    startButton_->setTitle(kStart, pf::UIControlStateNormal);
    endButton_->setTitle(kEnd, pf::UIControlStateNormal);
    // Not an NSObject: its actions hold its lifetime instead, so that a
    // button kept past the picker sends nothing.
    startButton_->addTarget(nullptr, "btnTimeClicked:", whileAlive([this] { btnTimeClicked(); }),
                            pf::UIControlEventTouchUpInside);
    endButton_->addTarget(nullptr, "endTimeClicked:", whileAlive([this] { endTimeClicked(); }),
                          pf::UIControlEventTouchUpInside);

    auto item = [this](const char* title, std::int64_t tag) {
        auto i = std::make_shared<UIBarButtonItem>(title, pf::UIBarButtonItemStyle::Plain, nullptr, "itermClicked:");
        i->setTag(tag);
        // The item stores its own action, so a strong reference inside that action would keep the
        // item alive for good. The item must also exist before this reference can be taken, hence
        // the target is set afterwards.
        std::weak_ptr<UIBarButtonItem> weak = i;
        i->setTarget(nullptr, "itermClicked:", whileAlive([this, weak] {
                         if (auto me = weak.lock()) itermClicked(*me);
                     }));
        return i;
    };
    auto cancel = item("取消", 0);
    pf::KeyScope::setCancel(cancel);
    auto confirm = item("确定", kConfirmTag);
    // Has no target, so it acts as a label, but its title is also the state that itermClicked
    // reads.
    itermTitle_ = std::make_shared<UIBarButtonItem>(kStart, pf::UIBarButtonItemStyle::Plain, nullptr, "");
    auto flexible = [] {
        return std::make_shared<UIBarButtonItem>(pf::UIBarButtonSystemItem::FlexibleSpace, nullptr, "");
    };
    // The two flexible spaces share the free width and push the buttons to the edges, with the
    // title between them.
    sliding_.toolbar()->setItems({cancel, flexible(), itermTitle_, flexible(), confirm});
    host->addSubview(sliding_.toolbar());
    sliding_.hide(false);
}

// The returned action watches lifetime_ through a weak pointer. That member goes with the picker,
// and from then on the action does nothing, so the raw `this` captured by the callers is not used
// after its object is gone.
pf::UIAction DateRangePicker::whileAlive(std::function<void()> run) const {
    return [alive = std::weak_ptr<const char>(lifetime_), run = std::move(run)](const auto&) {
        if (!alive.expired()) run();
    };
}

// The title is set before the picker shows, because it decides where a confirmed date goes.
void DateRangePicker::btnTimeClicked() {
    sliding_.toolbar()->setItemTitle(*itermTitle_, kStart);
    sliding_.show();
}

void DateRangePicker::endTimeClicked() {
    sliding_.toolbar()->setItemTitle(*itermTitle_, kEnd);
    sliding_.show();
}

// The shift can change the day: 20:00 UTC on 1 May becomes 04:00 on 2 May, and the first ten
// characters of the description give the date ending in "05-02".
std::string DateRangePicker::dayOf(pf::Date picked) {
    auto moved = ShareMethods::getPriousDateFromDate(picked, 8);
    return pf::Value(*moved).description().substr(0, 10);
}

// A title other than the start prompt means the end button. With any tag but the confirm tag the
// buttons keep their titles and the picker just closes.
void DateRangePicker::itermClicked(const UIBarButtonItem& item) {
    if (item.tag() == kConfirmTag) {
        auto& button = itermTitle_->title() == kStart ? startButton_ : endButton_;
        button->setTitle(dayOf(sliding_.datePicker()->date()), pf::UIControlStateNormal);
    }
    sliding_.hide(true);
}

// Each title is searched for its own prompt. Changing how a prompt is shown on a button without
// changing the constant would make an unset date pass as chosen.
std::optional<std::pair<std::string, std::string>> DateRangePicker::chosenDates() const {
    std::string start = startButton_->currentTitle(), end = endButton_->currentTitle();
    if (start.find(kStart) != std::string::npos || end.find(kEnd) != std::string::npos) {
        pf::ProgressHUD::showErrorWithStatus("请选择日期");
        return std::nullopt;
    }
    return std::make_pair(start, end);
}

}  // namespace qv
