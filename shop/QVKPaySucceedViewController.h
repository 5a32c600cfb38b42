// "订单支付成功": confirms a paid medicine order and its amount. No screen
// opens it (scripts/run.sh --open QVKPaySucceedViewController shows it);
// a presenter sets sumPrice, already formatted, and pushes it.
#pragma once

#include <string>

#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKPaySucceedViewController : public KeyedProperties<QVKPaySucceedViewController, pf::UIViewController> {
    PF_CLASS(QVKPaySucceedViewController, pf::UIViewController)
public:
    static const PropertyTable<QVKPaySucceedViewController>& propertyTable();

    void setSumPrice(const std::string& price) { sumPrice_ = price; }

    void viewDidLoad() override;
    void backView();
    void pushView();
    void lookOrder();

private:
    std::string sumPrice_;
};

}  // namespace qv
