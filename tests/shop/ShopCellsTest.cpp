// The shop's cells on their own, apart from the screens that host them: what
// the cart line and the order form's line report to their delegates (typed
// amounts kept within 1 to 99, the order of the ids), the order form's
// amounts and how they are aligned, a new invoice row, and the pictures the
// cells name.
#include <gtest/gtest.h>

#include "core/Look.h"
#include "shop/QVKOrderSnCell.h"
#include "shop/QVKShopCarTableViewCell2.h"
#include "shop/QVKSubmitOrderTableViewCell1.h"
#include "shop/QVKSubmitOrderTableViewCell3.h"
#include "shop/QVKSubmitOrderTableViewCell4.h"
#include "shop/QVKSubmmitOrderTableViewCell2.h"
#include "shop/QVKdetailCell.h"
#include "shop/QVKmedicineInfoTableViewCell3.h"
#include "shop/QVKmedicineInfoTableViewCell5.h"
#include "tests/shop/ShopTest.h"

namespace shopcells {

using pf::Value;
using qvtest::buttonTitled;
using qvtest::switchIn;

// Every report of a cart line, written "what button:title ids…".
struct CartReports : qv::ButtonClicked {
    // The title is left out because the check button is recognised by its callback alone. The
    // selected state is read at the moment of the report, so the text also shows whether the cell
    // flipped the button before telling its delegate.
    void buttonClick(qv::QVKShopCarTableViewCell2&, const std::shared_ptr<pf::UIButton>& b,
                     const Value& medicineID) override {
        heard.push_back("check " + medicineID.stringValue() + (b->isSelected() ? " selected" : ""));
    }
    // Serves the steppers and the typed amount alike; only the button's title, "-", "+" or "T",
    // tells them apart. The medicine comes first here and the cart line second.
    void changeButtonClicked(qv::QVKShopCarTableViewCell2&, const std::shared_ptr<pf::UIButton>& b,
                             const Value& medicineID, const Value& carID) override {
        heard.push_back("change " + b->currentTitle() + " " + medicineID.stringValue() + " " + carID.stringValue());
    }
    // The two ids arrive the other way round from changeButtonClicked. Both are plain Values, so
    // the compiler would accept a swap; the recorded text is what catches it.
    void deleteButtonClicked(qv::QVKShopCarTableViewCell2&, const std::shared_ptr<pf::UIButton>&, const Value& carID,
                             const Value& medicineID) override {
        heard.push_back("delete " + carID.stringValue() + " " + medicineID.stringValue());
    }
    std::vector<std::string> heard;
};

// Reports of an order line, written "title tag medicineID". The id arrives as an integer here, not
// as a Value, and there is no cart line id.
struct LineReports : qv::subDelegata {
    void buttonClick(qv::QVKSubmitOrderTableViewCell1&, const std::shared_ptr<pf::UIButton>& b,
                     std::int32_t medicineID) override {
        heard.push_back(b->currentTitle() + " " + std::to_string(b->tag()) + " " + std::to_string(medicineID));
    }
    std::vector<std::string> heard;
};

// The two ids differ, 501 for the cart line and 1004 for the medicine, so a report that mixes them
// up shows. Ids and price are text while the amount is a number.
Value cartLine(const char* isOpen) {
    return Value::dict({{"id", "501"},
                        {"medicineId", "1004"},
                        {"goodsName", "维生素C片"},
                        {"specifications", "100mg×100片"},
                        {"price", "12.5"},
                        {"buyAmount", 3},
                        {"isOpen", isOpen}});
}

// Sends the event straight to the button's targets, so no window, layout or hit test is needed for
// a cell that stands alone.
void tapButton(const std::shared_ptr<pf::UIButton>& b) {
    b->sendActionsForControlEvents(pf::UIControlEventTouchUpInside);
}

// Finds buttons that carry a picture instead of a title. Only direct subviews are searched, the
// first match wins, and a button without an image is passed over before its name is read.
std::shared_ptr<pf::UIButton> buttonShowing(const pf::UIView& root, const std::string& image) {
    for (const auto& v : root.subviews())
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v);
            b && b->currentImage() && b->currentImage()->name() == image)
            return b;
    return nullptr;
}

// The text must match exactly and only direct subviews count, so the caller has to choose between
// the cell and its content view. Gives null when nothing matches.
std::shared_ptr<pf::UILabel> labelSaying(const pf::UIView& root, const std::string& text) {
    for (const auto& v : root.subviews())
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v); l && l->text() == text) return l;
    return nullptr;
}

// What a typed text leaves in the amount field before the cell reports "T".
struct Typed {
    const char* typed;
    const char* kept;
};
// Covers both sides of the upper bound (100 becomes 99, 99 stays), the lower bound (0 and -3
// become 1) and text that holds no number, which also ends as 1.
const Typed kTyped[] = {{"150", "99"}, {"100", "99"}, {"99", "99"}, {"12", "12"},
                        {"0", "1"},    {"", "1"},     {"abc", "1"}, {"-3", "1"}};

// Types each text into the cell's amount field and leaves it: the field keeps
// the amount within 1 to 99 and the cell reports once, as `report`.
template <typename Cell>
void typeEachAmount(Cell& cell, std::vector<std::string>& heard, const std::string& report) {
    for (const auto& t : kTyped) {
        // Drops earlier reports, including those the caller gathered before this loop, so the
        // comparison below sees this text's report alone.
        heard.clear();
        cell.numText()->setText(t.typed);
        // Setting the text does not end an edit by itself, so the delegate method is called by
        // hand, as the field would on losing focus.
        cell.textFieldDidEndEditing(*cell.numText());
        EXPECT_EQ(cell.numText()->text(), t.kept) << "typed " << t.typed;
        // Comparing with a list of one fails on a missing report as well as on a second one.
        EXPECT_EQ(heard, std::vector<std::string>{report}) << "typed " << t.typed;
    }
}

class ShopCellsTest : public qvtest::ShopTest {};

TEST_F(ShopCellsTest, CartLineShowsItsCheckMarkAndReportsTapsWithItsIds) {
    struct Mark {
        const char* isOpen;
        bool selected;
        // Only the exact text "YES" selects the line: lower-case "yes" gives the same unselected
        // picture as "NO".
        const char* image;
    } marks[] = {{"YES", true, "对号2"}, {"NO", false, "对号"}, {"yes", false, "对号"}};
    for (const auto& m : marks) {
        auto cell = qv::QVKShopCarTableViewCell2::cellWithDict(cartLine(m.isOpen));
        EXPECT_EQ(cell->gouBtn()->isSelected(), m.selected) << m.isOpen;
        // Stops the test here if there is no image, since the next line dereferences it.
        ASSERT_TRUE(cell->gouBtn()->currentImage()) << m.isOpen;
        EXPECT_EQ(cell->gouBtn()->currentImage()->name(), m.image) << m.isOpen;
    }

    auto cell = qv::QVKShopCarTableViewCell2::cellWithDict(cartLine("YES"));
    auto reports = std::make_shared<CartReports>();
    cell->setDelegate(reports);
    tapButton(cell->gouBtn());
    // The steppers are found by title and the delete button by its picture, because the latter is
    // looked up through its image name "删除".
    tapButton(buttonTitled(*cell->contentView(), "-"));
    tapButton(buttonTitled(*cell->contentView(), "+"));
    tapButton(buttonShowing(*cell->contentView(), "删除"));
    // The cell leaves the amount to its screen; delete names the cart line before the medicine.
    EXPECT_EQ(cell->numText()->text(), "3");
    // The line began selected and is still reported as selected, so the tap itself does not flip
    // the mark. Order matters too: one report for each tap, in the order tapped.
    EXPECT_EQ(reports->heard, (std::vector<std::string>{"check 1004 selected", "change - 1004 501", "change + 1004 501",
                                                        "delete 501 1004"}));

    typeEachAmount(*cell, reports->heard, "change T 1004 501");
    // Without a delegate a tap goes nowhere.
    reports.reset();
    // The test's own reference to the reports is gone by now, so there is no list left to compare;
    // the step passes if the tap runs through without a crash.
    tapButton(cell->gouBtn());
    settleNetwork();
}

TEST_F(ShopCellsTest, OrderLineAmountsEndAtTheRightEdgeWithTheSignBeforeThem) {
    pf::CGFloat W = qv::screenWidth();
    // The amount is price times quantity with one decimal: 12.5 × 3 gives "37.5", 10 × 1 gives
    // "10.0" and 9999.9 × 99 gives "989990.1". Price and quantity come as text or as numbers. The
    // line with "images" shows quantity 1 although its buyAmount is 5, hence 12.5.
    struct Case {
        const char* what;
        Value line;
        const char* quantity;
        const char* amount;
    } cases[] = {
        {"cart line",
         Value::dict({{"medicineId", 1004}, {"goodsName", "维生素C片"}, {"price", "12.5"}, {"buyAmount", 3}}), "3",
         "37.5"},
        {"one piece",
         Value::dict({{"medicineId", 1004}, {"goodsName", "维生素C片"}, {"price", 10}, {"buyAmount", "1"}}), "1",
         "10.0"},
        {"from the detail",
         Value::dict({{"medicineId", 1004}, {"price", "12.5"}, {"buyAmount", 5}, {"images", Value::array()}}), "1",
         "12.5"},
        // A line whose price cannot be read has no amount.
        {"no price", Value::dict({{"goodsName", "维生素C片"}, {"buyAmount", 2}}), "2", qv::kAmountUnreadable},
        {"long amount", Value::dict({{"goodsName", "人参"}, {"price", "9999.9"}, {"buyAmount", 99}}), "99", "989990.1"},
    };
    for (const auto& c : cases) {
        auto cell = qv::QVKSubmitOrderTableViewCell1::initWithDict(c.line);
        EXPECT_EQ(cell->numText()->text(), c.quantity) << c.what;
        auto amount = cell->priceLable();
        EXPECT_EQ(amount->text(), c.amount) << c.what;
        // The right edge stays 10.5 from the screen's edge whatever the length, so a longer amount
        // has to grow to the left.
        EXPECT_DOUBLE_EQ(pf::CGRectGetMaxX(amount->frame()), W - 10.5) << c.what;
        auto caption = labelSaying(*cell->contentView(), "小计");
        ASSERT_TRUE(caption) << c.what;
        EXPECT_EQ(amount->frame().origin.y, caption->frame().origin.y) << c.what;
        // The sign sits on the cell itself.
        auto sign = labelSaying(*cell, "￥");
        ASSERT_TRUE(sign) << c.what;
        // The sign is placed from the amount's left edge, 12 points before it, so it moves along
        // when the amount grows. A fixed position would fail for the long amount.
        EXPECT_DOUBLE_EQ(sign->frame().origin.x, amount->frame().origin.x - 12) << c.what;
    }
    // A null line still yields a cell, but one with nothing laid on its content view.
    EXPECT_TRUE(qv::QVKSubmitOrderTableViewCell1::initWithDict(Value())->contentView()->subviews().empty());

    // The freight row shows the text it is given unchanged. Three lengths check that its amount
    // keeps the same right edge as the order lines, while its sign stands 18 points before the
    // amount instead of 12.
    for (const char* freight : {"8.0", "0.0", "12345.0"}) {
        auto row = qv::QVKSubmmitOrderTableViewCell2::initWithTransPrice(freight);
        auto amount = labelSaying(*row->contentView(), freight);
        ASSERT_TRUE(amount) << freight;
        EXPECT_DOUBLE_EQ(pf::CGRectGetMaxX(amount->frame()), W - 10.5) << freight;
        auto sign = labelSaying(*row, "￥");
        ASSERT_TRUE(sign) << freight;
        EXPECT_DOUBLE_EQ(sign->frame().origin.x, amount->frame().origin.x - 18) << freight;
    }
}

TEST_F(ShopCellsTest, OrderLineReportsItsStepperAndTypedQuantities) {
    auto cell = qv::QVKSubmitOrderTableViewCell1::initWithDict(
        Value::dict({{"medicineId", "1004"}, {"goodsName", "维生素C片"}, {"price", "12.5"}, {"buyAmount", 3}}));
    auto reports = std::make_shared<LineReports>();
    cell->setDelegate(reports);
    // Unlike the cart line's steppers, these are looked up on the cell itself and not on its
    // content view.
    tapButton(buttonTitled(*cell, "-"));
    tapButton(buttonTitled(*cell, "+"));
    // Taps on the steppers only report: quantity and amount stay at 3 and 37.5 until someone else
    // changes them.
    EXPECT_EQ(cell->numText()->text(), "3");
    EXPECT_EQ(cell->priceLable()->text(), "37.5");
    // The tag gives the direction, 1 for less and 2 for more. The id was supplied as the text
    // "1004" and comes out as a number.
    EXPECT_EQ(reports->heard, (std::vector<std::string>{"- 1 1004", "+ 2 1004"}));
    // A typed quantity is reported with the title "T" and tag 0, which keeps it distinct from both
    // steppers.
    typeEachAmount(*cell, reports->heard, "T 0 1004");
}

TEST_F(ShopCellsTest, InvoiceRowsStartWithTheFormsChoices) {
    // Blue marks the chosen button of a pair and pale grey the other one.
    const pf::UIColor blue = qv::RGB(77, 187, 254), pale = qv::grey(200);
    auto choices = qv::QVKSubmitOrderTableViewCell4::init();
    struct Choice {
        std::shared_ptr<pf::UIButton> button;
        const char* title;
        // Each pair has one blue button, so the form starts with the ordinary invoice for an
        // individual.
        pf::UIColor colour;
    } shown[] = {{choices->puTongBtn(), "普通发票", blue},
                 {choices->zengBtn(), "增值税发票", pale},
                 {choices->mineBtn(), "个人", blue},
                 {choices->companyBtn(), "单位", pale}};
    for (const auto& c : shown) {
        EXPECT_EQ(c.button->currentTitle(), c.title);
        EXPECT_EQ(c.button->backgroundColor(), c.colour) << c.title;
    }
    auto tick = buttonShowing(*choices->contentView(), "对号");
    ASSERT_TRUE(tick);
    EXPECT_FALSE(tick->isSelected());
    EXPECT_EQ(tick->tag(), 34);
    // With the individual chosen there is no company field yet, so callers have to expect null
    // here.
    EXPECT_EQ(choices->companyText(), nullptr);

    auto invoice = qv::QVKSubmitOrderTableViewCell3::init();
    EXPECT_FALSE(switchIn(*invoice)->isOn());
    // Setting the property must move the visible switch as well as the stored state, so both are
    // checked afterwards.
    invoice->setIsOpen(true);
    EXPECT_TRUE(switchIn(*invoice)->isOn());
    EXPECT_TRUE(invoice->isOpen());
}

TEST_F(ShopCellsTest, EveryPictureTheCellsNameExists) {
    Value line = Value::dict({{"goodsName", "维生素C片"}, {"standard", "100片"}, {"price", "12.5"}, {"buyAmount", 2}});
    std::vector<std::shared_ptr<pf::UITableViewCell>> cells = {
        qv::QVKShopCarTableViewCell2::cellWithDict(cartLine("NO")),
        std::make_shared<qv::QVKmedicineInfoTableViewCell3>(),
        std::make_shared<qv::QVKmedicineInfoTableViewCell5>(),
        qv::QVKSubmitOrderTableViewCell4::init(),
    };
    auto goods = std::make_shared<qv::QVKdetailCell>();
    // The cell is created first and filled by a separate init call. The same record serves as the
    // line and, twice, as the list.
    goods->init(line, Value::array({line, line}));
    cells.push_back(goods);
    auto number = std::make_shared<qv::QVKOrderSnCell>();
    number->init(Value("M2026121401"));
    cells.push_back(number);
    // Comparing with an empty set, instead of testing for emptiness, makes a failure print the
    // names of the missing pictures.
    for (const auto& cell : cells) EXPECT_EQ(qvtest::missingPictures(*cell), std::set<std::string>{});
    settleNetwork();
}

}  // namespace shopcells
