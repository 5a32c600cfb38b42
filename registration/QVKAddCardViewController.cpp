/*
 * Lists the records in found_, lets the user mark some, and sends one bind request for each marked
 * record. changeCard() keeps chosen_ in step with the taps, and bundingCard() reads it. On success
 * the cards already in dbArray_ are merged into chosen_ and the delegate gets the result; after a
 * lost answer the delegate is told to read the cards again. Both ways leave through
 * goBackIfOnTop(), which several answers may call.
 */
#include "registration/QVKAddCardViewController.h"

#include "core/BarItems.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"
#include "registration/RecordRequests.h"
#include "widgets/FIXUIButton.h"

namespace qv {

using pf::Value;

void QVKAddCardViewController::viewDidLoad() {
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    // Starts empty: cards already bound are drawn as selected but are not in the list to send.
    chosen_ = Value::array();
    pf::CGFloat W = screenWidth();
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, screenHeight() - 64));
    myTable_->setDataSource(self<QVKAddCardViewController>());
    myTable_->setDelegate(self<QVKAddCardViewController>());
    auto footer = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 80));
    bindButton_ = std::make_shared<pf::UIButton>(pf::CGRectMake(20, 20, W - 40, 40));
    bindButton_->setTitle("绑定", pf::UIControlStateNormal);
    bindButton_->setBackgroundColor(RGB(96, 145, 234));
    bindButton_->addTarget(oneTap(pf::action(*this, "bundingCard:", [this](const auto&) { bundingCard(); })),
                           pf::UIControlEventTouchUpInside);
    footer->addSubview(bindButton_);
    myTable_->setTableFooterView(footer);
    view()->addSubview(myTable_);
    setTitle("绑定就诊卡");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

std::int64_t QVKAddCardViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(found_.count());
}

pf::CGFloat QVKAddCardViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 105;
}

std::shared_ptr<pf::UITableViewCell> QVKAddCardViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    pf::CGFloat W = screenWidth();
    Value record = found_[static_cast<std::size_t>(ip.row)];
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cell_add_card");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto label = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(20, 5, W - 30, 95));
    label->setLineSpacing(3.6);
    label->setText(patientRowMarkup(record));
    cell->contentView()->addSubview(label);

    auto button = FIXUIButton::buttonWithType(pf::UIButtonType::Custom);
    button->setFrame(pf::CGRectMake(W - 50, 30, 30, 30));
    button->setImage(pf::UIImage::imageNamed("ovals"), pf::UIControlStateNormal);
    button->setImage(pf::UIImage::imageNamed("oval"), pf::UIControlStateSelected);
    button->setDicInfo(record);
    bool bound = false;
    // A record counts as bound when some card in dbArray_ has the same patientCard; the other
    // fields are not compared.
    for (const Value& card : dbArray_.arrayValue()) bound = bound || card["patientCard"] == record["patientCard"];
    button->setSelected(bound);
    button->setAccessibilityLabel(record["patientName"].stringValue());
    // The action is stored in the button itself, so a strong pointer captured there would keep the
    // button alive for good.
    std::weak_ptr<FIXUIButton> weak = button;
    button->addTarget(pf::action(*this, "changeCard:", [this, weak](const auto&) { changeCard(weak.lock()); }),
                      pf::UIControlEventTouchUpInside);
    cell->contentView()->addSubview(button);
    return cell;
}

// Flips the button, then brings chosen_ into line. Turning off a card that was drawn as bound from
// the start finds no match in chosen_ and removes nothing.
void QVKAddCardViewController::changeCard(const std::shared_ptr<FIXUIButton>& button) {
    if (!button) return;
    button->setSelected(!button->isSelected());
    auto& list = chosen_.mutableArray();
    if (button->isSelected()) {
        list.push_back(button->dicInfo());
    } else {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == button->dicInfo()) {
                list.erase(it);
                break;
            }
    }
}

// The binds answer one by one and more than one may come here. Once the first has popped this
// screen it is no longer on top, and without the test the next would pop the screen beneath.
void QVKAddCardViewController::goBackIfOnTop() {
    if (auto nav = navigationController(); nav && nav->topViewController().get() == this)
        nav->popViewControllerAnimated(true);
}

void QVKAddCardViewController::bundingCard() {
    if (chosen_.count() == 0) {
        goBackIfOnTop();
        return;
    }
    pf::ProgressHUD::showWithStatus("Loading...");
    // Read once before the loop, so the requests of one batch name the same hospital.
    Value hostipal = HospitalContext::hostipal();
    for (const Value& record : chosen_.arrayValue()) {
        HospitalCall call = HospitalCall::cardCall("20102");
        call.status.reset();  // the one overlay of all the binds is up already
        call.document = [record, hostipal] {
            return HospitalCatalogue::row("20102", "QVKAddCardViewController")
                .document(Value::dict({{"patientCard", record["patientCard"]},
                                       {"hospitalId", hostipal["hospitalId"]},
                                       {"regIdNo", record["idNo"]},
                                       {"regPhoneNo", record["phoneNo"]},
                                       {"patientName", record["patientName"]}}));
        };
        call.refused = HospitalCall::alertDesc();
        call.succeeded = [this](const HospitalAnswer&, const Value&) {
            // Adds bound cards that were not chosen, by patientCard: with A and B bound and B and
            // C chosen, chosen_ becomes B, C, A. A later success of the same batch finds A listed
            // and does not add it twice.
            for (const Value& card : dbArray_.arrayValue()) {
                bool listed = false;
                for (const Value& c : chosen_.arrayValue()) listed = listed || c["patientCard"] == card["patientCard"];
                if (!listed) chosen_.addObject(card);
            }
            if (delegate_) delegate_->getCardList(chosen_);
            goBackIfOnTop();
        };
        // Not known: the screen leaves and the list beneath reads the
        // bound cards again; nothing is left to bind twice.
        RecordRequests::rereadWhenLost(call, [this] {
            if (delegate_) delegate_->readCardsAgain();
            goBackIfOnTop();
        });
        // Hands over a shared pointer so the screen outlives its pop while other binds are still
        // running.
        call.start(shared_from_this());
    }
}

}  // namespace qv
