/*
 * Looks up a person's cards away from the main queue and then registers them from the main queue.
 * bindPocketHospitalAction checks the two fields and runs search on a serial queue; search gathers
 * the cards in patientCardArray_, and the result is handed over as registering_. From there
 * registration_ drives the work through registerCards, lookAtCards and registered, while
 * afOperation receives both kinds of answer and tells them apart by tag. registering_ must be set
 * before registration_ is tapped, since the sending and the later comparison both read it.
 */
#include "registration/QWZBindPocketHospitalViewController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/PasswordLogin.h"
#include "core/PhoneNumber.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/UserSecrets.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"

namespace qv {

using pf::Value;

namespace {
pf::NSUserDefaults& userDefaults() { return pf::NSUserDefaults::standardUserDefaults(); }

// One path segment: everything but unreserved characters escaped, so a
// telephone or password cannot add segments or a query.
std::string segment(const Value& v) { return pf::percentEscapeExcept(v.description(), "-._~"); }

// The tags of the registration and of the look at the cards held.
constexpr long kRegisterTag = 1, kLookTag = 2;

// A card is one patient at one hospital.
bool containsCard(const Value& cards, const Value& card) {
    // Only the hospital code and the patient id decide; two records that differ in name or
    // telephone alone still count as one card.
    for (const Value& c : cards.arrayValue())
        if (c["hospitalCode"] == card["hospitalCode"] && c["patientId"] == card["patientId"]) return true;
    return false;
}

// Whether the server's cards hold this one: the same hospital code and the
// same card number or patient id, compared as text.
bool holdsCard(const Value& held, const Value& card) {
    // Empty text matches nothing, not even other empty text. Two cards that both lack a
    // patientCard are therefore not taken for the same one and must agree on patientId.
    auto same = [](const Value& a, const Value& b) {
        return !a.stringValue().empty() && a.stringValue() == b.stringValue();
    };
    for (const Value& c : held.arrayValue())
        if (same(c["hospitalCode"], card["hospitalCode"]) &&
            (same(c["patientCard"], card["patientCard"]) || same(c["patientId"], card["patientId"])))
            return true;
    return false;
}
}  // namespace

Value QWZBindPocketHospitalViewController::patientCardArray() const { return patientCardArray_; }

void QWZBindPocketHospitalViewController::viewDidLoad() {
    patientCardArray_ = Value::array();
    setTitle("绑定就诊卡信息");
    view()->setBackgroundColor(RGB(96, 145, 234));
    const pf::CGFloat W = 284;  // the form sheet's width
    // Fills each field from the key that search writes, so the name and number last searched for
    // are there when the screen opens again. With nothing stored the placeholder stays visible.
    auto field = [&](pf::CGFloat y, const char* placeholder, const char* key) {
        auto f = std::make_shared<pf::UITextField>(pf::CGRectMake(20, y, W - 40, 40));
        f->setBorderStyle(pf::UITextBorderStyle::RoundedRect);
        f->setBackgroundColor(pf::UIColor::whiteColor());
        f->setPlaceholder(placeholder);
        f->setReturnKeyType(pf::UIReturnKeyType::Done);
        f->setDelegate(self<QWZBindPocketHospitalViewController>());
        Value stored = userDefaults().objectForKey(key);
        if (!stored.isNilOrNull()) f->setText(stored.description());
        view()->addSubview(f);
        return f;
    };
    nameTextField_ = field(40, "姓名", "qwz_name");
    idNoTextField_ = field(95, "身份证号", "identityCardValue");
    idNoTextField_->setKeyboardType(pf::UIKeyboardType::NumbersAndPunctuation);

    bindButton_ = std::make_shared<pf::UIButton>(pf::CGRectMake(20, 160, W - 40, 44));
    bindButton_->setTitle("绑定", pf::UIControlStateNormal);
    bindButton_->setTitleColor(RGB(96, 145, 234), pf::UIControlStateNormal);
    bindButton_->setBackgroundColor(pf::UIColor::whiteColor());
    bindButton_->layer()->cornerRadius = 5;
    bindButton_->layer()->masksToBounds = true;
    bindButton_->addTarget(bindTap_.action(pf::action(*this, "bindPocketHospitalAction:",
                                                      [this](const auto&) { bindPocketHospitalAction(); })),
                           pf::UIControlEventTouchUpInside);
    view()->addSubview(bindButton_);

    // Must be set up before the button can be used, as bindPocketHospitalAction calls it
    // unchecked. The steps can hold a plain this because the controller owns registration_.
    registration_ = std::make_unique<UnsureChange>(UnsureChange::Steps{
        .send = [this] { registerCards(); }, .look = [this] { lookAtCards(); }, .made = [this] { registered(); }});

    indicator_ = std::make_shared<pf::UIActivityIndicatorView>();
    indicator_->setCenter(pf::CGPointMake(W / 2, 230));
    indicator_->setHidesWhenStopped(true);
    view()->addSubview(indicator_);
}

bool QWZBindPocketHospitalViewController::textFieldShouldReturn(pf::UITextField& field) {
    textFieldDoneAction(field);
    return true;
}

void QWZBindPocketHospitalViewController::textFieldDoneAction(pf::UITextField& field) { field.resignFirstResponder(); }

void QWZBindPocketHospitalViewController::bindPocketHospitalAction() {
    // The texts are copied here, on the main queue, because search runs on another queue and must
    // not read the views.
    const std::string name = nameTextField_->text(), idNo = idNoTextField_->text();
    if (name.empty()) {
        AllMethod::showAltMsg(Value("姓名不能为空"));
        return;
    }
    if (idNo.empty()) {
        AllMethod::showAltMsg(Value("身份证号不能为空"));
        return;
    }
    indicator_->startAnimating();
    // A strong reference: search works on members from another queue, so the controller has to
    // outlive the sheet if that is closed meanwhile.
    auto self = this->self<QWZBindPocketHospitalViewController>();
    auto busy = std::make_shared<HospitalCall::Busy>();
    // The tap stays held until the search and its registration have ended.
    auto part = OneTap::join();
    pf::DispatchQueue::createSerial("charge")->async([self, busy, part, name, idNo]() mutable {
        bool found = self->search(name, idNo);
        Value records = self->patientCardArray_;
        // The references are moved rather than copied, so the worker's block keeps none and cannot
        // be the one to release the controller away from the main queue. The block is mutable for
        // that reason.
        pf::dispatchAsyncMain([self = std::move(self), busy = std::move(busy), part = std::move(part), found,
                               records = std::move(records)] {
            // Nothing to register; the handlers in search have the message for the person.
            if (!found) return;
            OneTap::answer(part, [&] {
                // Set before the tap, since registerCards turns it into the request body. It also
                // stays fixed for the comparison in afOperation, whatever a later search adds to
                // patientCardArray_.
                self->registering_ = records;
                self->registration_->tap();
            });
        });
    });
}

// The sheet is held weakly, so it may be gone already; the keyboard is put away in either case.
void QWZBindPocketHospitalViewController::closeSheet() {
    if (auto sheet = mzController_.lock()) sheet->dismissAnimated(true);
    nameTextField_->resignFirstResponder();
    idNoTextField_->resignFirstResponder();
}

bool QWZBindPocketHospitalViewController::search(const std::string& name, const std::string& idNo) {
    // search runs on its own queue, so view changes go through this. It waits for the step to
    // finish, which lets the steps use this and the locals by reference.
    auto onMain = [](std::function<void()> step) { pf::dispatchSyncMain(step); };
    auto fail = [this] {
        indicator_->stopAnimating();
        pf::ProgressHUD::showErrorWithStatus("绑定失败");
    };
    // The person looked up: the number and the name together.
    userDefaults().setValuesInBatch({{"identityCardValue", Value(idNo)}, {"qwz_name", Value(name)}});

    const HospitalRow& row = HospitalCatalogue::row("10002", "QWZBindPocketHospitalViewController");
    HospitalCall call = HospitalCall::ofRow(row, Value::dict({{"idNo", Value(idNo)}, {"patientName", Value(name)}}));
    // found and answered are locals that the handler fills by reference and that are read right
    // after runHere. The call must therefore be over when runHere returns; a call that answered
    // later would write to variables that no longer exist.
    Value found;
    bool answered = false;
    call.succeeded = [&](const HospitalAnswer&, const Value& records) {
        found = records;
        answered = true;
    };
    // The answer can be null here, and the message is then empty.
    call.refused = [this](const HospitalAnswer* a, const std::string&) {
        indicator_->stopAnimating();
        AllMethod::showAltMsg(Value(a ? a->desc() : std::string()));
    };
    call.unreadable = [fail](const HospitalAnswer*, const std::string&) { fail(); };
    call.noAnswer = [fail](const std::string&) { fail(); };
    call.runHere(onMain);
    if (!answered) return false;

    // Stands in only when a record has no phoneNo key at all; a phoneNo that is present but null
    // is kept as it came.
    const Value phoneAtLogin = userDefaults().objectForKey("qwz_user_name");
    for (const Value& f : found.arrayValue()) {
        Value card = Value::dict({{"patientId", f["patientId"]},
                                  {"patientCard", f["patientCard"]},
                                  {"phoneNo", f.containsKey("phoneNo") ? f["phoneNo"] : phoneAtLogin},
                                  {"patientName", f["patientName"]},
                                  {"insuFlag", f["insuFlag"]},
                                  {"hospitalId", f["hospitalId"]},
                                  {"hospitalName", f["hospitalName"]},
                                  {"hospitalCode", f["hospitalCode"]},
                                  {"internet", f["internet"]},
                                  {"idNo", Value(idNo)}});
        // A search again (a retry, the same person) finds the cards kept
        // already: each is kept, and registered, once.
        if (!containsCard(patientCardArray_, card)) patientCardArray_.addObject(card);
    }
    pf::logLine(pf::format("就诊卡的数据个数为%d", static_cast<int>(patientCardArray_.count())));
    // Stores the whole list, not just this search's share: if a first search kept two cards and a
    // second finds one of them again and one new, three are stored and three are registered.
    userDefaults().setObject(patientCardArray_, "patientCardInfo");
    userDefaults().synchronize();

    // Counts the cards of earlier searches on this screen too, so this ending is reached only when
    // none has been kept so far.
    if (patientCardArray_.count() == 0) {
        onMain([this] {
            indicator_->stopAnimating();
            closeSheet();
            pf::ProgressHUD::showSuccessWithStatus("暂无就诊卡");
        });
        return false;
    }
    return true;
}

std::string QWZBindPocketHospitalViewController::cardsAddress(const char* route) const {
    // Each stored value stays one segment: a/b would become a%2Fb. The route is joined as it is,
    // so it must be a plain path segment.
    return restBase() + "/zorvApi/user/" + route + "/" + segment(userDefaults().objectForKey("qwz_telephone")) + "/" +
           segment(UserSecrets::password());
}

void QWZBindPocketHospitalViewController::registerCards() {
    std::string body = pf::toJSONString(registering_, true);
    // JSON text must escape line breaks and tabs inside strings, so the raw ones removed here can
    // only be layout and the values stay unchanged.
    std::erase_if(body, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
    // Counted before sending, so that afOperation finds the request in the count however soon it
    // is called.
    ++out_;
    AllMethod::sendPlainJSON(body, self<QWZBindPocketHospitalViewController>(), cardsAddress("phoneHosRegister"),
                             AllMethod::POST, kRegisterTag);
}

// The server tells the cards it holds for the user only in its login
// answer: the password login is asked again and only its cards are read.
void QWZBindPocketHospitalViewController::lookAtCards() {
    ++out_;
    sendPasswordLogin(phoneAsTaken(userDefaults().objectForKey("qwz_user_name").stringValue()),
                      UserSecrets::password().stringValue(), self<QWZBindPocketHospitalViewController>(), kLookTag);
}

// Reached in two ways: straight from afOperation on a successful answer, or as the made step of
// registration_. The delegate is told before the sheet closes.
void QWZBindPocketHospitalViewController::registered() {
    if (delegate_) delegate_->passPatientInfo();
    indicator_->stopAnimating();
    closeSheet();
    pf::ProgressHUD::showSuccessWithStatus("绑定成功");
}

void QWZBindPocketHospitalViewController::afOperation(pf::HTTPRequestOperation&, const std::string& data, long tag) {
    --out_;
    const Value answer = pf::parseJSON(data);
    if (tag == kLookTag) {
        using Found = UnsureChange::Found;
        Found found = Found::Unread;
        // Only a list of cards tells which the server holds: a login answer
        // without one (the record's members alone) cannot tell them missing,
        // so the registration stays not known and is not sent again.
        const Value held = answer["data"].isDict() ? answer["data"]["patientCardInfo"] : Value();
        if (successIsTrue(answer) && held.isArray()) {
            // Starts from Made, and a single card the server lacks turns the whole result to
            // Missing: with three cards sent and two held, the registration counts as not made.
            found = Found::Made;
            for (const Value& card : registering_.arrayValue())
                if (!holdsCard(held, card)) found = Found::Missing;
        }
        registration_->looked(found);
    } else if (!registration_->lost(answer)) {
        // Only an answer that lost does not claim gets here. registered stops the indicator
        // itself, so returning past the last line leaves nothing spinning.
        if (successIsTrue(answer)) return registered();
        // Refused: in the server's own words when it gave some.
        std::string msg = answer["msg"].isString() ? answer["msg"].str() : "";
        closeSheet();
        pf::ProgressHUD::showErrorWithStatus(msg.empty() ? "绑定失败" : msg);
    }
    // looked and lost can lead to another send or look, which raises out_ again; the indicator
    // goes on turning until no request is out.
    if (out_ == 0) indicator_->stopAnimating();
}

}  // namespace qv
