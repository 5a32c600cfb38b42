// "医院", the second root tab (the home tab's registration tile pushes it
// too): the chosen hospital, the switch of hospital, the account holder's
// patient cards at it in a drop-down whose choice is the current card, and
// the services for that card. It keeps the hospital context up to date. A
// sign-out takes the cards and the chosen hospital away, and cards
// asked for a user no longer signed in are not shown. With no hospital
// chosen (a first start, or after a sign-out) the card bar says so and a
// tap on it opens the chooser, and the services ask to choose one: the
// person's cards are not known until then, so nothing says there are none.
#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/UIKit.h"
#include "registration/LMComBoxView.h"
#include "registration/QVKHostipalList.h"
#include "registration/QVKSelCard.h"

namespace qv {

class QVKHostipalCtrl : public pf::UIViewController,
                        public LMComBoxViewDelegate,
                        public QVKHostipalListDelegate,
                        public pf::UIAlertViewDelegate,
                        public pf::RichTextLabelDelegate,
                        public QVKSelCardDelegate {
    PF_CLASS(QVKHostipalCtrl, pf::UIViewController)
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void searchCard();
    void getEffectiveCard();
    void functionButtonClicked(std::int64_t tag);
    void selectHospital();
    void cardList();
    void addCard();
    void updateFootData();


    void didSelectHostipal(const pf::Value& record) override;
    void selectAtIndexInCombox(std::int32_t index, LMComBoxView& combox) override;
    void alertViewClickedButtonAtIndex(pf::UIAlertView& alert, std::int64_t buttonIndex) override;
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel& label, const std::string& url) override;
    // The card chooser: a picked card is bound, then the cards reload.
    void didSelectPatientCard(const pf::Value& card) override;
    void didBindPatient() override;

private:
    void buildComBox();
    void buildButtons();
    void askToSetUp(const std::string& message);
    void askToChooseHospital();
    // The drop-down with the cards held, or the invitation to choose a
    // hospital when none is chosen.
    void showCardBar();
    // The footer's "添加就诊人": the records the hospital holds for the
    // identity open in the card chooser; none asks to set a card up.
    void addPatient();
    // Request 20108; `found` gets the records when there are any.
    void checkRecords(std::function<void(const pf::Value& records)> found);

    LMComBoxView::TitlesList cards_;
    std::shared_ptr<LMComBoxView> combox_;
    std::shared_ptr<pf::RichTextLabel> footLabel_;
    pf::CGFloat gridBottom_ = 0;
    pf::NotificationObservers observers_;
};

}  // namespace qv
