/*
 * Shows the user's consultations and appointments under two tabs, page by page. Requests carry a
 * tag, and afOperationAndObject uses it to put each answer into its own list, either replacing the
 * list or appending to it as isRefresh_ says. currentSelected_ decides which tab is drawn,
 * refreshed and extended. Opening an order sets reloadOnReturn_, and on return the consultation
 * pages already shown are read again in a chain, each answer starting the next request. The cells
 * and their heights both come from rowCell.
 */
#include "consult/records/QVKAdviceRecordViewController.h"

#include <utility>

#include "consult/records/LoadedAnswer.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "platform/ui/kit/RichTextLabel.h"

namespace qv {

using pf::Value;
using textkit::textOf;

namespace {

// Breaks are dropped with no space in their place: "a\r\nb" becomes "ab". Working byte by byte is
// sound for UTF-8, since the bytes of a Chinese character never equal either break.
std::string withoutLineBreaks(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}

// The type is tested before str() is read, so null, a number or a missing key counts as no text.
bool nonEmptyText(const Value& v) { return v.isString() && !v.str().empty(); }

}  // namespace

const PropertyTable<QVKAdviceRecordViewController>& QVKAdviceRecordViewController::propertyTable() {
    static const PropertyTable<QVKAdviceRecordViewController> table{};
    return table;
}

void QVKAdviceRecordViewController::viewDidLoad() {
    setTitle("咨询记录");
    currentSelected_ = 1;
    advicePageNumber_ = appointPageNumber_ = 1;
    loadAdvice();
    const pf::CGFloat W = screenWidth(), H = screenHeight();
    auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 50));
    bar->setBackgroundColor(pf::UIColor::whiteColor());
    const char* titles[] = {"咨询", "预约"};
    // On a screen 320 wide the tabs start at 0 and 160, each 160 wide. chooseTab counts from 1,
    // hence i + 1, while tabs_ counts from 0.
    for (long i = 0; i < 2; ++i) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(i * W / 2, 0, W / 2, 50));
        b->setTitle(titles[i], pf::UIControlStateNormal);
        b->setTag(10001 + i);
        b->setTitleColor(pf::UIColor::blackColor(), pf::UIControlStateNormal);
        b->setTitleColor(RGB(97, 202, 0), pf::UIControlStateSelected);
        b->titleLabel()->setFont(pf::UIFont::systemFontOfSize(i == 0 ? 17 : 14));
        b->setSelected(i == 0);
        b->addTarget(pf::action(*this, "tabAction:", [this, i](const auto&) { chooseTab(i + 1); }),
                     pf::UIControlEventTouchUpInside);
        tabs_[i] = b;
        bar->addSubview(b);
    }
    view()->addSubview(bar);
    tableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 50, W, H - 64 - 50));
    tableView_->setDataSource(self<QVKAdviceRecordViewController>());
    tableView_->setDelegate(self<QVKAdviceRecordViewController>());
    view()->addSubview(tableView_);
    header_ = AllMethod::initRefreshControlWithScrollView(
        tableView_, pf::action(*this, "refresh", [this](const auto&) { refresh(); }));
    footer_ = std::make_shared<pf::RefreshFooter>();
    footer_->setRefreshingTarget(pf::action(*this, "loadMore", [this](const auto&) { loadMore(); }));
    tableView_->setRefreshFooter(footer_);
}

void QVKAdviceRecordViewController::viewWillAppear(bool) {
    setRootTabBarHidden(*this, true);
    // Back from an order screen, where the order may have been paid or
    // refunded: the pages of consultations shown are read again, one after
    // the other from the first.
    if (!reloadOnReturn_) return;
    reloadOnReturn_ = false;
    // Taken before the page number goes back to 1. With three pages shown it becomes 3, and
    // afOperationAndObject goes on until page 3 has been read.
    rereadUpTo_ = advicePageNumber_;
    // The first page must replace the old list; the pages after it are appended.
    isRefresh_ = false;
    advicePageNumber_ = 1;
    loadAdvice();
}

// Takes down a loading overlay whose answer has not come yet, so that it does not stay over the
// next screen.
void QVKAdviceRecordViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

// The overlay shown here is taken down by loadedAnswer when the answer comes. The caller sets
// advicePageNumber_ first, since the address is built from it.
void QVKAdviceRecordViewController::loadAdvice() {
    pf::ProgressHUD::show();
    AllMethod::postData(
        Value(), shared_from_this(),
        pf::replacingPercentEscapes(pf::format("%@/order/orderList/%@?pageNo=%ld&typeCode=%@", restBase(),
                                               SignedInUserRecord::userIdText(), advicePageNumber_, "1,2,3,5,6")),
        AllMethod::GET, kAdvice, Value(), true);
}

// The page number is the last part of the path here, not a query parameter as for the
// consultations.
void QVKAdviceRecordViewController::loadAppoint() {
    pf::ProgressHUD::show();
    AllMethod::postData(
        Value(), shared_from_this(),
        pf::format("%@/app/myApp/%@/5/%ld", restBase(), SignedInUserRecord::userIdText(), appointPageNumber_),
        AllMethod::GET, kAppoint, Value(), true);
}

void QVKAdviceRecordViewController::chooseTab(long tab) {
    if (tab != 1 && tab != 2) return;
    // Set before the reload below, because rowCell reads it to choose the fields of a row.
    currentSelected_ = tab;
    // tab 1 gives the indexes 0 and 1, tab 2 gives 1 and 0; the check above keeps both inside the
    // array.
    auto chosen = tabs_[tab - 1], other = tabs_[2 - tab];
    if (!chosen->isSelected()) {
        chosen->setSelected(true);
        chosen->titleLabel()->setFont(pf::UIFont::systemFontOfSize(17));
        other->setSelected(false);
        other->titleLabel()->setFont(pf::UIFont::systemFontOfSize(14));
    }
    // Appointments are first loaded when their tab is chosen, and asked for again on a later tap
    // while the list is still empty.
    if (tab == 2 && appointArr_.count() == 0) loadAppoint();
    tableView_->reloadData();
}

void QVKAdviceRecordViewController::refresh() {
    if (currentSelected_ == 1) {
        advicePageNumber_ = 1;
        loadAdvice();
    } else {
        appointPageNumber_ = 1;
        loadAppoint();
    }
}

void QVKAdviceRecordViewController::endControls() {
    if (header_) header_->endRefreshing();
    if (footer_) footer_->endRefreshing();
}

// isRefresh_ set to true makes the coming answer add to the list rather than replace it.
// Consultations ask for the next page without looking at a total; appointments stop at the total
// of the last answer.
void QVKAdviceRecordViewController::loadMore() {
    isRefresh_ = true;
    if (currentSelected_ == 1) {
        ++advicePageNumber_;
        loadAdvice();
        return;
    }
    // With a total of 3, page 3 moves to 4, which is past the end, so no request is sent. Further
    // pulls leave the number at 4.
    if (appointTotalPage_ >= appointPageNumber_) ++appointPageNumber_;
    if (appointPageNumber_ > appointTotalPage_) {
        // The screen may be closed within the 0.2 seconds, so the delayed block holds it weakly
        // and does nothing once it is gone.
        std::weak_ptr<QVKAdviceRecordViewController> weak = self<QVKAdviceRecordViewController>();
        pf::RunLoop::main().after(0.2, [weak] {
            if (auto s = weak.lock()) s->endControls();
        });
        return;
    }
    loadAppoint();
}

void QVKAdviceRecordViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                         const Value&) {
    // Comes before the answer is checked, so the header and footer stop spinning after a failure
    // too.
    endControls();
    auto loaded = loadedAnswer(data);
    // The target is taken and cleared before the failure return, so a failed page ends the chain
    // and no later answer picks it up. An appointment answer leaves it untouched.
    const long rereadUpTo = tag == kAdvice ? std::exchange(rereadUpTo_, 0) : 0;
    if (!loaded) return;
    const Value& answer = *loaded;
    if (tag != kAdvice && tag != kAppoint) return;
    // The field pageSize is used as the number of pages; loadMore compares the appointment page
    // number with it.
    long total = static_cast<long>(answer["data"]["pageSize"].integerValue());
    (tag == kAdvice ? adviceTotalPage_ : appointTotalPage_) = total;
    const Value& page = answer["data"]["pageData"];
    // An answer without an array leaves the list as it was. The tag picks the list, not the chosen
    // tab, so an answer that arrives after a change of tab still lands in its own list.
    if (page.isArray()) {
        Value& list = tag == kAdvice ? adviceArr_ : appointArr_;
        if (isRefresh_) list.addObjectsFromArray(page);
        else list = page;
    }
    tableView_->reloadData();
    isRefresh_ = false;
    // Continues the reading begun in viewWillAppear. For a target of 3, the answers to pages 1 and
    // 2 each request the next page and the answer to page 3 does not, as 3 < 3 is false. An empty
    // page ends it early. The target is put back because it was cleared above.
    if (tag == kAdvice && advicePageNumber_ < rereadUpTo && page.isArray() && page.count() > 0) {
        rereadUpTo_ = rereadUpTo;
        isRefresh_ = true;
        ++advicePageNumber_;
        loadAdvice();
    }
}

// Stricter than statusLine, as the reply must also have text. With status 3, reply_status 2 and an
// empty reply, the row says 新回复 but shows the question and no dot.
bool QVKAdviceRecordViewController::showsNewReply(const Value& row) {
    return row["status"].integerValue() != 7 && nonEmptyText(row["newReply"]["reply_content"]) &&
           row["reply_status"].integerValue() == 2;
}

std::string QVKAdviceRecordViewController::statusLine(const Value& row) {
    if (row["status"].integerValue() != 7 && row["reply_status"].integerValue() == 2) return "新回复";
    return textOf(row["status_desc"]);
}

std::int64_t QVKAdviceRecordViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(rows().count());
}

// Builds the whole row and, if asked, reports its height. Without a table it makes a fresh cell,
// which is how the height is measured. index must lie within the list of the chosen tab.
std::shared_ptr<pf::UITableViewCell> QVKAdviceRecordViewController::rowCell(pf::UITableView* tableView, long index,
                                                                            pf::CGFloat* height) {
    const pf::CGFloat W = screenWidth();
    const Value row = rows()[static_cast<std::size_t>(index)];
    const bool advice = currentSelected_ == 1;
    // Each row position has its own identifier, but after a reload or a change of tab that
    // position can hold another record, so the old views are removed below.
    std::string identifier = pf::format("Cell_%d", static_cast<int>(index));
    auto cell = tableView ? tableView->dequeueReusableCellWithIdentifier(identifier) : nullptr;
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, identifier);
    auto content = cell->contentView();
    // A copy of the list, so that removing views does not disturb the loop.
    auto old = content->subviews();
    for (const auto& v : old) v->removeFromSuperview();

    std::string kind = textOf(row["type_desc"]);
    std::string textLine;
    if (advice) {
        // A new reply comes before the question, and the fixed text stands in when there is
        // neither.
        textLine = showsNewReply(row)              ? textOf(row["newReply"]["reply_content"])
                   : nonEmptyText(row["question"]) ? row["question"].str()
                                                   : "暂无问题描述";
    } else {
        textLine = nonEmptyText(row["disease_desc"]) ? row["disease_desc"].str() : "暂无问题描述";
    }
    // A question no doctor has taken yet keeps the doctor's line, blank, so
    // that its text starts below the status rather than across it.
    static const std::string kBlankLine = " ";
    const std::string name = textOf(row["name"]);
    const std::string& doctor = name.empty() ? kBlankLine : name;
    auto summary = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 10, W - 20, 0));
    summary->setLineSpacing(3.6);
    // The indent of 60 keeps the text right of the photo: the text starts at 10 + 60 = 70, the
    // photo ends at 55.
    summary->setText(
        pf::format("<p indent=60><font size=17 color='#333333'>%@</font></p><p indent=60><font size=14 "
                   "color='#838383'>%@ %@</font></p><p indent=60><font size=15 color='#4A4A4A'> %@</font></p>",
                   doctor, withoutLineBreaks(textOf(row[advice ? "desc_sub" : "department"])),
                   textOf(row[advice ? "hos_name" : "hospital"]), textLine));
    // Measured after the spacing and text are set, for the width W - 20 given above; the height of
    // 0 is only a start value.
    pf::CGFloat fitted = summary->optimumSize().height;
    // Text fitting in 110 points keeps its height, and taller text is cut to 95. A fitted height
    // of 80 puts the next line at 90 and makes the row 120 high; 130 becomes 95, and the row 135.
    summary->setFrame(pf::CGRectMake(10, 10, W - 20, fitted > 110 ? 95 : fitted));
    content->addSubview(summary);
    auto photo = std::make_shared<pf::UIImageView>(pf::CGRectMake(15, 25, 40, 40));
    const Value& url = row[advice ? "upload_attachment_url" : "url"];
    // Set first, so that a row without an address still shows a picture.
    photo->setImage(pf::UIImage::imageNamed("pic_placeholder"));
    if (url.isString()) pf::setImageWithURL(photo, url.str(), pf::UIImage::imageNamed("pic_placeholder"));
    content->addSubview(photo);
    const pf::CGFloat below = 10 + summary->frame().size.height;

    if (advice) {
        bool phone = kind == "电话咨询", video = kind == "视频咨询",
             picture = kind == "图文咨询" || kind == "快速提问" || kind == "义诊";
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(15, below, 20, 20));
        // A kind not named above gets the last icon, and the last colour below. Both choices test
        // in the same order and must be changed together.
        icon->setImage(pf::UIImage::imageNamed(phone     ? "tel_advice_icon"
                                               : video   ? "tv_advice_icon"
                                               : picture ? "pic_advice_icon"
                                                         : "yi_advice_icon"));
        content->addSubview(icon);
        pf::UIColor colour = phone     ? RGB(117, 177, 248)
                             : video   ? RGB(156, 172, 242)
                             : picture ? RGB(255, 200, 111)
                                       : RGB(249, 104, 122);
        content->addSubview(textkit::label(pf::CGRectMake(40, below, W - 50, 20), kind, 13, colour));
    } else {
        content->addSubview(textkit::label(pf::CGRectMake(10, below, W - 20, 20),
                                           pf::format("%@ %@", textOf(row["date"]), textOf(row["time"])), 13,
                                           RGB(152, 152, 152)));
    }
    std::string status = advice ? statusLine(row) : textOf(row["status_desc"]);
    auto statusLabel = textkit::label(pf::CGRectMake(W - 120, 20, 100, 20), status, 14, RGB(255, 121, 104));
    statusLabel->setTextAlignment(pf::NSTextAlignment::Right);
    content->addSubview(statusLabel);
    if (advice && showsNewReply(row)) {
        // Half the side as corner radius makes a circle. It starts 2 points right of the status
        // label and is centred on the same height, 30.
        auto marker = std::make_shared<pf::UIView>(pf::CGRectMake(W - 18, 25, 10, 10));
        marker->setBackgroundColor(RGB(255, 121, 104));
        marker->layer()->cornerRadius = 5;
        marker->layer()->borderWidth = 0.7;
        marker->layer()->borderColor = pf::UIColor::whiteColor();
        content->addSubview(marker);
    }
    auto date = textkit::label(pf::CGRectMake(10, below, W - 20, 20), textOf(row[advice ? "add_date" : "dateStr"]), 15,
                               grey(200));
    date->setHidden(true);
    content->addSubview(date);
    const pf::CGFloat bottom = below + 20;
    // The line ends at bottom + 10, exactly the height reported for the row, so it lies on the
    // lower edge.
    auto separator = std::make_shared<pf::UIView>(pf::CGRectMake(0, bottom + 9.5, W, 0.5));
    separator->setBackgroundColor(grey(200));
    content->addSubview(separator);
    if (height) *height = bottom + 10;
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKAdviceRecordViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    return rowCell(&tableView, ip.row, nullptr);
}

// Runs the same layout as the visible cell, so a change in rowCell changes the height with it.
pf::CGFloat QVKAdviceRecordViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                            const pf::NSIndexPath& ip) {
    pf::CGFloat height = 0;
    rowCell(nullptr, ip.row, &height);
    return height;
}

// Appointments do not open anything. Types 2 and 3 open the order, type 6 the quick question's
// thread, and other types do nothing.
void QVKAdviceRecordViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (currentSelected_ != 1) return;
    Value row = adviceArr_[static_cast<std::size_t>(ip.row)];
    std::string type = textOf(row["type_code"]);
    auto nav = navigationController();
    if (type == "2" || type == "3") {
        // Makes viewWillAppear read the list again on return; the quick question below does not
        // set it.
        reloadOnReturn_ = true;
        const Value& rated = row["evalute_status"];
        // A missing, null or empty rating is passed as "0", and any other value as "1".
        pushScreenNamed(nav, "QVKOrderInfoViewController",
                        {{"orderId", row["id"]},
                         {"status", row["status"]},
                         {"evaluateStatus", Value(rated.isNilOrNull() || textOf(rated).empty() ? "0" : "1")}},
                        true);
    } else if (type == "6") {
        // These keys are the ones in the property table of QVKAdviceDetailViewController, and the
        // rating is passed on unchanged.
        pushScreenNamed(nav, "QVKAdviceDetailViewController",
                        {{"orderNo", row["order_no"]},
                         {"statusDesc", row["status_desc"]},
                         {"evalute_status", row["evalute_status"]}},
                        true);
    }
}

}  // namespace qv
