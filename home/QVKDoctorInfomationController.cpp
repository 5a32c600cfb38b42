/*
 * Shows a doctor's home page as one table and opens the screens for that doctor's services. Four
 * requests go out when the view loads, and their answers meet in `afOperationAndObject`, where the
 * tag decides what is filled: `dataDictionary_` with the record, `assessDict_` with the counters,
 * `askArray_` with the patients' questions. The table methods draw from these three, so each
 * section fills in as its answer comes. Follow requests and further pages have handlers of their
 * own, because they must also act on a failure.
 */
#include "home/QVKDoctorInfomationController.h"

#include <algorithm>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "home/DoctorPageRows.h"
#include "home/DoctorQuery.h"
#include "home/QVKAskHistory.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "widgets/QVKDocIconCell.h"

namespace qv {

using namespace textkit;
using pf::Value;

namespace {

// An entry that was never stored and one stored as null both count as signed out.
bool signedIn() {
    Value id = pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_id");
    return !id.isNil() && !id.isNull();
}

// The answer when it passed the page's test (JSON with `data` and a
// `success` of "true"), else nil.
Value acceptedAnswer(const std::string& text) {
    Value answer = pf::parseJSON(text);
    if (answer["data"].isNil() || !successIsTrue(answer)) return Value();
    return answer;
}

}  // namespace

// The names under which another screen can hand over values before the page is shown.
// `chageString` is made text and `remainCount` a whole number here; `docID` is passed on as it
// comes and turned into text where an address needs it.
const PropertyTable<QVKDoctorInfomationController>& QVKDoctorInfomationController::propertyTable() {
    static const PropertyTable<QVKDoctorInfomationController> table{
        {"docID", [](auto& s, const Value& v) { s.setDocID(v); }},
        {"chageString", [](auto& s, const Value& v) { s.setChageString(textOf(v)); }},
        {"remainCount", [](auto& s, const Value& v) { s.setRemainCount(static_cast<long>(v.integerValue())); }},
    };
    return table;
}

void QVKDoctorInfomationController::viewDidLoad() {
    setTitle("医生主页");
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    setBackArrowItem(*this, pf::action(*this, "backAction", [this](const auto&) { backAction(); }));

    doctorTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    doctorTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    doctorTableView_->setDelegate(self<QVKDoctorInfomationController>());
    doctorTableView_->setDataSource(self<QVKDoctorInfomationController>());
    // The footer starts `loadMoreAsks` by itself. Each way out of `moreAsksAnswer` has to end its
    // refreshing state, or it would go on showing the loading pictures.
    footer_ = std::make_shared<pf::AnimatedRefreshFooter>();
    footer_->setLoadingImagesNamed("dropdown_loading_0%zd", 1, 3);
    footer_->setRefreshingTarget(pf::action(*this, "loadMoreAsks", [this](const auto&) { loadMoreAsks(); }));
    doctorTableView_->setRefreshFooter(footer_);
    view()->addSubview(doctorTableView_);

    pf::ProgressHUD::show();
    // `docID_` must be set by now, as all four addresses contain it.
    std::string id = textOf(docID_), base = restBase();
    loadDetail();
    // A page of one record is enough, because only `totals` is read from this answer.
    send(pf::format("%@/orderEvaluate/evaluation/%@?pageNo=1&pageSize=1", base, id), kRatings);
    send(pf::format("%@/article/articleList/%@/%@/1/10?acId=", base, id, "0"), kArticles);
    // The page size of 3 has to match the one in `loadMoreAsks`; with different sizes the second
    // page would not begin where the first one ended.
    send(pf::format("%@/order/findOrderByDoctorId?doctorId=%@&pageNo=1&pageSize=3", base, id), kAsks);
}

void QVKDoctorInfomationController::viewWillAppear(bool) {
    // The page shows its bar, also when pushed from a screen that hides it
    // (the search, mainNav for a hospital's doctors); the back action hides
    // it again for those.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    setRootTabBarHidden(*this, true);
}

void QVKDoctorInfomationController::viewWillDisappear(bool) {
    pf::ProgressHUD::dismiss();
    // Left for a screen without a bar by a swipe back too, not only by the
    // back item: the bar goes with the page.
    auto nav = navigationController();
    // Only a page opened with "search" hides the bar again; for the others it stays as it is.
    if (!nav || chageString_ != "search") return;
    const auto& stack = nav->viewControllers();
    // While the page is still on the stack, another screen has merely been pushed over it and the
    // bar must stay. Only when it is no longer found there has it been left for good.
    if (std::find(stack.begin(), stack.end(), shared_from_this()) == stack.end())
        nav->setNavigationBarHidden(true, false);
}

// The common way out for the page's loading requests. The tag and the object come back with the
// answer, which is how a page of questions knows its own number.
void QVKDoctorInfomationController::send(const std::string& url, long tag, const Value& object) {
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, tag, object, true);
}

// Kept apart from `viewDidLoad` because `followAnswer` asks for the record again when the outcome
// of a follow request is not known.
void QVKDoctorInfomationController::loadDetail() {
    send(pf::format("%@/doctorSearch/doctorDetail/%@?userId=%@", restBase(), textOf(docID_),
                    SignedInUserRecord::userIdText()),
         kDetail);
}

void QVKDoctorInfomationController::loadMoreAsks() {
    // One page at a time; the page counter moves on when a page arrived.
    if (moreInFlight_) return;
    // Set before sending and cleared first thing in `moreAsksAnswer`, on success and failure
    // alike; if it stayed set, no further page would be asked for.
    moreInFlight_ = true;
    send(pf::format("%@/order/findOrderByDoctorId?doctorId=%@&pageNo=%d&pageSize=3", restBase(), textOf(docID_),
                    pageNo_),
         kMoreAsks, Value(static_cast<std::int64_t>(pageNo_)));
}

void QVKDoctorInfomationController::backAction() {
    auto nav = navigationController();
    if (!nav) return;
    if (chageString_ == "search") nav->setNavigationBarHidden(true, false);
    nav->popViewControllerAnimated(true);
}

void QVKDoctorInfomationController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                         const Value& object) {
    // A failed detail's message is not taken down by the other answers.
    if (!detailFailed_) pf::ProgressHUD::dismiss();
    Value answer = acceptedAnswer(data);
    // Follow answers are parsed again from the raw text, because `acceptedAnswer` turns a refusal
    // into nil and its `msg` would be lost.
    if (tag == kFollow || tag == kUnfollow) return followAnswer(pf::parseJSON(data), tag);
    // Handed over even when nil, so that a failed page still clears the in-flight mark and stops
    // the footer.
    if (tag == kMoreAsks) return moreAsksAnswer(answer, !answer.isNil(), static_cast<long>(object.integerValue()));
    // A failed detail says so; the doctor's rows stay away rather than show
    // a nameless doctor and made-up prices.
    if (answer.isNil() && tag == kDetail) {
        detailFailed_ = true;
        pf::ProgressHUD::showErrorWithStatus("加载数据失败");
    }
    // For the ratings, the articles and the first questions a failure is silent: their part of the
    // table stays as it was.
    if (answer.isNil()) return;
    Value d = answer["data"];
    switch (tag) {
        case kDetail:
            dataDictionary_ = d;
            // The record's own number replaces the one another screen may have set through
            // `remainCount`.
            remainCount_ = static_cast<long>(d["yizhen"]["waiting_num"].integerValue());
            // The counter is the length of the `yuyue` list, stored as text under the key that
            // `entryRow` looks up.
            assessDict_.setObject(pf::format("%ld", static_cast<long>(d["yuyue"].count())), "yuyue");
            break;
        case kRatings:
            assessDict_.setObject(pf::format("%@", d["totals"]), "assessTotals");
            break;
        case kArticles:
            assessDict_.setObject(pf::format("%@", d["articleList"]["totals"]), "articalTotals");
            break;
        case kAsks:
            for (const auto& record : d["pageData"].arrayValue()) askArray_.addObject(record);
            break;
        // An unknown tag has changed nothing, so it returns without a reload.
        default:
            return;
    }
    doctorTableView_->reloadData();
}

// Adds one further page of questions to the list, leaving out those already there. If page 2
// brings three records and one of them is listed, two rows are added and page 3 is next.
void QVKDoctorInfomationController::moreAsksAnswer(const Value& answer, bool ok, long page) {
    moreInFlight_ = false;
    if (!ok) {
        // The same page is asked again the next time.
        footer_->endRefreshing();
        return;
    }
    // Counted from the page that was asked for, not from the present counter, so the number
    // belongs to this very answer.
    pageNo_ = page + 1;
    std::size_t before = askArray_.count();
    for (const auto& record : answer["data"]["pageData"].arrayValue()) {
        bool known = false;
        // New orders on the server push older ones on to the next page, so a page can repeat a
        // listed record. The order number decides. Records added a moment ago are compared too,
        // which also drops repeats inside the page.
        for (const auto& listed : askArray_.arrayValue())
            if (listed["order_no"] == record["order_no"]) known = true;
        if (!known) askArray_.addObject(record);
    }
    // Nothing added, whether the page was empty or wholly known, is taken as the end of the list,
    // and the footer is told so.
    if (askArray_.count() == before) {
        footer_->endRefreshingWithNoMoreData();
        return;
    }
    footer_->endRefreshing();
    doctorTableView_->reloadData();
}

void QVKDoctorInfomationController::concernButtonClick(pf::UITableViewCell&,
                                                       const std::shared_ptr<pf::UIButton>& button) {
    // Following needs a user id in the address, so a signed-out user gets the login screen and no
    // request is sent.
    if (!signedIn()) {
        pushScreenNamed(navigationController(), "QVKLoginCtrl", {}, true);
        return;
    }
    followTap_.run([&] {
        std::string user = SignedInUserRecord::userIdText(), id = textOf(docID_);
        // The button's title holds the state: "关注" means not yet followed, so the tap follows, and
        // any other title cancels. Changing the words on the button therefore changes what a tap
        // does.
        const bool follow = button->currentTitle() == "关注";
        std::string url = follow ? pf::format("%@/attention/addDocAttention/%@/U/%@/%@", restBase(), user, id, "AD")
                                 : pf::format("%@/attention/cancelAttention/%@/%@/%@", restBase(), user, id, "AD");
        // The direction travels in the tag, so `followAnswer` need not read the title again when
        // the answer is in.
        AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, follow ? kFollow : kUnfollow, Value(),
                            true);
    });
}

void QVKDoctorInfomationController::followAnswer(const Value& answer, long tag) {
    if (outcomeNotKnown(answer)) {
        // The head row shows what the server holds once the record is in.
        showOutcomeUnknown();
        return loadDetail();
    }
    // A refusal shows the server's message and leaves both the record and the button as they were.
    if (!successIsTrue(answer)) {
        AllMethod::showAltMsg(answer["msg"]);
        return;
    }
    if (tag == kFollow) pf::logLine(pf::format("关注：%@", answer["msg"]));
    // The record follows the server, so a redrawn head row shows it too.
    if (dataDictionary_.isDict()) dataDictionary_.setObject(tag == kFollow ? "1" : "0", "attentionFlag");
    // The visible button is changed in place, without a reload. When the head row is scrolled out
    // of sight there may be no cell; the changed record is then enough for its next drawing.
    if (auto head = doctorTableView_->cellForRowAtIndexPath({0, 0}))
        if (auto button = std::dynamic_pointer_cast<pf::UIButton>(head->contentView()->viewWithTag(1)))
            QVKDocIconCell::showFollowState(*button, tag == kFollow ? "1" : "0");
}

// Opens the form for the tapped service column. The tags 11 to 14 are those `QVKAskHistory` gives
// its buttons from left to right, so the two must change together. All four services ask for a
// sign-in first.
void QVKDoctorInfomationController::modelClick(pf::UITableViewCell& cell, const std::shared_ptr<pf::UIButton>& button) {
    auto nav = navigationController();
    if (!signedIn()) {
        pushScreenNamed(nav, "QVKLoginCtrl", {}, true);
        return;
    }
    switch (button->tag()) {
        case 11: {
            auto form = screenNamed("QVKPictureAdviceViewController",
                                    {{"doctorDic", dataDictionary_}, {"typeCode", Value("1")}});
            if (!form || !nav) return;
            // The form starts with type "1" and gets "5" only when the badge is drawn, the record
            // says the clinic is open and a place is left. With `remainCount_` 2 the type becomes
            // "5"; with 0 the user sees "无义诊名额". In either case the form still opens, in the
            // latter as an ordinary consultation of type "1".
            auto column = cell.contentView()->viewWithTag(10001);
            if (column && column->viewWithTag(9999)) {
                if (dataDictionary_["yizhen"]["isopenclinic"] == "1") {
                    if (remainCount_ >= 1) form->setValueForKey(Value("5"), "typeCode");
                    else AllMethod::showAltMsg(Value("无义诊名额"));
                } else {
                    AllMethod::showAltMsg(Value("医生当日未开通义诊名额"));
                }
            }
            nav->pushViewController(form, true);
            break;
        }
        case 12:
            pushScreenNamed(nav, "QVKAskByPhoneController", {{"docDictionary", dataDictionary_}}, true);
            break;
        case 13:
            pushScreenNamed(nav, "QVKVideoAdviceViewController", {{"doctorDic", dataDictionary_}}, true);
            break;
        case 14:
            pushScreenNamed(nav, "QVKAppointCtrl", {{"curItemDic", dataDictionary_}}, true);
            break;
        default:
            break;
    }
}

std::int64_t QVKDoctorInfomationController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    // The head, the services and the speciality draw the doctor's record.
    if (section < 3 && !dataDictionary_.isDict()) return 0;
    if (section == 3) return 3;
    // The extra row is the heading above the questions, so row n shows `askArray_[n - 1]`. The
    // height, the key and the cell subtract the same one.
    if (section == 4) return static_cast<std::int64_t>(askArray_.count()) + 1;
    return 1;
}

pf::CGFloat QVKDoctorInfomationController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                            const pf::NSIndexPath& ip) {
    switch (ip.section) {
        case 0:
            return 95;
        case 1:
            return 89.5;
        case 2:
            return 64.5;
        case 3:
            return 40;
        default:
            if (ip.row == 0) return 30;
            // The question's own height, measured at size 12 on a width 56 points less than the
            // screen, plus a fixed 40 for the rest of the row.
            return 40 + QVKAskNormalCell::heightForString(askArray_[static_cast<std::size_t>(ip.row - 1)]["question"],
                                                          12, screenWidth() - 56);
    }
}

pf::CGFloat QVKDoctorInfomationController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) {
    static const pf::CGFloat heights[] = {0, 5, 5, 5, 14.5};
    // The range test protects the index into the five heights; any other section gets no header.
    return section >= 0 && section < 5 ? heights[section] : 0;
}

std::shared_ptr<pf::UIView> QVKDoctorInfomationController::tableViewViewForHeaderInSection(pf::UITableView&,
                                                                                           std::int64_t) {
    auto v = std::make_shared<pf::UIView>();
    v->setBackgroundColor(grey(242));
    return v;
}

// The page's parts stand at their places; the ratings beneath are each
// their record.
pf::Value QVKDoctorInfomationController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&,
                                                                             const pf::NSIndexPath& ip) {
    if (ip.section == 4 && ip.row > 0) return askArray_[static_cast<std::size_t>(ip.row - 1)]["id"];
    return pf::formRowKey(ip);
}

// Outside section 3 the cells are built anew on each call, so they show the present record without
// any clearing of old content. The entry rows alone are reused.
std::shared_ptr<pf::UITableViewCell> QVKDoctorInfomationController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    std::shared_ptr<pf::UITableViewCell> cell;
    switch (ip.section) {
        case 0: {
            auto head = std::make_shared<QVKDocIconCell>(dataDictionary_);
            head->setDelegate(self<QVKDoctorInfomationController>());
            cell = head;
            break;
        }
        case 1: {
            auto services = std::make_shared<QVKAskHistory>(dataDictionary_);
            services->setDelegate(self<QVKDoctorInfomationController>());
            cell = services;
            break;
        }
        case 2:
            cell = std::make_shared<QVKDoctorSpeCell>(dataDictionary_);
            cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
            // Sections 2 and 3 return early, past the line that switches the selection style off,
            // because their rows open a screen when tapped.
            return cell;
        case 3:
            return entryRow(tableView, ip);
        default:
            if (ip.row == 0) cell = std::make_shared<QVKAskCell>();
            else cell = std::make_shared<QVKAskNormalCell>(askArray_[static_cast<std::size_t>(ip.row - 1)]);
            break;
    }
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKDoctorInfomationController::entryRow(pf::UITableView& tableView,
                                                                             const pf::NSIndexPath& ip) {
    static const char* icons[] = {"Oval 53 + Rectangle 46 + Rectangle 47", "就医评价", "医生文章"};
    static const char* titles[] = {"门诊时间", "就医评价", "医生文章"};
    // These keys must be the ones `afOperationAndObject` stores under; they stand in the order of
    // the rows, like the icons and titles.
    static const char* counts[] = {"yuyue", "assessTotals", "articalTotals"};
    // Section and row are both part of the identifier, "Cell30" to "Cell32", so a cell returns
    // only to its own row. That is why the icon and title can be set once, at creation.
    std::string identifier = pf::format("Cell%ld%ld", ip.section, ip.row);
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Value1, identifier);
        auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(13.5, 11, 16, 16));
        icon->setImage(pf::UIImage::imageNamed(icons[ip.row]));
        cell->contentView()->addSubview(icon);
        auto title = label(pf::CGRectMake(40, 12, 70, 15), titles[ip.row], 14, pf::UIColor::blackColor());
        title->setTextAlignment(pf::NSTextAlignment::Left);
        cell->contentView()->addSubview(title);
        auto line = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 39.5, screenWidth(), 0.5));
        line->setImage(pf::UIImage::imageNamed("Line"));
        cell->contentView()->addSubview(line);
        cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    }
    // A counter whose answer is not in yet is nil and shows as empty text until the next reload. A
    // negative total in the ratings row is shown as "0".
    Value count = assessDict_[counts[ip.row]];
    std::string detail = count.isNil() ? std::string() : textOf(count);
    // By count and character: GCC 12 sees a copy out of bounds in the
    // assignment of a literal here (a false -Wstringop-overflow).
    if (ip.row == 1 && !count.isNil() && count.integerValue() < 0) detail.assign(1, '0');
    cell->detailTextLabel()->setText(detail);
    return cell;
}

void QVKDoctorInfomationController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView,
                                                                     const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, true);
    auto nav = navigationController();
    // Section 2 has rows only once the record is in, so its screen gets a filled dictionary. Taps
    // in the head, the services or the questions do no more than clear the selection.
    if (ip.section == 2) {
        pushScreenNamed(nav, "QVKGoodDieaseCtrl", {{"curItemDic", dataDictionary_}}, true);
    } else if (ip.section == 3 && ip.row == 0) {
        // The time screen is given the record as well as the id, so a tap before the record has
        // come does nothing. The article screen below needs only the id and has no such test.
        if (!dataDictionary_.isNil())
            pushScreenNamed(nav, "QVKDocTimeViewController", {{"dataDict", dataDictionary_}, {"docID", docID_}}, true);
    } else if (ip.section == 3 && ip.row == 1) {
        pushScreenNamed(nav, "QVKInfoEvalCtrl", {{"curItemDic", dataDictionary_}}, true);
    } else if (ip.section == 3 && ip.row == 2) {
        pushScreenNamed(nav, "QVKDocTextViewController", {{"doctorID", docID_}}, true);
    }
}

}  // namespace qv
