/*
 * Carries one request to a hospital service off the main thread and brings its outcome back as a
 * single main-queue step. A factory fills in the fields, the screen adds its handlers, and start
 * copies the call and runs runHere on a new serial queue. runHere sorts what came back into one
 * ending and passes a step for it to onMain. Codes that changes() finds take a stricter road, with
 * the screen held and lost as the ending when the outcome cannot be told. One atomic counter
 * covers started calls and Busy holders alike.
 */
#include "registration/HospitalCall.h"

#include <algorithm>
#include <atomic>

#include "core/AllMethod.h"
#include "core/ChangingRoutes.h"
#include "core/OneTap.h"
#include "core/PublicServiceSoap.h"
#include "core/PublicServiceSvc.h"
#include "core/PublicServiceSvc_RequestSubmit.h"
#include "core/PublicServiceSvc_RequestSubmitResponse.h"
#include "core/SOAPFault.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Standing.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"

namespace qv {

using pf::Value;

namespace {
std::atomic<int> running{0};
}

int HospitalCall::inFlight() { return running.load(); }
HospitalCall::Busy::Busy() { ++running; }
HospitalCall::Busy::~Busy() { --running; }

std::function<void(const std::string&)> HospitalCall::alertWhy() {
    return [](const std::string& why) { AllMethod::showAltMsg(Value(why)); };
}

bool HospitalCall::changes(const std::string& code) {
    const auto& codes = changingHospitalCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Sets no document, so a caller that adds none sends the bare empty Request element of runHere.
// The address is read here, when the call is made, and not when it is sent.
HospitalCall HospitalCall::cardCall(const std::string& code) {
    HospitalCall call;
    call.code = code;
    call.label = "login";
    call.status = "Loading...";
    call.address = HospitalContext::internet();
    call.alertNoAnswer = true;
    return call;
}

// The document is built here and captured as a finished string, while ofRow builds its own later
// on the queue. A new band_phone or band_id stored between this and the sending does not reach the
// request.
HospitalCall HospitalCall::cardListCall() {
    HospitalCall call = cardCall("20113");
    call.desc = HospitalAnswer::Desc::Never;
    // The identity as it is when the call is made.
    call.document = [document = HospitalCatalogue::row("20113", "QVKCardListViewController").document()] {
        return document;
    };
    call.reader = items(hospital::registerPatientItems());
    return call;
}

HospitalCall HospitalCall::ofRow(const HospitalRow& row, Value given) {
    HospitalCall call;
    call.code = row.code;
    call.central = row.central;
    call.desc = row.desc;
    // The row is held by reference and read later on the queue, so it must outlive the call. Rows
    // from HospitalCatalogue::row do, because they sit in a static table.
    call.document = [&row, given = std::move(given)] { return row.document(given); };
    // A row made with none() has an empty item name and gets no reader; succeeded then receives
    // nil records.
    if (!row.items.name.empty()) call.reader = items(row.items);
    return call;
}

HospitalCall::Reader HospitalCall::items(HospitalItems spec) {
    return [spec = std::move(spec)](const HospitalAnswer& a) { return a.records(spec); };
}

HospitalCall::Presentation HospitalCall::alertDesc() {
    return [](const HospitalAnswer* a, const std::string&) {
        AllMethod::showAltMsg(Value(a ? a->desc() : std::string()));
    };
}
HospitalCall::Presentation HospitalCall::errorDesc() {
    return [](const HospitalAnswer* a, const std::string&) {
        pf::ProgressHUD::showErrorWithStatus(a ? a->desc() : std::string());
    };
}
HospitalCall::Presentation HospitalCall::alertText(std::string text) {
    return [text = std::move(text)](const HospitalAnswer*, const std::string&) { AllMethod::showAltMsg(Value(text)); };
}
HospitalCall::Presentation HospitalCall::errorText(std::string text) {
    return [text = std::move(text)](const HospitalAnswer*, const std::string&) {
        pf::ProgressHUD::showErrorWithStatus(text);
    };
}

// Replaces both handlers, and a set noAnswer also puts alertNoAnswer out of use. For a code that
// changes something, a lost or unreadable answer goes to lost instead, so failed then runs just
// when the body holds no submit result.
void HospitalCall::onLoadFailure(std::function<void()> failed) {
    unreadable = [failed](const HospitalAnswer*, const std::string&) { failed(); };
    noAnswer = [failed](const std::string&) { failed(); };
}

void HospitalCall::runHere(const std::function<void(std::function<void()>)>& onMain) const {
    // central is tested first: a call with both central and an address set goes to the central
    // service.
    auto binding = central           ? PublicServiceSvc::PublicServiceSoapToGetHosList()
                   : address.isNil() ? PublicServiceSvc::PublicServiceSoap()
                                     : PublicServiceSvc::PublicServiceSoapWithStrUrl(address.description());
    auto parameters = std::make_shared<PublicServiceSvc_RequestSubmit>();
    parameters->setRequestCode(code);
    parameters->setRequestXML(document ? document() : std::string("<Request></Request>"));
    auto response = binding->RequestSubmitUsingParameters(parameters);

    const bool alert = alertNoAnswer;
    auto endOverlay = [this] {
        if (!quiet) pf::ProgressHUD::dismiss();
    };
    // A change whose answer is not the hospital's word may have been made.
    auto notKnown = [this, endOverlay] {
        endOverlay();
        if (lost) lost();
        else showOutcomeUnknown();
    };
    if (!response || !response->bodyParts()) {
        std::string why = response && response->error() ? response->error()->localizedDescription() : std::string();
        // The transport's own words (English, technical) go to the log only:
        // the screens are told no reason, so they show the standard failure.
        pf::logLine("hospital " + code + ": no answer (" + why + ")");
        if (changes(code)) return onMain(notKnown);
        onMain([this, alert, endOverlay] {
            endOverlay();
            if (noAnswer) noAnswer({});
            else if (alert) alertWhy()({});
        });
        return;
    }
    std::shared_ptr<PublicServiceSvc_RequestSubmitResponse> part;
    std::string fault;
    // Stops at the first submit result, which wins over faults seen before it. Without one, the
    // first non-empty fault text is kept: faults "", "A", "B" give "A".
    for (const auto& p : *response->bodyParts()) {
        if ((part = std::dynamic_pointer_cast<PublicServiceSvc_RequestSubmitResponse>(p))) break;
        if (auto f = std::dynamic_pointer_cast<SOAPFault>(p); f && fault.empty())
            fault = f->simpleFaultString().value_or("");
    }
    // Even a changing code ends in noAnswer here and not in lost, since a body did come back. A
    // body with neither a result nor a fault also lands here, with an empty text.
    if (!part) {
        onMain([this, fault, endOverlay] {
            endOverlay();
            if (noAnswer) noAnswer(fault);
        });
        return;
    }

    std::shared_ptr<HospitalAnswer> answer;
    Value records;
    std::string problem;
    try {
        // The reader runs just on a succeeded answer, so missing items cannot turn a refusal into
        // an unreadable answer. Both steps share one try: if the reader throws, the handler gets a
        // null answer although the result code had been read.
        answer = std::make_shared<HospitalAnswer>(HospitalAnswer::read(part->RequestSubmitResult().value_or(""), desc));
        if (answer->succeeded() && reader) records = reader(*answer);
    } catch (const UnreadableAnswer& e) {
        problem = e.what();
    }
    if (!problem.empty()) {
        pf::logLine("hospital " + code + ": unreadable answer (" + problem + ")");
        if (changes(code)) return onMain(notKnown);
        onMain([this, problem, endOverlay] {
            endOverlay();
            if (unreadable) unreadable(nullptr, problem);
        });
        return;
    }
    if (!answer->succeeded()) {
        onMain([this, answer, endOverlay] {
            endOverlay();
            if (refused) refused(answer.get(), {});
        });
        return;
    }
    onMain([this, answer, records, endOverlay] {
        endOverlay();
        if (succeeded) succeeded(*answer, records);
    });
}

void HospitalCall::start(std::shared_ptr<void> holder) const {
    if (status && !quiet) {
        if (holdsTouches || changes(code)) pf::ProgressHUD::showWithStatus(*status, pf::ProgressHUDMaskType::Clear);
        else pf::ProgressHUD::showWithStatus(*status);
    }
    // The copy lets the caller's object change or go away after start without touching the running
    // call.
    auto call = std::make_shared<HospitalCall>(*this);
    ++running;
    // A call of a tap's change holds the tap until its main-queue step is done,
    // and a change holds the screen until then, in a tap or not.
    auto part = OneTap::join();
    if (changes(code)) pf::Standing::changeAsked();
    // Taken before the work is queued, so no gap is left between asking for a change and guarding
    // it.
    auto hold = changes(code) ? pf::ProgressHUD::hold() : nullptr;
    // Counted on the road while it goes: no read of the product server asked
    // meanwhile or after takes the answer of one sent before it.
    auto going = changes(code) ? std::make_shared<ChangeOnTheRoad>() : nullptr;
    // Holder and guards are moved from closure to closure, hence mutable. A copy left in this
    // closure could be the last one and would release the screen off the main thread.
    pf::DispatchQueue::createSerial(label)->async([call, holder = std::move(holder), part = std::move(part),
                                                   hold = std::move(hold), going = std::move(going)]() mutable {
        call->runHere([&call, &part](std::function<void()> step) {
            // Synchronous, because the steps capture the call by a plain this; the queue waits
            // until the handler and then ended have run. The counter falls in a later main-queue
            // block, so a handler asking inFlight() still finds its own call counted.
            pf::dispatchSyncMain([&] {
                OneTap::answer(part, [&] {
                    step();
                    if (call->ended) call->ended();
                });
            });
        });
        // The screen and the call's handlers go on the main queue.
        pf::dispatchAsyncMain([holder = std::move(holder), call = std::move(call), part = std::move(part),
                               hold = std::move(hold), going = std::move(going)] { --running; });
    });
}

}  // namespace qv
