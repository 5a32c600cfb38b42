/*
 * Drives the tab for the chosen hospital: a bar to pick a patient card, seven service buttons and
 * a footer with links. cards_ is a shared array handed to the bar; its contents are replaced in
 * place, never the pointer. Each appearance loads the cards again through searchCard, and a
 * refusal with code 404 leads on to getEffectiveCard, which offers to set up a card if the
 * hospital has no records for the person. The buttons, links and alerts open the hospital chooser,
 * the card list or a service screen, depending on whether a hospital, cards and a current patient
 * exist.
 */
#include "registration/QVKHostipalCtrl.h"

#include <cmath>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/SignedInUserRecord.h"
#include "platform/foundation/Format.h"
#include "platform/ui/TextMetrics.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"
#include "registration/QVKCardListViewController.h"
#include "widgets/FIXUIButton.h"

namespace qv {

using pf::Value;

namespace {
// The link targets 'a' and 'b' are compared literally in richTextLabelDidSelectLinkWithURL, so
// both places must change together.
constexpr const char* kFootFormat =
    "<p align=center><font size=14 color='#858585'>当前设置医院为：</font><font size=15 "
    "color='#eb7300'>%@</font><p align=center><font size=15 color='#838383'>您可以：</font><a "
    "href='a'>切换医院</a>\t<a href='b'>添加就诊人</a></p></p>";
// What the service buttons' pictures say.
constexpr const char* kServiceNames[] = {"挂号", "挂号记录", "费用", "诊断", "报告单", "处方", "就诊卡"};
// The tab's alert whose "是" opens the hospital chooser (the others' opens
// the card list).
constexpr std::int64_t kChooseHospitalAlert = 1;
}  // namespace

// The build order is fixed: buildComBox passes cards_ on, buildButtons raises combox_ and sets
// gridBottom_, the footer label is placed by gridBottom_, and updateFootData writes into that
// label.
void QVKHostipalCtrl::viewDidLoad() {
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    cards_ = std::make_shared<Value>(Value::array());
    buildComBox();
    buildButtons();
    footLabel_ = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, gridBottom_ + 10, screenWidth() - 20, 60));
    footLabel_->setDelegate(self<QVKHostipalCtrl>());
    view()->addSubview(footLabel_);
    updateFootData();
    setTitle(HospitalContext::hasHospital() ? HospitalContext::hospitalName().description() : "我的医院");

    // As wide as its title: a wider button would push a hospital's name
    // off the bar's centre.
    const pf::UIFont changeFont = AllMethod::getFontWithSize(15, true);
    auto change = std::make_shared<pf::UIButton>(
        pf::CGRectMake(0, 0, std::ceil(pf::TextMetrics::widthOfText("切换医院", changeFont)), 40));
    change->setTitle("切换医院", pf::UIControlStateNormal);
    change->setTintColor(pf::UIColor::whiteColor());
    change->titleLabel()->setFont(changeFont);
    change->addTarget(pf::action(*this, "selectHospital", [this](const auto&) { selectHospital(); }),
                      pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(change));
    // The sign-out takes the chosen hospital with the user's cards: the tab
    // names none until the next person chooses one.
    observers_.add(kUserSignedOutNotification, [this](const pf::NSNotification&) {
        *cards_ = Value::array();
        // Runs after the cards are emptied, because showCardBar decides from their count whether
        // the bar is visible.
        showCardBar();
        setTitle("我的医院");
        footLabel_->setText("");
    });
}

void QVKHostipalCtrl::buildComBox() {
    combox_ = std::make_shared<LMComBoxView>(pf::CGRectMake(0, 0, screenWidth(), 35));
    combox_->setBackgroundColor(RGB(156, 172, 242));
    combox_->setArrowImgName("Rectangle");
    combox_->setDelegate(self<QVKHostipalCtrl>());
    combox_->setSupView(view());
    combox_->defaultSettings();
    // With a hospital chosen the next step is a card, so the user is asked to set one up; without
    // one the hospital list opens straight away.
    combox_->setOnTapEvent([this] {
        if (HospitalContext::hasHospital()) askToSetUp("还未设置就诊卡，是否前往设置？");
        else selectHospital();
    });
    combox_->setTitlesList(cards_);
    view()->addSubview(combox_);
}

// Button 1 spans the full width under the bar; buttons 2 to 7 form a grid of three columns and two
// rows below it. gridBottom_ records where the grid ends, for the footer.
void QVKHostipalCtrl::buildButtons() {
    pf::CGFloat W = screenWidth();
    auto image = pf::UIImage::imageNamed("hos1");
    // The height follows the first picture; if that cannot be loaded, the button is still 30 high
    // and the grid moves up.
    pf::CGFloat h = (image ? image->size().height : 0) + 30;
    // The tag alone decides a button's picture, its spoken name and its action. It starts at 1,
    // hence the shift by one when kServiceNames is read.
    auto make = [this](std::int64_t tag, const pf::CGRect& frame) {
        auto b = FIXUIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(frame);
        b->setTag(tag);
        b->setImage(pf::UIImage::imageNamed(pf::format("hos%d", tag)), pf::UIControlStateNormal);
        b->setAccessibilityLabel(kServiceNames[tag - 1]);
        b->addTarget(
            pf::action(*this, "functionButtonClicked:", [this, tag](const auto&) { functionButtonClicked(tag); }),
            pf::UIControlEventTouchUpInside);
        view()->addSubview(b);
        return b;
    };
    auto reg = make(1, pf::CGRectMake(0, 35, W, h));
    reg->layer()->borderWidth = 0.5;
    reg->layer()->borderColor = grey(239);
    // Three columns of C and a margin of 15 on both sides fill the width. With W = 330, C is 100
    // and the columns start at 15, 115 and 215; tag 5 has i = 3 and so opens the second row.
    pf::CGFloat C = W / 3 - 10, top = 35 + h;
    for (std::int64_t tag = 2; tag <= 7; ++tag) {
        std::int64_t i = tag - 2;
        make(tag, pf::CGRectMake(15 + C * (i % 3), top + C * (i / 3), C, C));
    }
    gridBottom_ = top + 2 * C;
    // The bar was added before the buttons and would otherwise lie beneath them.
    view()->bringSubviewToFront(combox_);
}

// searchCard empties cards_ before it asks, so with a hospital chosen the bar is hidden by
// showCardBar until records arrive. Without a hospital nothing is requested and the bar shows its
// prompt.
void QVKHostipalCtrl::viewWillAppear(bool) {
    setRootTabBarHidden(*this, false);
    searchCard();
    showCardBar();
}

// The bar has three states: without a hospital it is visible with the prompt to choose one, with a
// hospital but no cards it is hidden, and with cards it lists them.
void QVKHostipalCtrl::showCardBar() {
    const bool chosen = HospitalContext::hasHospital();
    combox_->setEmptyTitle(chosen ? "" : "请先选择医院");
    combox_->setTitlesList(cards_);
    combox_->reloadData();
    combox_->setHidden(chosen && cards_->count() == 0);
}

// Without a hospital the label is left as it is, not cleared, which is why the sign-out handler
// empties it itself.
void QVKHostipalCtrl::updateFootData() {
    if (!HospitalContext::hasHospital()) return;
    HospitalContext::restoreServiceAddress();
    footLabel_->setText(pf::format(kFootFormat, HospitalContext::hospitalName()));
}

// Loads the cards for the chosen hospital and preselects the stored patient's card. Called on each
// appearance and again after a card has been bound.
void QVKHostipalCtrl::searchCard() {
    if (!HospitalContext::hasHospital()) return;
    *cards_ = Value::array();
    HospitalCall call = HospitalCall::cardListCall();
    // The user's id is taken when the request is made and compared when the answer arrives, so
    // cards fetched for one person are not shown after another has signed in.
    call.succeeded = [this, askedFor = SignedInUserRecord::userId()](const HospitalAnswer&, const Value& records) {
        if (!SignedInUserRecord::isCurrentUser(askedFor)) return;
        *cards_ = records;
        // The first card equal to the stored patient becomes the default entry, set before
        // showCardBar reloads the bar. If none matches, no default is set here.
        Value stored = HospitalContext::patient();
        for (std::size_t i = 0; i < records.count(); ++i)
            if (HospitalContext::sameCard(stored, records[i])) {
                combox_->setDefaultIndex(static_cast<std::int32_t>(i));
                break;
            }
        showCardBar();
    };
    // The answer pointer can be null, so it is tested before the code is read. Only 404, with
    // surrounding blanks trimmed, starts the second lookup; other refusals show nothing here.
    call.refused = [this](const HospitalAnswer* a, const std::string&) {
        if (a && pf::trimWhitespaceAndNewlines(a->codeText()) == "404") getEffectiveCard();
    };
    call.start(shared_from_this());
}

// The callback loads the list afresh, so a newly bound card can appear in the bar.
void QVKHostipalCtrl::didSelectPatientCard(const Value& card) {
    auto self = this->self<QVKHostipalCtrl>();
    QVKSelCard::bindPickedCard(card, self, [self] { self->searchCard(); });
}

void QVKHostipalCtrl::didBindPatient() { searchCard(); }

// Passes no callback, so records that are found have no effect; only an empty result does, through
// the question in checkRecords.
void QVKHostipalCtrl::getEffectiveCard() { checkRecords(nullptr); }

// The weak pointer lets the screen go while the lookup runs. If it is gone, or no longer in a
// navigation stack, the records are dropped.
void QVKHostipalCtrl::addPatient() {
    auto weak = weakSelf<QVKHostipalCtrl>();
    checkRecords([weak](const Value& records) {
        auto self = weak.lock();
        auto nav = self ? self->navigationController() : nullptr;
        if (!nav) return;
        // The records the hospital holds for the identity, to pick the one
        // to bind.
        auto chooser = std::make_shared<QVKSelCard>(records);
        chooser->setDelegate(self);
        chooser->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(chooser, true);
    });
}

// Asks the hospital for records matching the stored identity. An empty result brings up the offer
// to set up a card; otherwise the records go to found, which may be an empty function and is
// tested before the call.
void QVKHostipalCtrl::checkRecords(std::function<void(const Value& records)> found) {
    HospitalCall call = HospitalCall::cardCall("20108");
    // Read now and copied into the document builder, so the request carries the identity and
    // hospital as they were at the call.
    Value phone = HospitalContext::bandPhone(), idNo = HospitalContext::bandId(), name = HospitalContext::bandName(),
          hospitalId = HospitalContext::hospitalId();
    call.document = [=] {
        return HospitalCatalogue::row("20108", "QVKHostipalCtrl")
            .document(
                Value::dict({{"phoneNo", phone}, {"hospitalId", hospitalId}, {"idNo", idNo}, {"patientName", name}}));
    };
    call.reader = HospitalCall::items(hospital::patinfoItems());
    call.succeeded = [this, found = std::move(found)](const HospitalAnswer&, const Value& records) {
        if (records.count() == 0) askToSetUp("还未设置就诊卡，是否前往设置？");
        else if (found) found(records);
    };
    call.refused = HospitalCall::alertDesc();
    call.start(shared_from_this());
}

// Left without a tag, so that "是" takes the card branch in alertViewClickedButtonAtIndex.
void QVKHostipalCtrl::askToSetUp(const std::string& message) {
    auto alert = std::make_shared<pf::UIAlertView>("提示", message, self<QVKHostipalCtrl>(), "否",
                                                   std::vector<std::string>{"是"});
    alert->show();
}

void QVKHostipalCtrl::askToChooseHospital() {
    auto alert = std::make_shared<pf::UIAlertView>("提示", "还未选择医院，是否前往选择？", self<QVKHostipalCtrl>(),
                                                   "否", std::vector<std::string>{"是"});
    // The tag is the only thing that tells this alert from those of askToSetUp once a button is
    // pressed.
    alert->setTag(kChooseHospitalAlert);
    alert->show();
}

// Index 0 is the cancel button "否", which needs no action; 1 is "是".
void QVKHostipalCtrl::alertViewClickedButtonAtIndex(pf::UIAlertView& alert, std::int64_t buttonIndex) {
    if (buttonIndex != 1) return;
    if (alert.tag() == kChooseHospitalAlert) selectHospital();
    else addCard();
}

void QVKHostipalCtrl::richTextLabelDidSelectLinkWithURL(pf::RichTextLabel&, const std::string& url) {
    if (url == "a") addCard();
    else if (url == "b") addPatient();
}

// The card list opens without conditions, as it is also where a first card is added. The other
// services are checked step by step, hospital, then cards, then current patient, so the user is
// told the first thing that is missing.
void QVKHostipalCtrl::functionButtonClicked(std::int64_t tag) {
    if (tag == 7) {
        cardList();
        return;
    }
    // No hospital chosen: its cards are not known yet.
    if (!HospitalContext::hasHospital()) {
        askToChooseHospital();
        return;
    }
    if (cards_->count() == 0) {
        askToSetUp("还未绑定就诊卡，是否前往设置？");
        return;
    }
    if (!HospitalContext::hasPatient()) {
        AllMethod::showAltMsg(Value("还未设置默认就诊卡"));
        return;
    }
    // Indexed by tag - 1, in the order of the buttons: tag 3 opens "MyAccountBill". The range test
    // below guards this access.
    static const char* kScreens[] = {"QVKAppointRegisterViewController",
                                     "QVKSearchRegViewController",
                                     "MyAccountBill",
                                     "DiagnosisViewController",
                                     "QVKReportCtrl",
                                     "RecipeViewController"};
    if (tag < 1 || tag > 6) return;
    pushHospitalScreen(navigationController(), kScreens[tag - 1], {}, tag != 2, true);
}

void QVKHostipalCtrl::selectHospital() {
    auto list = std::make_shared<QVKHostipalList>();
    list->setDelegate(self<QVKHostipalCtrl>());
    navigationController()->pushViewController(list, true);
}

// HospitalContext must change first, since updateFootData takes the name from there. The cards are
// not loaded here; viewWillAppear does that when this screen shows again.
void QVKHostipalCtrl::didSelectHostipal(const Value& record) {
    HospitalContext::chooseHospital(record);
    setTitle(record["hospitalName"].description());
    updateFootData();
}

// The index counts in cards_, the same array the bar got as its titles, so it must belong to the
// cards currently loaded.
void QVKHostipalCtrl::selectAtIndexInCombox(std::int32_t index, LMComBoxView& combox) {
    HospitalContext::setPatient((*cards_)[static_cast<std::size_t>(index)]);
    combox.reloadData();
    combox.setCurrentTitle(index);
}

void QVKHostipalCtrl::cardList() {
    auto list = std::make_shared<QVKCardListViewController>(*cards_);
    navigationController()->pushViewController(list, true);
}

// The list is pushed without animation before its own addCard is called, so that it is already in
// the navigation stack when that runs.
void QVKHostipalCtrl::addCard() {
    auto list = std::make_shared<QVKCardListViewController>(*cards_);
    navigationController()->pushViewController(list, false);
    list->addCard();
}

}  // namespace qv
