/*
 * Shows a three-field form under a segment bar, fills it with a rule fetched from the care-plan
 * server and, where editing is allowed, posts the edited rule back. viewDidLoad builds the views
 * first and asks for the rule last, because the answer writes straight into the fields. The fetch
 * and the save both come back through afOperation, which tells them apart by tag. The fetched
 * dictionary stays in cycleDic_, so that a later save can send its id along with the field texts.
 * from_ and formId_ must be set before the view loads.
 */
#include "careplan/QVKCycleViewController.h"

#include "careplan/CarePlanKit.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"

namespace qv {

using pf::Value;

namespace {
// afOperation picks its branch by these tags, so the two must stay different.
constexpr long kRuleTag = 1, kSaveTag = 2;
}

// Built once on the first call and shared by all instances: it holds pointers to members, not
// values.
const PropertyTable<QVKCycleViewController>& QVKCycleViewController::propertyTable() {
    static const PropertyTable<QVKCycleViewController> table{
        {"formId", &QVKCycleViewController::formId_},
        {"from", &QVKCycleViewController::from_},
        {"healingId", &QVKCycleViewController::healingId_},
    };
    return table;
}

void QVKCycleViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("周期");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    const pf::CGFloat W = screenWidth();
    setBackUpItem(*this, popAction(*this, "backAction"), "back_up.png");
    // The button's handler captures this weak reference; a strong one would let the controller
    // keep itself alive through its own button.
    auto weak = weakSelf<QVKCycleViewController>();
    // The fields and their captions, as the interface file lays them out.
    auto row = [&](const char* caption, pf::CGFloat y) {
        auto l = std::make_shared<pf::UILabel>(pf::CGRectMake(15, y, 90, 46));
        l->setText(caption);
        l->setFont(pf::UIFont::systemFontOfSize(15));
        view()->addSubview(l);
        auto f = std::make_shared<pf::UITextField>(pf::CGRectMake(110, y, W - 125, 46));
        f->setFont(pf::UIFont::systemFontOfSize(15));
        f->setKeyboardType(pf::UIKeyboardType::NumberPad);
        view()->addSubview(f);
        return std::make_pair(l, f);
    };
    dateTextField_ = row("参考日期", 41).second;
    dateTextField_->setPlaceholder(DateMask::kPattern);
    dayTextField_ = row("间隔天数", 88).second;
    // This row's caption is kept as well as its field, because valueChanged hides the whole row;
    // the other two captions are never touched again.
    auto count = row("执行次数", 135);
    label1_ = count.first;
    countTextField_ = count.second;
    // The unit label lies over the right end of the count field: the field runs from 110 to W -
    // 15, the label from W - 35 to W - 15.
    label2_ = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 35, 135, 20, 46));
    label2_->setText("次");
    view()->addSubview(label2_);

    // Only the exact value "patient" locks the fields and leaves out the save button; with any
    // other value the form can be edited. The segment bar works in both cases.
    if (from_ == "patient") {
        for (auto& f : {dateTextField_, dayTextField_, countTextField_}) f->setEnabled(false);
    } else {
        saveButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        saveButton_->setFrame(pf::CGRectMake(0, 0, 55, 45));
        saveButton_->setTitle("保存", pf::UIControlStateNormal);
        saveButton_->setTitleColor(RGB(136, 214, 90), pf::UIControlStateNormal);
        saveButton_->titleLabel()->setFont(pf::UIFont::systemFontOfSize(14));
        saveButton_->addTarget(nullptr, "saveAction", oneTap([weak](const auto&) {
                                   if (auto s = weak.lock()) s->saveAction();
                               }),
                               pf::UIControlEventTouchUpInside);
        navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(saveButton_));
    }
    // Only the date field gets a delegate, so typing in the other two never passes through the
    // mask.
    dateTextField_->setDelegate(self<QVKCycleViewController>());
    cycleDic_ = Value::dict();
    initViews();
    getCycleInfo();
}

void QVKCycleViewController::initViews() {
    const pf::CGFloat W = screenWidth();
    segment_ = std::make_shared<pf::UISegmentedControl>(std::vector<std::string>{"指定频次", "指定完成时间"});
    segment_->setFrame(pf::CGRectMake(0, 0, W, 40));
    segment_->setBackgroundColor(RGB(247, 247, 247));
    // With a clear tint the control shows no borders or fill of its own, so the chosen segment
    // stands out by its title alone: green at 16 points against black at 13.
    segment_->setTintColor(pf::UIColor::clearColor());
    // Segment 0 matches the state the views start in, with the count row visible, so valueChanged
    // need not be called here.
    segment_->setSelectedSegmentIndex(0);
    pf::TextAttributes selected, normal;
    selected.foregroundColor = RGB(136, 214, 90);
    selected.font = pf::UIFont::systemFontOfSize(16);
    normal.foregroundColor = pf::UIColor::blackColor();
    normal.font = pf::UIFont::systemFontOfSize(13);
    segment_->setTitleTextAttributes(selected, pf::UIControlStateSelected);
    segment_->setTitleTextAttributes(normal, pf::UIControlStateNormal);
    auto weak = weakSelf<QVKCycleViewController>();
    segment_->addTarget(
        nullptr, "valueChanged:",
        [weak](const auto&) {
            if (auto s = weak.lock()) s->valueChanged();
        },
        pf::UIControlEventValueChanged);
    view()->addSubview(segment_);
    // Each line lies on the bottom edge of a 46-high row: 41 + 46 = 87, 88 + 46 = 134 and 135 + 46
    // = 181. Moving a row in viewDidLoad means moving its line too.
    for (pf::CGFloat y : {87.0, 134.0, 181.0}) {
        auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, y, W, 0.5));
        line->setBackgroundColor(RGB(240, 240, 240));
        view()->addSubview(line);
    }
}

// Shows the count row for segment 0 and hides it for segment 1. The text stays in the hidden
// field, so switching back brings it up again.
void QVKCycleViewController::valueChanged() {
    const bool shown = segment_->selectedSegmentIndex() == 0;
    for (const std::shared_ptr<pf::UIView>& v :
         {std::static_pointer_cast<pf::UIView>(label1_), std::static_pointer_cast<pf::UIView>(label2_),
          std::static_pointer_cast<pf::UIView>(countTextField_)})
        v->setHidden(!shown);
}

void QVKCycleViewController::getCycleInfo() {
    AllMethod::followUpPostData(Value(), shared_from_this(), pf::format("%@/rule/getRule/%@", carePlanBase(), formId_),
                                AllMethod::GET, kRuleTag);
}

void QVKCycleViewController::saveAction() {
    if (!AllMethod::isValueValid(dayTextField_->text())) {
        AllMethod::showAltMsg(Value("请完善参考日期后执行次数"));
        return;
    }
    // The id is taken from the rule last fetched; until one has arrived cycleDic_ is an empty
    // dictionary and "" is sent instead. The remaining values are the field texts as typed, the
    // two properties and fixed strings.
    Value body = Value::dict({{"id", cycleDic_["id"].isNil() ? Value("") : cycleDic_["id"]},
                              {"ruleDateType", "1"},
                              {"ruleType", "2"},
                              {"ruleDate", dateTextField_->text()},
                              {"period", dayTextField_->text()},
                              {"executions", countTextField_->text()},
                              {"formId", formId_},
                              {"disabled", "1"},
                              {"healingId", healingId_}});
    AllMethod::followUpPostData(body, shared_from_this(), pf::format("%@/rule/saveRule/%@", carePlanBase(), Value("1")),
                                AllMethod::POST, kSaveTag);
}

// Passes two gates before looking at the tag: without a usable answer it returns silently, and an
// answer that reports no success only shows the server's msg. In both cases the fields and
// cycleDic_ stay as they were, so the user can try again.
void QVKCycleViewController::afOperation(pf::HTTPRequestOperation&, const std::string& data, long tag) {
    auto answer = successfulAnswer(data);
    if (!answer) return;
    if (!successIsTrue((*answer))) {
        AllMethod::showAltMsg((*answer)["msg"]);
        return;
    }
    if (tag == kRuleTag) {
        // Stored before the views are filled, since setValueOfViews reads cycleDic_ and takes no
        // argument.
        cycleDic_ = (*answer)["data"];
        setValueOfViews();
    } else if (tag == kSaveTag) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        AllMethod::showAltMsg(Value("保存成功"));
    }
}

// Copies the rule into the fields. Data that is not a dictionary changes nothing, and a missing or
// null entry leaves its field alone. The answer's key is rule_date, while saveAction sends the
// same value as ruleDate.
void QVKCycleViewController::setValueOfViews() {
    if (!cycleDic_.isDict()) return;
    // Accepts a count sent either as text or as a number: "7" and 7 both show as 7.
    auto number = [](const Value& v) { return v.isString() ? v.str() : std::to_string(v.integerValue()); };
    if (!cycleDic_["rule_date"].isNil() && !cycleDic_["rule_date"].isNull())
        dateTextField_->setText(cycleDic_["rule_date"].stringValue());
    if (!cycleDic_["period"].isNil() && !cycleDic_["period"].isNull())
        dayTextField_->setText(number(cycleDic_["period"]));
    if (!cycleDic_["executions"].isNil() && !cycleDic_["executions"].isNull())
        countTextField_->setText(number(cycleDic_["executions"]));
}

bool QVKCycleViewController::textFieldShouldChangeCharactersInRange(pf::UITextField& field, pf::NSRange range,
                                                                    const std::string& replacement) {
    // Compares addresses, not contents, to find the date field. For that field the mask decides,
    // and returning false keeps the text field from applying the edit itself.
    if (&field != dateTextField_.get()) return true;
    return dateMask_.shouldChangeCharacters(field, range, replacement);
}

}  // namespace qv
