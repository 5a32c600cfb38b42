/*
 * Searches doctors by region, department and filters, and shows the answers as a list that grows
 * page by page. Choices in the panels write into query_, and newQuery then starts again at page 1
 * under a new generation number, by which answers to earlier searches are recognised and dropped.
 * One object is delegate and data source of five tables, told apart by their address: the doctor
 * list and two pairs of chooser lists. The left list of a pair loads the right one, and a row of
 * the right one starts the search. build must run before the other methods that touch the views.
 */
#include "home/DoctorFinder.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "home/DoctorFinderCell.h"
#include "home/QVKDoctorInfomationController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/KeyScope.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {

// kHead is measured in the container that holds the list and the dimming views; kPanelTop is
// measured in the key window, where openPanel puts the lists and the sheet.
constexpr pf::CGFloat kHead = 34, kPanelTop = 98;
const pf::UIColor kGreen = RGB(81, 176, 106);

// One button of the filter sheet. The code is what goes into the query, empty for "不限". The tag
// must be unique among all groups, because chooseCode finds the choice by its tag alone.
struct Choice {
    const char* title;
    int tag;
    const char* code;
};
// The member pointer names the query field that the group sets, so buildSheet and chooseCode serve
// every group with the same code.
struct Group {
    const char* caption;
    std::string DoctorQuery::*field;
    std::vector<Choice> choices;
};

// The order matters: buildSheet leaves out the group at index 0 for the region finder and picks
// the action names by index. The table is built at the first call and shared from then on.
const std::vector<Group>& groups() {
    static const std::vector<Group> g{
        {"咨询方式",
         &DoctorQuery::typeCode,
         {{"不限", 1, ""}, {"图文咨询", 2, "1"}, {"电话咨询", 3, "2"}, {"视频咨询", 4, "5"}, {"预约挂号", 5, "4"}}},
        {"医生职称",
         &DoctorQuery::titleId,
         {{"不限", 11, ""}, {"主治医师", 12, "233"}, {"副主任医师", 13, "232"}, {"主任医师", 15, "231"}}},
        {"医院等级",
         &DoctorQuery::grade,
         {{"不限", 21, ""}, {"三级甲等", 22, "1"}, {"二级甲等", 23, "2"}, {"其他", 24, "3"}}},
    };
    return g;
}

// initBtn:andTitle:andSelected:andTag:andColor:
void lookOfChoice(pf::UIButton& b, bool selected) {
    // The title's colour follows the selected state by itself, but the background does not, so
    // both are set together here.
    b.setSelected(selected);
    b.setBackgroundColor(selected ? kGreen : pf::UIColor::whiteColor());
}

std::shared_ptr<pf::UIWindow> keyWindow() { return pf::UIApplication::sharedApplication()->keyWindow(); }

}  // namespace

// The region finder changes a copy, so query_ keeps its own department and kind while each of its
// addresses carries kind "5" and no realDepartId.
std::string DoctorFinder::doctorURL(long page) const {
    if (kind_ == Kind::Filters) return query_.url(DoctorQuery::Order::Standard, page);
    DoctorQuery q = query_;
    q.realDepartId.clear();
    q.typeCode = "5";
    return q.url(DoctorQuery::Order::RegionFinder, page);
}

// Builds the views in an order that later steps rely on: the head bar comes first because the
// panels look up its buttons by tag, and the query is made afresh with the user's id before the
// first search goes out.
void DoctorFinder::build(pf::UIViewController& host, pf::UIView& container) {
    // The host must already be owned by a shared_ptr here. host_ is locked again before each use,
    // so a host that has gone away is noticed.
    host_ = std::dynamic_pointer_cast<pf::UIViewController>(host.shared_from_this());
    query_ = DoctorQuery();
    query_.userId = SignedInUserRecord::userIdText();
    pf::CGFloat W = screenWidth(), H = screenHeight();
    buildHeadBar(W);
    // The first page is asked for while the list, the spinner and the panels do not exist yet,
    // which is why newQuery and closePanels test them for null. doctorsAnswer does not, so the
    // answer may come only after build has ended.
    newQuery();

    list_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, kHead, W, H - 109), pf::UITableViewStyle::Plain);
    list_->setDelegate(self<DoctorFinder>());
    list_->setDataSource(self<DoctorFinder>());
    container.addSubview(list_);
    buildPanels(container, W, H);
    buildSheet(W);
    spinner_ = std::make_shared<pf::UIActivityIndicatorView>(pf::UIActivityIndicatorViewStyle::Gray);
    spinner_->setFrame(pf::CGRectMake(W / 2 - 10, 5, 20, 20));
    spinner_->setHidesWhenStopped(true);
    spinnerFooter_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 30));
    spinnerFooter_->setBackgroundColor(pf::UIColor::clearColor());
    spinnerFooter_->addSubview(spinner_);
}

// Each third of the bar holds a button and its arrow. Buttons carry the tags 1 to 3 and arrows 101
// to 103, so selectHead and setHeadTitle can find them again without keeping pointers.
void DoctorFinder::buildHeadBar(pf::CGFloat W) {
    head_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, kHead));
    head_->setBackgroundColor(pf::UIColor::whiteColor());
    const char* titles[] = {"全国", "科室", "筛选"};
    for (int i = 0; i < 3; ++i) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(i * W / 3, 0, W / 3, kHead));
        b->setTitle(titles[i], pf::UIControlStateNormal);
        b->titleLabel()->setFont(pf::UIFont::systemFontOfSize(14));
        b->setTitleColor(grey(126), pf::UIControlStateNormal);
        b->setTitleColor(RGB(77, 174, 249), pf::UIControlStateSelected);
        b->setTag(i + 1);
        // The button owns this action, so a shared pointer to the button inside it would keep the
        // button alive for ever.
        std::weak_ptr<pf::UIButton> weak = b;
        b->addTarget(pf::action(*this, "doButton:",
                                [this, weak](const auto&) {
                                    if (auto button = weak.lock()) doButton(button);
                                }),
                     pf::UIControlEventTouchUpInside);
        head_->addSubview(b);
        auto arrow = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        arrow->setFrame(pf::CGRectMake((i + 1) * W / 3 - 20, 15, 10, 7));
        arrow->setImage(pf::UIImage::imageNamed("arrowDown"), pf::UIControlStateNormal);
        arrow->setImage(pf::UIImage::imageNamed("arrowTop"), pf::UIControlStateSelected);
        // The arrow lies over its button; with touches switched off, a tap on it is left to the
        // button.
        arrow->setUserInteractionEnabled(false);
        arrow->setTag(101 + i);
        head_->addSubview(arrow);
        if (i > 0) {
            auto separator = std::make_shared<pf::UIView>(pf::CGRectMake(i * W / 3, 4, 1, 26));
            separator->setBackgroundColor(pf::UIColor::rgb255(126, 126, 126, 0.5));
            head_->addSubview(separator);
        }
    }
}

// Makes one of the four chooser lists, hidden and without a parent until openPanel shows it. The
// data methods know the list by its address, so it must be stored in its member before it is asked
// for rows.
std::shared_ptr<pf::UITableView> DoctorFinder::chooserList(const pf::CGRect& frame) {
    auto t = std::make_shared<pf::UITableView>(frame);
    t->setTableFooterView(std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, frame.size.width, 30)));
    t->setDelegate(self<DoctorFinder>());
    t->setDataSource(self<DoctorFinder>());
    t->setHidden(true);
    return t;
}

// Makes one dimming view for each head button and the two pairs of lists. The dimming views stay
// in the container and are only hidden and shown, while the lists are put on the key window at
// each opening.
void DoctorFinder::buildPanels(pf::UIView& container, pf::CGFloat W, pf::CGFloat H) {
    for (auto& dim : dims_) {
        dim = std::make_shared<pf::UIView>(pf::CGRectMake(0, kHead, W, H - kHead));
        dim->setBackgroundColor(pf::UIColor::rgb255(80, 80, 80, 0.8));
        dim->setHidden(true);
        dim->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
            pf::action(*this, "bgTappedAction:", [this](const auto&) { bgTappedAction(); })));
        container.addSubview(dim);
    }
    pf::CGRect left = pf::CGRectMake(0, kPanelTop, 114.5, H - 163.5);
    pf::CGRect right = pf::CGRectMake(114.5, kPanelTop, W - 114.5, H - 163.5);
    leftCountry_ = chooserList(left);
    rightCountry_ = chooserList(right);
    leftDepart_ = chooserList(left);
    rightDepart_ = chooserList(right);
    // Each pair of lists is a pop-up for the keys, with the head's button
    // that opened it; Escape closes it as a tap on the dimming does.
    auto close = [this] { bgTappedAction(); };
    pf::KeyScope::panel(leftCountry_, close, {rightCountry_, head_->viewWithTag(1)});
    pf::KeyScope::panel(leftDepart_, close, {rightDepart_, head_->viewWithTag(2)});
}

// Lays out the filter groups one under another, then a foot with the two buttons. A choice goes
// into query_ as soon as it is tapped; comfirmTap starts the search with it.
void DoctorFinder::buildSheet(pf::CGFloat W) {
    sheet_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, kPanelTop, W, 330));
    sheet_->setBackgroundColor(pf::UIColor::whiteColor());
    sheet_->setHidden(true);
    // Four buttons share a line: 12 at the left, three gaps of 10 and 11 at the right make the 53.
    // At a width of 320 each button is 66.75 wide.
    pf::CGFloat width = (W - 53) / 4, y = 0;
    // The region finder's searches always carry kind "5": its kind group
    // would choose nothing, so it is left out there.
    std::size_t first = kind_ == Kind::Region ? 1 : 0;
    for (std::size_t g = first; g < groups().size(); ++g) {
        const Group& group = groups()[g];
        // Rounds up to whole lines of four: five choices give (5 + 3) / 4 = 2 lines, four give 7 /
        // 4 = 1.
        std::size_t rows = (group.choices.size() + 3) / 4;
        // Two lines make a box of 35 + 50 + 7 + 10 = 102 and one line a box of 70. The three
        // groups thus take 242 of the sheet's 330, above the foot that begins at 278; a further
        // group or line must still fit there.
        auto box = std::make_shared<pf::UIView>(pf::CGRectMake(0, y, W, 35 + rows * 25 + (rows - 1) * 7 + 10));
        auto mark = std::make_shared<pf::UIView>(pf::CGRectMake(12, 12, 3, 11));
        mark->setBackgroundColor(RGB(60, 170, 250));
        box->addSubview(mark);
        auto caption = std::make_shared<pf::UILabel>(pf::CGRectMake(20, 10, 100, 15));
        caption->setText(group.caption);
        caption->setFont(pf::UIFont::boldSystemFontOfSize(12));
        caption->setTextColor(pf::UIColor::blackColor());
        box->addSubview(caption);
        for (std::size_t i = 0; i < group.choices.size(); ++i) {
            const Choice& c = group.choices[i];
            auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
            // The step of 32 from line to line is the height of 25 and the gap of 7 that the box
            // height counts, so these numbers change together.
            b->setFrame(pf::CGRectMake(12 + (i % 4) * (width + 10), 35 + (i / 4) * 32, width, 25));
            b->setTitle(c.title, pf::UIControlStateNormal);
            b->setTag(c.tag);
            b->layer()->borderWidth = 0.8;
            b->layer()->borderColor = kGreen;
            b->layer()->cornerRadius = 5;
            b->titleLabel()->setFont(pf::UIFont::boldSystemFontOfSize(12));
            b->setTitleColor(kGreen, pf::UIControlStateNormal);
            b->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateSelected);
            // The button whose code the query already holds starts selected, so the sheet agrees
            // with the search that build has sent.
            lookOfChoice(*b, query_.*group.field == c.code);
            std::weak_ptr<pf::UIButton> weak = b;
            b->addTarget(
                nullptr,
                g == 0   ? "askTap:"
                : g == 1 ? "askDocTap:"
                         : "docGrade:",
                [this, weak](const auto&) {
                    if (auto button = weak.lock()) chooseCode(button);
                },
                pf::UIControlEventTouchUpInside);
            box->addSubview(b);
        }
        sheet_->addSubview(box);
        y += box->frame().size.height;
    }
    auto foot = std::make_shared<pf::UIView>(pf::CGRectMake(0, 330 - 52, W, 52));
    auto cancel = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    cancel->setFrame(pf::CGRectMake(13, 11, 100, 30));
    cancel->setTitle("取消", pf::UIControlStateNormal);
    cancel->setTitleColor(RGB(62, 165, 248), pf::UIControlStateNormal);
    cancel->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateHighlighted);
    cancel->addTarget(pf::action(*this, "cancelTap:", [this](const auto&) { cancelTap(); }),
                      pf::UIControlEventTouchUpInside);
    foot->addSubview(cancel);
    auto confirm = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    confirm->setFrame(pf::CGRectMake(W - 91, 11, 80, 30));
    confirm->setTitle("确定", pf::UIControlStateNormal);
    confirm->setBackgroundColor(RGB(64, 171, 254));
    confirm->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    confirm->setTitleColor(kGreen, pf::UIControlStateHighlighted);
    confirm->addTarget(pf::action(*this, "comfirmTap", [this](const auto&) { comfirmTap(); }),
                       pf::UIControlEventTouchUpInside);
    foot->addSubview(confirm);
    sheet_->addSubview(foot);
    pf::KeyScope::panel(sheet_, cancel, {head_->viewWithTag(3)});
}

// Finds the tapped choice by its tag, writes its code into the group's field and redraws that
// group alone, so one choice in a group is selected at a time and the other groups keep theirs. No
// search starts here.
void DoctorFinder::chooseCode(const std::shared_ptr<pf::UIButton>& button) {
    for (const Group& group : groups())
        for (const Choice& c : group.choices)
            if (c.tag == button->tag()) {
                query_.*group.field = c.code;
                for (const Choice& other : group.choices)
                    if (auto b = std::dynamic_pointer_cast<pf::UIButton>(sheet_->viewWithTag(other.tag)))
                        lookOfChoice(*b, other.tag == c.tag);
                return;
            }
}

// ---- Queries and pages

void DoctorFinder::request(const std::string& url, long tag) {
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, tag, Value(), true);
}

// Sends the generation and the page number along with the request; they come back as the answer's
// object, and doctorsAnswer needs both to judge and to count the page.
void DoctorFinder::sendPage(long page) {
    pageInFlight_ = page;
    AllMethod::postData(Value(), shared_from_this(), doctorURL(page), AllMethod::GET, kDoctors,
                        Value::dict({{"generation", generation_}, {"page", page}}), true);
}

// Starts the search again from page 1 and closes the panel it was chosen in. The generation rises
// before the request is sent: if page 2 of generation 3 is still out when a city is chosen, page 1
// goes out as generation 4 and the late answer, carrying 3, is dropped. A page in flight does not
// hold the new search back, since sendPage simply overwrites pageInFlight_.
void DoctorFinder::newQuery() {
    ++generation_;
    loadedPage_ = 0;
    paging_.reset();
    pf::ProgressHUD::show();
    // Redrawn at once, so the emptied list asks for no row it lost.
    if (list_) list_->reloadData();
    if (spinner_) spinner_->stopAnimating();
    sendPage(1);
    closePanels();
}

// Asks for the page after the last one taken in, one at a time; repeated calls while a page is out
// do nothing, so the same page is not added twice.
void DoctorFinder::nextPage() {
    if (!paging_.hasNext() || pageInFlight_ != 0) return;
    spinner_->startAnimating();
    sendPage(loadedPage_ + 1);
}

// The generation is compared before anything is touched, because the progress display, the spinner
// and pageInFlight_ belong to the newer query by then.
void DoctorFinder::doctorsAnswer(const Value& answer, const Value& object) {
    if (object["generation"].integerValue() != generation_) return;  // an older query's
    pf::ProgressHUD::dismiss();
    // Cleared before the checks below, so a refused answer does not block later pages.
    pageInFlight_ = 0;
    spinner_->stopAnimating();
    if (!successIsTrueInAnyCase(answer)) {
        pf::ProgressHUD::showErrorWithStatus("加载数据失败");
        return;
    }
    if (answer["data"].isNil()) return;
    // The count moves only when the page was taken in. If page 3 fails after page 2, loadedPage_
    // stays 2 and the next call of nextPage asks for 3 again.
    if (paging_.apply(answer["data"])) loadedPage_ = static_cast<long>(object["page"].integerValue());
    list_->reloadData();
}

void DoctorFinder::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                        const Value& object) {
    Value answer = pf::parseJSON(data);
    // Doctor pages leave before the shared dismissal below, as an outdated one must not end the
    // progress display of the current search.
    if (tag == kDoctors) return doctorsAnswer(answer, object);
    pf::ProgressHUD::dismiss();
    if (!successIsTrueInAnyCase(answer)) {
        pf::ProgressHUD::showErrorWithStatus("加载数据失败");
        return;
    }
    // Each chooser answer replaces the whole array behind its list, and the list is redrawn at
    // once so that its row count matches the new array.
    Value d = answer["data"];
    switch (tag) {
        case kProvinces:
            provinceArray_ = d;
            leftCountry_->reloadData();
            break;
        case kCities:
            cityArray_ = d;
            leftCountry_->reloadData();
            rightCountry_->reloadData();
            break;
        case kDepartments:
            departArr_ = d;
            leftDepart_->reloadData();
            break;
        case kSubDepartments:
            departmentArray_ = d;
            leftDepart_->reloadData();
            rightDepart_->reloadData();
            break;
        default:
            break;
    }
}

// ---- Head bar and panels

void DoctorFinder::selectHead(int tag) {
    for (int i = 1; i <= 3; ++i) {
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(head_->viewWithTag(i))) b->setSelected(i == tag);
        if (auto a = std::dynamic_pointer_cast<pf::UIButton>(head_->viewWithTag(100 + i))) a->setSelected(i == tag);
    }
}

void DoctorFinder::setHeadTitle(int tag, const std::string& title) {
    if (auto b = std::dynamic_pointer_cast<pf::UIButton>(head_->viewWithTag(tag)))
        b->setTitle(title, pf::UIControlStateNormal);
}

// Shows one panel and its dimming view. The earlier panel is closed first, and panel_ is set only
// afterwards because closePanels resets it to None.
void DoctorFinder::openPanel(Panel panel) {
    closePanels();
    panel_ = panel;
    auto window = keyWindow();
    auto show = [&](const std::shared_ptr<pf::UIView>& v) {
        // closePanels takes the views off the window, so they are added again at each opening.
        if (window) window->addSubview(v);
        v->setHidden(false);
    };
    int index = panel == Panel::Region ? 0 : panel == Panel::Department ? 1 : 2;
    dims_[index]->setHidden(false);
    selectHead(index + 1);
    if (panel == Panel::Region) {
        show(leftCountry_);
        show(rightCountry_);
    } else if (panel == Panel::Department) {
        show(leftDepart_);
        show(rightDepart_);
    } else {
        show(sheet_);
    }
}

// Safe to call with no panel open, and during build, when the head bar exists but the panels are
// still null.
void DoctorFinder::closePanels() {
    panel_ = Panel::None;
    if (!head_) return;
    selectHead(0);
    for (auto& dim : dims_)
        if (dim) dim->setHidden(true);
    // Nothing of a panel stays on the key window.
    for (const auto& v : {std::shared_ptr<pf::UIView>(leftCountry_), std::shared_ptr<pf::UIView>(rightCountry_),
                          std::shared_ptr<pf::UIView>(leftDepart_), std::shared_ptr<pf::UIView>(rightDepart_), sheet_})
        if (v) {
            v->setHidden(true);
            v->removeFromSuperview();
        }
}

// The lists and the sheet hang on the key window, not in the host's view, so they would stay in
// sight after the host's view is gone unless they are closed here.
void DoctorFinder::hidePanels() {
    pf::ProgressHUD::dismiss();
    closePanels();
}

// A second tap on the button of the open panel closes it. The first list of a region or department
// panel is asked for at each opening, and the rows of the last opening stand until the answer
// comes; the filter sheet is fixed and needs no request.
void DoctorFinder::doButton(const std::shared_ptr<pf::UIButton>& button) {
    Panel panel = button->tag() == 1 ? Panel::Region : button->tag() == 2 ? Panel::Department : Panel::Filter;
    if (panel_ == panel) {
        closePanels();
        return;
    }
    if (panel == Panel::Region) {
        pf::ProgressHUD::showWithStatus("正在加载");
        request(provinceListURL(), kProvinces);
    } else if (panel == Panel::Department) {
        pf::ProgressHUD::showWithStatus("正在加载");
        request(departmentListURL(), kDepartments);
    }
    openPanel(panel);
}

void DoctorFinder::bgTappedAction() { closePanels(); }
void DoctorFinder::cancelTap() { closePanels(); }
void DoctorFinder::comfirmTap() { newQuery(); }

// Row 0 of both lists is a fixed entry, so row n stands for record n - 1: row 3 on the left is
// provinceArray_[2]. A province on the left only fills the query and loads its cities; the search
// waits for a row on the right.
void DoctorFinder::chooseRegion(bool left, std::int64_t row) {
    auto wholeCountry = [&] {
        setHeadTitle(1, "全国");
        query_.provinceId = "0";
        query_.provinceName.clear();
        query_.cityId.clear();
        query_.cityName.clear();
        RowOftableView1_ = 0;
        newQuery();
    };
    if (left) {
        if (row == 0) return wholeCountry();
        Value province = provinceArray_[static_cast<std::size_t>(row - 1)];
        // Set before the redraw, since the cell method compares each row with it to mark the
        // current one.
        RowOftableView1_ = row;
        query_.provinceName = textOf(province["provinceDesc"]);
        query_.provinceId = textOf(province["id"]);
        // Kept for the head's title, which changes only when a row on the right is chosen.
        cityInitStr_ = query_.provinceName;
        leftCountry_->reloadData();
        pf::ProgressHUD::showWithStatus("加载中...");
        request(cityListURL(province["id"]), kCities);
        return;
    }
    if (row == 0) {
        // With no cities loaded, "全部" means the whole country. Otherwise it clears the city,
        // leaves the province fields as they stand and shows the name kept from the left list.
        if (cityArray_.count() == 0) return wholeCountry();
        setHeadTitle(1, cityInitStr_);
        query_.cityId.clear();
        query_.cityName.clear();
        return newQuery();
    }
    Value city = cityArray_[static_cast<std::size_t>(row - 1)];
    setHeadTitle(1, textOf(city["cityDesc"]));
    query_.cityId = textOf(city["id"]);
    query_.cityName = textOf(city["cityDesc"]);
    newQuery();
}

// Works as chooseRegion does, with two levels of departments. Here an empty departId stands for
// all departments, where the region uses the province id "0".
void DoctorFinder::chooseDepartment(bool left, std::int64_t row) {
    auto allDepartments = [&] {
        setHeadTitle(2, "科室");
        query_.departId.clear();
        query_.departSubId.clear();
        RowOfdepartTable_ = 0;
        newQuery();
    };
    if (left) {
        if (row == 0) return allDepartments();
        Value department = departArr_[static_cast<std::size_t>(row - 1)];
        RowOfdepartTable_ = row;
        query_.departId = textOf(department["id"]);
        depStr_ = textOf(department["desc"]);
        leftDepart_->reloadData();
        pf::ProgressHUD::showWithStatus("加载中...");
        request(departmentSubListURL(department["id"]), kSubDepartments);
        return;
    }
    if (row == 0) {
        // The first row on the right means all departments while no sub-departments are loaded,
        // and otherwise every sub-department of the chosen one.
        if (departmentArray_.count() == 0) return allDepartments();
        setHeadTitle(2, depStr_);
        query_.departSubId.clear();
        return newQuery();
    }
    Value sub = departmentArray_[static_cast<std::size_t>(row - 1)];
    setHeadTitle(2, textOf(sub["desc"]));
    query_.departSubId = textOf(sub["id"]);
    newQuery();
}

// ---- Tables

bool DoctorFinder::isChooser(const pf::UITableView& t) const { return &t != list_.get(); }

std::int64_t DoctorFinder::tableViewNumberOfRowsInSection(pf::UITableView& t, std::int64_t) {
    if (&t == list_.get()) return static_cast<std::int64_t>(paging_.rows().count());
    const Value& records = &t == leftCountry_.get()    ? provinceArray_
                           : &t == rightCountry_.get() ? cityArray_
                           : &t == leftDepart_.get()   ? departArr_
                                                       : departmentArray_;
    // One more than the records, for the fixed first row: five records give six rows, and an empty
    // list still shows one. The cell and selection methods subtract the same one.
    return static_cast<std::int64_t>(records.count()) + 1;
}

pf::CGFloat DoctorFinder::tableViewHeightForRowAtIndexPath(pf::UITableView& t, const pf::NSIndexPath&) {
    return isChooser(t) ? 47 : DoctorFinderCell::kRowHeight;
}

pf::CGFloat DoctorFinder::tableViewHeightForHeaderInSection(pf::UITableView& t, std::int64_t) {
    return isChooser(t) ? 0 : 10;
}

pf::CGFloat DoctorFinder::tableViewHeightForFooterInSection(pf::UITableView& t, std::int64_t) {
    return isChooser(t) ? 0 : 30;
}

std::shared_ptr<pf::UIView> DoctorFinder::tableViewViewForHeaderInSection(pf::UITableView& t, std::int64_t) {
    if (isChooser(t)) return nullptr;
    return std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, t.bounds().size.width, 10));
}

std::shared_ptr<pf::UIView> DoctorFinder::tableViewViewForFooterInSection(pf::UITableView& t, std::int64_t) {
    // The same footer is handed out each time, so nextPage and doctorsAnswer can start and stop
    // the spinner in it directly.
    return isChooser(t) ? nullptr : spinnerFooter_;
}

std::shared_ptr<pf::UITableViewCell> DoctorFinder::tableViewCellForRowAtIndexPath(pf::UITableView& t,
                                                                                  const pf::NSIndexPath& ip) {
    if (&t == list_.get()) {
        auto cell = std::dynamic_pointer_cast<DoctorFinderCell>(
            t.dequeueReusableCellWithIdentifier(DoctorFinderCell::kIdentifier));
        if (!cell) cell = std::make_shared<DoctorFinderCell>();
        cell->fill(paging_.rows()[static_cast<std::size_t>(ip.row)]);
        return cell;
    }
    // Chooser cells are reused, so the label is made once and found again by its tag. Text, font
    // and background are set on each pass, or a reused cell would keep the mark of another row.
    auto cell = t.dequeueReusableCellWithIdentifier("celld");
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "celld");
        auto l = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, t.bounds().size.width, 47));
        l->setTextAlignment(pf::NSTextAlignment::Center);
        l->setTag(1);
        cell->contentView()->addSubview(l);
    }
    auto l = std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(1));
    bool leftList = &t == leftCountry_.get() || &t == leftDepart_.get();
    std::string text;
    if (&t == leftCountry_.get())
        text = ip.row == 0 ? "全国" : textOf(provinceArray_[static_cast<std::size_t>(ip.row - 1)]["provinceDesc"]);
    else if (&t == rightCountry_.get())
        text = ip.row == 0 ? "全部" : textOf(cityArray_[static_cast<std::size_t>(ip.row - 1)]["cityDesc"]);
    else if (&t == leftDepart_.get())
        text = ip.row == 0 ? "全部科室" : textOf(departArr_[static_cast<std::size_t>(ip.row - 1)]["desc"]);
    else text = ip.row == 0 ? "全部" : textOf(departmentArray_[static_cast<std::size_t>(ip.row - 1)]["desc"]);
    l->setText(text);
    l->setFont(pf::UIFont::systemFontOfSize(leftList ? 17 : 15));
    if (leftList) {
        std::int64_t current = &t == leftCountry_.get() ? RowOftableView1_ : RowOfdepartTable_;
        l->setBackgroundColor(ip.row == current ? pf::UIColor::whiteColor() : grey(240));
    } else {
        l->setBackgroundColor(pf::UIColor::whiteColor());
    }
    return cell;
}

void DoctorFinder::tableViewWillDisplayCell(pf::UITableView& t, pf::UITableViewCell&, const pf::NSIndexPath& ip) {
    // The last row coming into sight asks for more: with 20 rows loaded that is row 19. Showing it
    // again while the page is out is harmless, as nextPage tests for that.
    if (&t == list_.get() && ip.row + 1 == static_cast<std::int64_t>(paging_.rows().count())) nextPage();
}

// A doctor opens the information page with the record's doctor_id, provided the host still exists
// and has a navigation controller. A row of a chooser list goes to chooseRegion or
// chooseDepartment, with a flag telling the left list from the right.
void DoctorFinder::tableViewDidSelectRowAtIndexPath(pf::UITableView& t, const pf::NSIndexPath& ip) {
    if (&t == list_.get()) {
        auto host = host_.lock();
        auto nav = host ? host->navigationController() : nullptr;
        if (!nav) return;
        auto page = std::make_shared<QVKDoctorInfomationController>();
        page->setDocID(paging_.rows()[static_cast<std::size_t>(ip.row)]["doctor_id"]);
        nav->pushViewController(page, true);
        return;
    }
    if (&t == rightCountry_.get() || &t == rightDepart_.get()) t.deselectRowAtIndexPath(ip, false);
    if (&t == leftCountry_.get() || &t == rightCountry_.get()) chooseRegion(&t == leftCountry_.get(), ip.row);
    else chooseDepartment(&t == leftDepart_.get(), ip.row);
}

}  // namespace qv
