/*
 * Places the type buttons one after another, each from the frame of the one before, and keeps the
 * height they take up for h().
 */
#include "shop/QVKchooseCell.h"

#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/ui/TextMetrics.h"

namespace qv {

void QVKchooseCell::setDataList(const pf::Value& list) {
    dataList_ = list;
    pf::CGFloat limit = screenWidth() - 91;
    bool first = true;
    for (const auto& record : list.arrayValue()) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setTitle(pf::format("%@", record["typeName"]), pf::UIControlStateNormal);
        b->setTitleColor(grey(140), pf::UIControlStateNormal);
        b->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
        // The tag carries the typeId, so the delegate can tell which type was tapped.
        b->setTag(pf::Value(pf::format("%@", record["typeId"])).integerValue());
        // A strong pointer here would make the button own itself through its action. The delegate
        // is looked up at the tap, so it may be set after the list.
        std::weak_ptr<pf::UIButton> weakButton = b;
        b->addTarget(pf::action(*this, "labelClick:",
                                [this, weakButton](const auto&) {
                                    auto d = delegate.lock();
                                    if (auto button = weakButton.lock(); d && button) d->labelClick(*this, button);
                                }),
                     pf::UIControlEventTouchUpInside);
        pf::CGSize size =
            pf::TextMetrics::boundingSize(b->currentTitle(), pf::UIFont::systemFontOfSize(15), screenBounds().size);
        pf::CGPoint at{5, 12};
        if (!first) {
            pf::CGFloat x = lastFrame_.origin.x + lastFrame_.size.width + 10;
            // On a 375-point screen the limit is 284: after a button ending at 65 the next starts
            // at 75, so a width of 200 fits (275) and 210 wraps to x = 5.
            if (x + size.width < limit) at = {x, lastFrame_.origin.y};
            else at = {5, lastFrame_.origin.y + lastFrame_.size.height + 19};
        }
        first = false;
        b->setFrame(pf::CGRectMake(at.x, at.y, size.width, size.height));
        contentView()->addSubview(b);
        lastFrame_ = b->frame();
        h_ = at.y + size.height + 19;
    }
}

}  // namespace qv
