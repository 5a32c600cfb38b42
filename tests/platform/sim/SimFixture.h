// A small screen for the simulator's tests: a label, a button with a title
// for its normal and its selected state, a text field whose delegate
// refuses the letter "x", a table of three rows, a picture with pixels and
// one whose name has none, and the text "<script>" in a label.
#pragma once

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/foundation/Format.h"
#include "platform/sim/SimElement.h"
#include "platform/ui/UIImage+NotFound.h"
#include "platform/ui/UIKit.h"

namespace qvtest {

// The screen is its own data source and delegate for the table and the field, and a test can pass
// it as the delegate of an alert. The views are made in viewDidLoad, so the pointers are null
// until the view has loaded.
class SimScreen : public pf::UIViewController,
                  public pf::UITableViewDataSource,
                  public pf::UITableViewDelegate,
                  public pf::UITextFieldDelegate,
                  public pf::UIAlertViewDelegate {
public:
    std::shared_ptr<pf::UILabel> title, script;
    std::shared_ptr<pf::UIButton> button;
    std::shared_ptr<pf::UITextField> field;
    std::shared_ptr<pf::UITableView> table;
    std::shared_ptr<pf::UIImageView> picture, missing;
    // What the user's actions caused, in order: "tapped", "row " with the index from 0, or "alert
    // " with the title of the button.
    std::vector<std::string> heard;

    void viewDidLoad() override {
        using namespace pf;
        view()->setBackgroundColor(UIColor::whiteColor());
        title = std::make_shared<UILabel>(CGRectMake(10, 20, 300, 30));
        title->setText("首页");
        title->setTextAlignment(NSTextAlignment::Center);
        title->setTextColor(UIColor::rgb255(98, 188, 120));
        script = std::make_shared<UILabel>(CGRectMake(10, 50, 300, 20));
        script->setText("<script>alert(\"x\")</script>");
        button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(10, 80, 100, 40));
        button->setTitle("登录", UIControlStateNormal);
        button->setTitle("已登录", UIControlStateSelected);
        button->layer()->cornerRadius = 6;
        button->setBackgroundColor(UIColor::rgb255(98, 188, 120));
        // The handler captures a plain pointer to the screen, so the button must not be tapped
        // once the screen is gone.
        button->addTarget(
            nullptr, "tapped", [this](auto&) { heard.push_back("tapped"); }, UIControlEventTouchUpInside);
        field = std::make_shared<UITextField>(CGRectMake(120, 80, 190, 40));
        field->setPlaceholder("手机号");
        field->setBorderStyle(UITextBorderStyle::RoundedRect);
        field->setDelegate(self<SimScreen>());
        table = std::make_shared<UITableView>(CGRectMake(0, 130, 320, 132));
        // Three rows of 44 make 132, the height of the table, so all rows are visible without
        // scrolling.
        table->setRowHeight(44);
        table->setDataSource(self<SimScreen>());
        table->setDelegate(self<SimScreen>());
        // 4 by 4 pixels of four bytes each, 64 bytes in all. The loop steps from pixel to pixel
        // and sets red and alpha, leaving green and blue at 0.
        std::vector<std::uint8_t> red(4 * 4 * 4, 0);
        for (std::size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
        picture = std::make_shared<UIImageView>(CGRectMake(10, 300, 40, 40));
        // At scale 2 the four pixels a side measure 2 points.
        picture->setImage(UIImage::imageWithPixels(4, 4, red, 2));
        missing = std::make_shared<UIImageView>(CGRectMake(60, 300, 40, 40));
        // The missing name is recorded as not found, so a fixture that shows this screen clears
        // the record when it ends, as SimPageTest does in its TearDown.
        missing->setImage(UIImage::imageNamed("no_picture_yet"));
        // The order here is the order of the subviews, and with it the order in which they are
        // drawn.
        for (auto& v : std::vector<std::shared_ptr<UIView>>{title, script, button, field, table, picture, missing})
            view()->addSubview(v);
    }
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override { return 3; }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tv,
                                                                        const pf::NSIndexPath& ip) override {
        // A reused cell still holds what an earlier row put in it, so the text and the accessory
        // are set on every call, not only for a new cell.
        auto cell = tv.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "row");
        cell->textLabel()->setText(pf::format("医生 %ld", ip.row + 1));
        cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tv, const pf::NSIndexPath& ip) override {
        // The log counts from 0 and the title from 1: choosing the second row logs "row 1" and
        // shows "医生 2".
        heard.push_back("row " + std::to_string(ip.row));
        title->setText(pf::format("医生 %ld", ip.row + 1));
        tv.deselectRowAtIndexPath(ip, false);
    }
    bool textFieldShouldChangeCharactersInRange(pf::UITextField&, pf::NSRange, const std::string& s) override {
        // Only a change whose whole text is "x" is refused; a longer text containing the letter
        // passes.
        return s != "x";
    }
    void alertViewClickedButtonAtIndex(pf::UIAlertView& a, std::int64_t i) override {
        heard.push_back("alert " + a.buttonTitleAtIndex(i));
    }
};

// The opening tag of the element drawing the view, "" when there is none.
inline std::string openingTag(const std::string& html, const std::string& viewID) {
    std::smatch m;
    // The key goes into the pattern as it is, so it must hold no characters special to a regex.
    // The quote after it makes the whole key match: "v1" does not find "v1:l0". The tag is read up
    // to the first ">", which relies on that character being escaped in attribute values.
    std::regex tag("<[a-z]+ data-k=\"" + viewID + "\"[^>]*>");
    return std::regex_search(html, m, tag) ? m.str() : std::string();
}

// The element of the tree with the key.
inline const pf::SimElement* findElement(const pf::SimElement& e, const std::string& key) {
    // Depth first, a parent before its children. The pointer leads into the tree passed in, so
    // that tree must be kept in a variable for as long as the result is used.
    if (e.key == key) return &e;
    for (const auto& c : e.children)
        if (auto* f = findElement(c, key)) return f;
    return nullptr;
}

}  // namespace qvtest
