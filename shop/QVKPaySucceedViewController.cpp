/*
 * Lays out a confirmation screen once, in viewDidLoad, from fixed texts and the one value it is
 * given, sumPrice_. The setter only stores that text, so it has to be set before the view loads; a
 * later change does not reach the label. Each label is placed from the frame of the one before it,
 * so the order in which they are made matters. The buttons leave through the navigation
 * controller, either one screen back or to its root.
 */
#include "shop/QVKPaySucceedViewController.h"

#include "core/Look.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NSAttributedString.h"
#include "platform/ui/TextMetrics.h"
#include "shop/ShopMoney.h"

namespace qv {

const PropertyTable<QVKPaySucceedViewController>& QVKPaySucceedViewController::propertyTable() {
    static const PropertyTable<QVKPaySucceedViewController> table{
        {"sumPrice", [](QVKPaySucceedViewController& s, const pf::Value& v) { s.setSumPrice(v.stringValue()); }}};
    return table;
}

void QVKPaySucceedViewController::viewDidLoad() {
    pf::CGFloat W = screenWidth();
    view()->setBackgroundColor(grey(242));
    setTitle("订单支付成功");
    // An item holding an empty view takes the place of the usual back button, which leaves 完成 on
    // the right as the bar's way out.
    navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(std::make_shared<pf::UIView>()));
    auto done = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    done->setFrame(pf::CGRectMake(0, 0, 50, 30));
    done->setTitle("完成", pf::UIControlStateNormal);
    done->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    done->addTarget(pf::action(*this, "backView", [this](const auto&) { backView(); }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(done));

    auto panel = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 214));
    panel->setBackgroundColor(pf::UIColor::whiteColor());
    view()->addSubview(panel);
    auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake((W - 40) / 2, 25.5, 40, 46));
    icon->setImage(pf::UIImage::imageNamed("支付成功icon"));
    panel->addSubview(icon);

    // Sizes a label to its text at the given point and returns it, so that the next label can
    // start from its frame.
    auto label = [&](const std::string& text, double size, const pf::UIColor& colour, pf::CGPoint at) {
        auto l = std::make_shared<pf::UILabel>();
        l->setFont(pf::UIFont::systemFontOfSize(size));
        l->setTextColor(colour);
        l->setText(text);
        pf::CGSize s = sizeWithString(text, size, W, 0);
        l->setFrame({at, s});
        panel->addSubview(l);
        return l;
    };
    // The heading is measured before it is made, because its centred x needs the width: (W -
    // width) / 2.
    pf::CGSize headSize = sizeWithString("订单支付成功", 17, W, 0);
    auto head = label("订单支付成功", 17, grey(65), {(W - headSize.width) / 2, CGRectGetMaxY(icon->frame()) + 17});
    pf::CGFloat y = CGRectGetMaxY(head->frame()) + 10;
    auto caption = label("订单金额：", 12, grey(65), {head->frame().origin.x, y});
    // The currency sign is set in 10 beside text in 12, so it sits 2 lower to line up with the
    // amount.
    auto yuan = label("￥", 10, RGB(234, 111, 54), {CGRectGetMaxX(caption->frame()), y + 2});
    label(sumPrice_, 12, RGB(234, 111, 54), {CGRectGetMaxX(yuan->frame()), y});

    // The selector string only names the action; the member pointer is what runs. The action
    // copies that pointer, since it outlives this lambda's parameters.
    auto button = [&](const char* title, pf::CGFloat x, const char* selector,
                      void (QVKPaySucceedViewController::*act)()) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(x, 153.5, 100, 30));
        b->setTitle(title, pf::UIControlStateNormal);
        b->setTitleColor(grey(65), pf::UIControlStateNormal);
        b->titleLabel()->setFont(pf::UIFont::systemFontOfSize(12));
        b->layer()->borderWidth = 1;
        b->layer()->borderColor = grey(151);
        b->layer()->cornerRadius = 5;
        b->addTarget(pf::action(*this, selector, [this, act](const auto&) { (this->*act)(); }),
                     pf::UIControlEventTouchUpInside);
        panel->addSubview(b);
    };
    // Two buttons of 100 with a gap of 25 make 225. On a width of 320 they start at 47.5 and
    // 172.5.
    pf::CGFloat left = (W - 225) / 2;
    button("查看订单", left, "lookOrder", &QVKPaySucceedViewController::lookOrder);
    button("回首页", left + 125, "pushView", &QVKPaySucceedViewController::pushView);

    const std::string note = "注意：Qelvora不会以订单异常、系统异常升级为由，要求您点击任何链接进行退款操作";
    auto warning = std::make_shared<pf::UILabel>();
    warning->setFont(pf::UIFont::systemFontOfSize(10));
    warning->setTextColor(grey(140));
    warning->setNumberOfLines(0);
    pf::TextAttributes spaced;
    spaced.lineSpacing = 6;
    warning->setAttributedText(pf::NSAttributedString(note, spaced));
    // Font, text and line spacing of 6 have to match the attributed text above, or the measured
    // height no longer fits the wrapped note.
    pf::CGSize s =
        pf::TextMetrics::boundingSize(note, pf::UIFont::systemFontOfSize(10), {W - 31, pf::TextMetrics::kUnlimited}, 6);
    warning->setFrame(pf::CGRectMake(15, 214 + 11.5, s.width, s.height + 10));
    view()->addSubview(warning);
}

void QVKPaySucceedViewController::backView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKPaySucceedViewController::pushView() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void QVKPaySucceedViewController::lookOrder() { pf::logLine("查看订单详情"); }

}  // namespace qv
