/*
 * Builds a form of eleven rows from the kFields table and fills it from the stored user record. A
 * field's tag, its position in the table plus one, identifies it throughout: in layout, in lookup
 * through field() and in the delegate methods. Sex, marital status and department take their
 * values from pop-overs, whose choices are written back into the field. Keyboard notifications
 * store the keyboard's frame, from which the scroll offset is worked out. viewDidLoad has to load
 * the record and build the input bar before initViews, which uses both.
 */
#include "careplan/QVKPatientDetailInfoViewController.h"

#include "careplan/CarePlanKit.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/NSValue.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIKeyboard.h"

namespace qv {

using pf::Value;

namespace {

constexpr pf::CGFloat kRow = 45;
// Tags of the rows with special handling, each one more than the row's index in kFields. Moving or
// inserting a row there means changing these as well.
constexpr std::int64_t kDepartmentField = 5, kSexField = 7, kBirthField = 8, kMarriedField = 9, kLastField = 11;
// Tell the two menus apart in popoverMenuDidSelectItemAtIndex, which serves both.
constexpr std::int64_t kSexPopover = 2, kMarriedPopover = 3;

// One row of the form: its caption, its key in the user record, whether it gets the required icon,
// and whether it uses the number pad.
struct FieldSpec {
    const char* label;
    const char* key;
    bool required;
    bool numberPad;
};
// The order here sets both the position on screen and the tag. The number of entries must equal
// kLastField, since initViews reads kFields[tag - 1] for each tag up to it.
const FieldSpec kFields[] = {
    {"患者姓名", "name", true, false},        {"登记号", "reg_no", true, true},
    {"手机号", "telephone", true, true},      {"身份证号", "card_no", true, false},
    {"就诊科室", "department", false, false}, {"就诊医院", "hos_name", false, false},
    {"性别", "gender", false, false},         {"出生日期", "birth_date", true, true},
    {"婚姻状况", "marryed", false, false},    {"职业", "work", false, false},
    {"家庭住址", "address", false, false},
};

struct Married {
    int code;
    const char* text;
};
// Also the order of the marital pop-over: the chosen index is used directly on this array, so
// index 3 gives "未婚" and code 10.
const Married kMarried[] = {{23, "复婚"}, {21, "初婚"}, {20, "已婚"}, {10, "未婚"},
                            {40, "离婚"}, {22, "再婚"}, {30, "丧偶"}, {90, "其他"}};

}  // namespace

// Ties each name to a member pointer, so the values can be set without the caller knowing this
// class. The table is built on the first call and shared by all instances.
const PropertyTable<QVKPatientDetailInfoViewController>& QVKPatientDetailInfoViewController::propertyTable() {
    static const PropertyTable<QVKPatientDetailInfoViewController> table{
        {"from", &QVKPatientDetailInfoViewController::from_},
        {"topicsArray", &QVKPatientDetailInfoViewController::topicsArray_}};
    return table;
}

QVKPatientDetailInfoViewController::~QVKPatientDetailInfoViewController() = default;

std::string QVKPatientDetailInfoViewController::marriedText(const Value& code) {
    std::string text = code.stringValue();
    if (text.empty()) text = "10";
    // Codes are compared as text, so "21" matches the second entry and gives "初婚".
    for (const auto& m : kMarried)
        if (std::to_string(m.code) == text) return m.text;
    return "";
}

void QVKPatientDetailInfoViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("患者信息");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // Read before initViews runs, because the field texts are taken from it there.
    patientInfoDic_ = pf::NSUserDefaults::standardUserDefaults().objectForKey("user_info");
    // Shared by the observers and the bar buttons below. The screen owns them, so their closures
    // hold it weakly and do nothing once it is gone.
    auto weak = weakSelf<QVKPatientDetailInfoViewController>();
    observers_.add(pf::UIKeyboardWillChangeFrameNotification, [weak](const pf::NSNotification& n) {
        if (auto s = weak.lock()) s->keyboardWillChange(n.userInfo);
    });
    observers_.add(pf::UIKeyboardWillHideNotification, [weak](const pf::NSNotification&) {
        if (auto s = weak.lock()) s->keyboardWillHide();
    });
    // Starting values that correspond to "未婚" and "男" in the pop-over handling below.
    marriedCode_ = 10;
    gender_ = "1";
    resultText_.clear();
    const pf::CGFloat W = screenWidth();

    topView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 38));
    topView_->setBackgroundColor(grey(250));
    auto barLine = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 0.5));
    barLine->setBackgroundColor(grey(240));
    topView_->addSubview(barLine);
    // Makes one button of the input bar and binds it to a member function. The inner closure
    // copies the weak pointer and the action, since it outlives this call.
    auto barButton = [&](const char* image, pf::CGRect frame, const char* selector,
                         void (QVKPatientDetailInfoViewController::*action)()) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(frame);
        b->setImage(pf::UIImage::imageNamed(image), pf::UIControlStateNormal);
        b->addTarget(
            nullptr, selector,
            [weak, action](const auto&) {
                if (auto s = weak.lock()) ((*s).*action)();
            },
            pf::UIControlEventTouchUpInside);
        topView_->addSubview(b);
    };
    barButton("left_arrow", pf::CGRectMake(15, 9, 12, 20),
              "previousAction:", &QVKPatientDetailInfoViewController::previousAction);
    barButton("right_arrow", pf::CGRectMake(103, 9, 12, 20),
              "nextAction:", &QVKPatientDetailInfoViewController::nextAction);
    barButton("recorder", pf::CGRectMake(W - 36, 8, 12, 22),
              "btnVoiceRegClicked:", &QVKPatientDetailInfoViewController::btnVoiceRegClicked);
    setBackUpItem(*this, popAction(*this, "backAction"), "back_up.png");
    // Needs topView_ and patientInfoDic_ in place: each field receives the first as its accessory
    // view and its text from the second.
    initViews();
    // Added after the scroll view, so the hairline stays visible above the scrolling content.
    auto top = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 0.5));
    top->setBackgroundColor(grey(211));
    view()->addSubview(top);
}

void QVKPatientDetailInfoViewController::initViews() {
    const pf::CGFloat W = screenWidth(), H = screenHeight();
    scrollView_ = std::make_shared<pf::UIScrollView>(pf::CGRectMake(0, 0, W, H - 64));
    // The eleven rows take 495 points. The content is 394 points taller than the scroll view (330
    // + 64), which leaves room to scroll the lower rows up.
    scrollView_->setContentSize(pf::CGSizeMake(W, H + 330));
    view()->addSubview(scrollView_);
    const bool fresh = from_ == "new";
    for (std::int64_t tag = 1; tag <= kLastField; ++tag) {
        const FieldSpec& spec = kFields[tag - 1];
        // Row tops are multiples of 45: tag 1 is at 0 and tag 8 at 315.
        const pf::CGFloat y = kRow * static_cast<pf::CGFloat>(tag - 1);
        if (spec.required) {
            // 17.5 centres the 10-point icon in the 45-point row, as 15 does for the 15-point
            // caption.
            auto mark = std::make_shared<pf::UIImageView>(pf::CGRectMake(15, y + 17.5, 10, 10));
            mark->setImage(pf::UIImage::imageNamed("required_icon.png"));
            scrollView_->addSubview(mark);
        }
        auto caption = carePlanLabel(pf::CGRectMake(30, y + 15, 48, 15), 12, RGB(215, 211, 211));
        caption->setTextAlignment(pf::NSTextAlignment::Right);
        caption->setText(spec.label);
        scrollView_->addSubview(caption);
        auto f = std::make_shared<pf::UITextField>(pf::CGRectMake(88, y, 224, kRow));
        f->setTag(tag);
        f->setFont(pf::UIFont::systemFontOfSize(14));
        f->setTextColor(grey(51));
        f->setDelegate(self<QVKPatientDetailInfoViewController>());
        // One bar serves all the fields, which works because only one field can be first responder
        // at a time.
        f->setInputAccessoryView(topView_);
        f->setReturnKeyType(tag == kLastField ? pf::UIReturnKeyType::Done : pf::UIReturnKeyType::Next);
        if (spec.numberPad) f->setKeyboardType(pf::UIKeyboardType::NumberPad);
        if (tag == kBirthField) f->setPlaceholder(DateMask::kPattern);
        f->setEnabled(false);
        // Picks the starting text. A new form is blank except for marital status, which begins as
        // "未婚". For an existing record, sex and marital status are stored as codes and go through
        // sexText and marriedText, while the other fields show the stored value.
        std::string text;
        if (tag == kMarriedField)
            text = fresh ? "未婚" : marriedText(AllMethod::trimNullInDic(patientInfoDic_, spec.key));
        else if (!fresh && tag == kSexField) text = sexText(patientInfoDic_[spec.key]);
        else if (!fresh) text = AllMethod::trimNullInDic(patientInfoDic_, spec.key).stringValue();
        f->setText(text);
        scrollView_->addSubview(f);
        auto line = std::make_shared<pf::UIView>(pf::CGRectMake(8, y + kRow - 0.5, W - 15, 0.5));
        line->setBackgroundColor(grey(240));
        scrollView_->addSubview(line);
    }
}

// Searches the direct children of the scroll view by type and tag. The cast skips captions, icons
// and lines. Gives null before initViews has run or for a tag no field has.
std::shared_ptr<pf::UITextField> QVKPatientDetailInfoViewController::field(std::int64_t tag) const {
    if (!scrollView_) return nullptr;
    for (const auto& v : scrollView_->subviews())
        if (auto f = std::dynamic_pointer_cast<pf::UITextField>(v); f && f->tag() == tag) return f;
    return nullptr;
}

std::string QVKPatientDetailInfoViewController::getValueOfTextFieldWithTag(std::int64_t tag) {
    auto f = field(tag);
    return f ? f->text() : "";
}

// Gives null when no field is being edited, which callers have to expect.
std::shared_ptr<pf::UITextField> QVKPatientDetailInfoViewController::focusedField() const {
    for (const auto& v : scrollView_->subviews())
        if (auto f = std::dynamic_pointer_cast<pf::UITextField>(v); f && f->isFirstResponder()) return f;
    return nullptr;
}

void QVKPatientDetailInfoViewController::previousAction() {
    auto f = focusedField();
    // Stops at the first field rather than wrapping round to the last. nextAction does the same at
    // the other end.
    if (!f || f->tag() <= 1) return;
    if (auto p = field(f->tag() - 1)) p->becomeFirstResponder();
}

void QVKPatientDetailInfoViewController::nextAction() {
    auto f = focusedField();
    if (!f || f->tag() >= kLastField) return;
    if (auto n = field(f->tag() + 1)) n->becomeFirstResponder();
}

void QVKPatientDetailInfoViewController::btnVoiceRegClicked() {
    auto f = focusedField();
    // The field and its text are noted before it gives up focus, because focusedField() would find
    // nothing afterwards. With no field focused, the recognised pieces are collected but shown
    // nowhere.
    dictationField_ = f;
    dictationBase_ = f ? f->text() : "";
    if (f) f->resignFirstResponder();
    // Without this, the words of an earlier dictation would be added again in front of the new
    // ones.
    resultText_.clear();
    auto bounds = view()->bounds();
    recognizerDialog_ = pf::RecognizerDialog::initWithCenter(
        pf::CGPointMake(bounds.size.width / 2, bounds.size.height / 2), pf::Settings::shared().string("speech.appKey"));
    recognizerDialog_->setDelegate(
        std::weak_ptr<pf::RecognizerDialogDelegate>(self<QVKPatientDetailInfoViewController>()));
    recognizerDialog_->start();
}

void QVKPatientDetailInfoViewController::onResultIsLast(const std::string& piece, bool) {
    resultText_ += piece;
    // The text is rebuilt from the base and all pieces so far, so the last piece needs no special
    // treatment and the flag is ignored. The weak pointer covers a field that has gone by the time
    // a piece arrives.
    if (auto f = dictationField_.lock()) f->setText(dictationBase_ + resultText_);
}

bool QVKPatientDetailInfoViewController::textFieldShouldReturn(pf::UITextField& f) {
    f.resignFirstResponder();
    return true;
}

bool QVKPatientDetailInfoViewController::textFieldShouldBeginEditing(pf::UITextField& f) {
    // These two take only listed values, so returning false keeps the keyboard away and a menu
    // opens instead.
    if (f.tag() == kSexField || f.tag() == kMarriedField) {
        std::vector<std::string> items;
        if (f.tag() == kSexField) items = {"男", "女"};
        else
            for (const auto& m : kMarried) items.push_back(m.text);
        // Replacing the pointer alone would not close a menu that is still open.
        if (popover_) popover_->dismiss();
        popover_ = std::make_shared<pf::PopoverMenu>(items);
        popover_->setTag(f.tag() == kSexField ? kSexPopover : kMarriedPopover);
        popover_->setDelegate(std::weak_ptr<pf::PopoverMenuDelegate>(self<QVKPatientDetailInfoViewController>()));
        // The field's origin is in its parent's coordinates, so the menu has to be placed relative
        // to that parent.
        if (auto parent = f.superview()) popover_->showAtPoint(f.frame().origin, parent);
        return false;
    }
    // Without topics this is an ordinary text field.
    if (f.tag() == kDepartmentField && topicsArray_.count() > 0) {
        showTopics(f);
        return false;
    }
    // Once a keyboard frame is known, the field can be moved clear at once, without waiting for a
    // notification. The lookup by tag turns the reference into the shared pointer that
    // keepAboveKeyboard takes.
    if (keyboardRect_.size.height > 0) keepAboveKeyboard(field(f.tag()));
    return true;
}

bool QVKPatientDetailInfoViewController::textFieldShouldChangeCharactersInRange(pf::UITextField& f, pf::NSRange range,
                                                                                const std::string& replacement) {
    // The mask applies to the birth date alone; other fields accept any edit.
    if (f.tag() != kBirthField) return true;
    return dateMask_.shouldChangeCharacters(f, range, replacement);
}

void QVKPatientDetailInfoViewController::popoverMenuDidSelectItemAtIndex(pf::PopoverMenu& menu, std::int64_t index) {
    menu.dismiss();
    // The index is checked before use. The visible text and the stored code are set together so
    // that they agree: index 1 shows "女" and stores "2".
    if (menu.tag() == kSexPopover && (index == 0 || index == 1)) {
        field(kSexField)->setText(index == 0 ? "男" : "女");
        gender_ = index == 0 ? "1" : "2";
    } else if (menu.tag() == kMarriedPopover && index >= 0 && index < static_cast<std::int64_t>(std::size(kMarried))) {
        field(kMarriedField)->setText(kMarried[index].text);
        marriedCode_ = kMarried[index].code;
    }
}

// The topic list.

namespace {

// Also the width at which names wrap when measured, so row heights depend on it.
constexpr pf::CGFloat kTopicWidth = 100;
constexpr std::size_t kTopicRowsShown = 5;

// Used for both measuring and drawing. If the two differed, names would not fit the heights
// computed for them.
pf::UIFont topicFont() { return pf::UIFont::systemFontOfSize(14); }

}  // namespace

void QVKPatientDetailInfoViewController::showTopics(pf::UITextField& f) {
    // Created on first use and kept. Its frame and rows are set anew on each opening, as the
    // topics may have been replaced.
    if (!topicTableView_) {
        topicTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, kTopicWidth, 0));
        topicTableView_->setBackgroundColor(pf::UIColor::clearColor());
        topicTableView_->setDataSource(self<QVKPatientDetailInfoViewController>());
        topicTableView_->setDelegate(self<QVKPatientDetailInfoViewController>());
    }
    // As tall as its first few rows.
    pf::CGFloat height = 0;
    // Rows vary in height, so the real heights are added up. With three topics all three count;
    // with eight, the first five do and the rest are reached by scrolling.
    for (std::size_t i = 0; i < topicsArray_.count() && i < kTopicRowsShown; ++i)
        height += tableViewHeightForRowAtIndexPath(*topicTableView_,
                                                   pf::NSIndexPath::indexPathForRow(static_cast<std::int64_t>(i), 0));
    topicTableView_->setFrame(pf::CGRectMake(0, 0, kTopicWidth, height));
    topicTableView_->reloadData();
    if (pop_) pop_->dismiss();
    // Wraps the table instead of a list of strings, so the choice arrives through
    // tableViewDidSelectRowAtIndexPath, not the menu's delegate method.
    pop_ = std::make_shared<pf::PopoverMenu>(topicTableView_);
    if (auto parent = f.superview()) pop_->showAtPoint(f.frame().origin, parent);
}

std::int64_t QVKPatientDetailInfoViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(topicsArray_.count());
}

std::shared_ptr<pf::UITableViewCell> QVKPatientDetailInfoViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("topicCell");
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "topicCell");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        cell->setBackgroundColor(pf::UIColor::clearColor());
    }
    auto label = cell->textLabel();
    label->setFont(topicFont());
    // Zero means no limit on lines, so a long name wraps as the height calculation assumes.
    label->setNumberOfLines(0);
    label->setText(topicsArray_[static_cast<std::size_t>(ip.row)]["topic_name"].stringValue());
    label->setFrame(pf::CGRectMake(0, 0, kTopicWidth, tableViewHeightForRowAtIndexPath(tableView, ip)));
    return cell;
}

pf::CGFloat QVKPatientDetailInfoViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                                 const pf::NSIndexPath& ip) {
    const std::string name = topicsArray_[static_cast<std::size_t>(ip.row)]["topic_name"].stringValue();
    // Measures the name wrapped at 100 points and adds 5. A name 17 points high gives a row of 22.
    return pf::TextMetrics::boundingSize(name, topicFont(), pf::CGSizeMake(kTopicWidth, 200)).height + 5;
}

void QVKPatientDetailInfoViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // The comma puts both steps under the one condition: the pop-over is closed, then released.
    if (pop_) pop_->dismiss(), pop_.reset();
    const Value& topic = topicsArray_[static_cast<std::size_t>(ip.row)];
    topicId_ = topic["id"].stringValue();
    field(kDepartmentField)->setText(topic["topic_name"].stringValue());
}

void QVKPatientDetailInfoViewController::keepAboveKeyboard(const std::shared_ptr<pf::UITextField>& f) {
    if (!f || keyboardRect_.size.height <= 0) return;
    // Compares the field's bottom edge with the keyboard's top. The 64 is the space above the
    // scroll view, which the keyboard's screen coordinates include. With the keyboard top at 352,
    // tag 8 gives 315 + 45 + 64 - 352 = 72 and scrolls by 72; tag 3 gives -153 and returns to 0.
    // The field's frame does not change with scrolling, so the result is an absolute offset.
    const double overlap = f->frame().origin.y + f->frame().size.height + 64 - keyboardRect_.origin.y;
    auto scroll = scrollView_;
    pf::UIView::animateWithDuration(animateDuration_, [scroll, overlap] {
        scroll->setContentOffset(pf::CGPointMake(0, overlap > 0 ? overlap : 0));
    });
}

void QVKPatientDetailInfoViewController::keyboardWillChange(const Value& info) {
    // An entry missing from the notification leaves the former value standing. The duration starts
    // at 0.25.
    if (auto rect = info[pf::UIKeyboardFrameEndUserInfoKey].objectAs<pf::NSValue>())
        keyboardRect_ = rect->CGRectValue();
    if (info[pf::UIKeyboardAnimationDurationUserInfoKey].isNumber())
        animateDuration_ = info[pf::UIKeyboardAnimationDurationUserInfoKey].doubleValue();
    // Runs after both values are stored, since it uses them. With no focused field it does
    // nothing.
    keepAboveKeyboard(focusedField());
}

void QVKPatientDetailInfoViewController::keyboardWillHide() {
    // A local copy lets the animation hold the scroll view without holding the whole screen.
    auto scroll = scrollView_;
    pf::UIView::animateWithDuration(animateDuration_, [scroll] { scroll->setContentOffset(pf::CGPointMake(0, 0)); });
}

}  // namespace qv
