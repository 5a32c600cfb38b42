// pf::action: the owner is the target, the selector is recorded, and the
// function never runs once the owner has gone, even when it was made in the
// owner's constructor.
#include <gtest/gtest.h>

#include "platform/ui/UIButton.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "tests/support/TestSupport.h"

using namespace pf;

namespace {

std::vector<std::string> heard;

// Wires its button in the constructor (no shared pointer owns it yet) and
// its recogniser afterwards, by method, with and without the sender.
class Panel : public UIView {
    PF_CLASS(Panel, UIView)
public:
    Panel() : button(std::make_shared<UIButton>(CGRectMake(0, 0, 10, 10))) {
        button->addTarget(action(*this, "pressed:", &Panel::pressed), UIControlEventTouchUpInside);
    }
    void wire() {
        button->addTarget(action(*this, "released", &Panel::released), UIControlEventTouchDown);
        button->addTarget(action(*this, "anything", [this] { heard.push_back("lambda " + name); }),
                          UIControlEventValueChanged);
    }
    void pressed(const std::shared_ptr<NSObject>& sender) {
        heard.push_back(name + (sender == button ? " pressed by its button" : " pressed"));
    }
    void released() { heard.push_back(name + " released"); }

    std::string name = "panel";
    std::shared_ptr<UIButton> button;
};

class TargetActionTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        heard.clear();
    }
};

TEST_F(TargetActionTest, RunsWhileTheOwnerLivesAndNeverAfter) {
    auto panel = std::make_shared<Panel>();
    panel->wire();
    auto button = panel->button;
    EXPECT_EQ(button->actionsForControlEvents(UIControlEventTouchUpInside), std::vector<std::string>{"pressed:"});

    button->sendActionsForControlEvents(UIControlEventTouchUpInside | UIControlEventTouchDown |
                                        UIControlEventValueChanged);
    EXPECT_EQ(heard, (std::vector<std::string>{"panel pressed by its button", "panel released", "lambda panel"}));

    // The button outlives the panel that owned it.
    panel.reset();
    heard.clear();
    button->sendActionsForControlEvents(UIControlEventTouchUpInside | UIControlEventTouchDown |
                                        UIControlEventValueChanged);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TargetActionTest, AnActionOfARecogniserNamesItsOwnerAsTarget) {
    auto panel = std::make_shared<Panel>();
    auto tap = std::make_shared<UITapGestureRecognizer>(action(*panel, "released", &Panel::released));
    ASSERT_EQ(tap->targets().entries().size(), 1u);
    EXPECT_EQ(tap->targets().entries()[0].target.lock(), panel);
    EXPECT_EQ(tap->targets().entries()[0].selector, "released");
    tap->targets().send(tap, ~0ull);
    panel.reset();
    tap->targets().send(tap, ~0ull);
    EXPECT_EQ(heard, std::vector<std::string>{"panel released"});
}

}  // namespace
