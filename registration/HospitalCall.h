// The frame of one hospital-system call. On the main thread the screen
// shows the overlay (when the call has a status text) and starts the call;
// on a serial queue of its own the call builds the request document, runs
// RequestSubmit synchronously against the hospital's service (the card
// screens' explicit address, else world_web_url), reads the answer and hands
// the outcome to the main queue synchronously. Every ending dismisses the
// overlay first; the screen's presentation then shows what it shows.
//
// Outcomes: no answer (no body parts: the transport failed or timed out),
// no submit result (a SOAP fault), refused (a result code other than 0),
// unreadable (HospitalAnswer could not read it; records read so far are
// dropped), succeeded (the reader's records).
//
// The call holds its holder (the screen) until its main-queue step is done;
// the holder is let go on the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/Value.h"
#include "registration/HospitalAnswer.h"

namespace qv {

struct HospitalRow;

class HospitalCall {
public:
    using Reader = std::function<pf::Value(const HospitalAnswer& answer)>;
    // The answer (null when it could not be read) and why it could not be read.
    using Presentation = std::function<void(const HospitalAnswer* answer, const std::string& problem)>;

    std::string code;
    std::string label;                  // of the call's queue
    std::optional<std::string> status;  // the overlay's text while it runs
    // Neither shows the overlay nor dismisses it at its ending: a call read
    // beneath the text another left (a list read again under a change's
    // result).
    bool quiet = false;
    // Another call whose overlay takes the screen's touches while it shows
    // (a charge). A call that changes something (changes(code)) always does.
    bool holdsTouches = false;
    // The card screens' address (a hospital record's internet); nil means
    // the default binding at world_web_url.
    pf::Value address;
    // Sent to the central service (its own binding) instead.
    bool central = false;
    // The card screens tell a failed transport in the standard failure alert.
    bool alertNoAnswer = false;
    HospitalAnswer::Desc desc = HospitalAnswer::Desc::OnFailure;
    // Built on the call's queue, so the context is read there.
    std::function<std::string()> document;
    Reader reader;  // none: no items are read

    std::function<void(const HospitalAnswer& answer, const pf::Value& records)> succeeded;
    Presentation refused;     // default: nothing beyond the dismissed overlay
    Presentation unreadable;  // answer is null there
    // No answer document: no body parts, or a SOAP fault; told why (the
    // fault's text, or "" for a failed transport, whose own text is only
    // logged). Set, it stands in for alertNoAnswer.
    std::function<void(const std::string& why)> noAnswer;
    // The outcome of a change is not known: no body parts came (the request
    // may have reached the hospital and its answer been lost), or what came
    // cannot be read. Default: the standard alert says so
    // (showOutcomeUnknown); a screen adds the re-read of what the hospital
    // holds. Only a change's call ends so; another call's lost answer is
    // noAnswer and its unreadable one `unreadable`.
    std::function<void()> lost;
    // After every ending, whichever it was.
    std::function<void()> ended;

    // Whether the request code changes something at the hospital (the one
    // list, core/ChangingRoutes.h). The call of one is the road of a
    // change, by its code and whoever makes it: its overlay takes the
    // screen's touches while it runs and while its result text shows
    // (ProgressHUD), and it ends in one of three outcomes: done
    // (`succeeded`), refused in the hospital's own words (`refused`, or
    // `noAnswer` with a SOAP fault's text), or not known (`lost`).
    static bool changes(const std::string& code);

    // A call of the card screens: queue "login", overlay "Loading...", the
    // chosen hospital's address, a failed transport in the standard alert.
    static HospitalCall cardCall(const std::string& code);
    // Request 20113 for the identity of the last lookup: the card records.
    static HospitalCall cardListCall();

    // A call of a catalogue row: its code, its central binding, its rule for
    // ResultDesc, its document built on the call's queue with the screen's
    // values, and the reading of its items.
    static HospitalCall ofRow(const HospitalRow& row, pf::Value given = {});

    // Reads the items of one spec.
    static Reader items(HospitalItems spec);
    // Standard presentations.
    static Presentation alertDesc();                  // the standard alert with ResultDesc
    static Presentation errorDesc();                  // ResultDesc as the overlay's error text
    static Presentation alertText(std::string text);  // the standard alert with a fixed text
    static Presentation errorText(std::string text);  // a fixed text as the overlay's error

    // A load that failed (an unreadable answer, or none) runs `failed`, which
    // says so in the screen's words; what the screen showed stays.
    void onLoadFailure(std::function<void()> failed);

    void start(std::shared_ptr<void> holder) const;
    // Calls started and not yet ended (their main-queue step not done).
    static int inFlight();
    // A screen that runs the frame on a queue of its own (runHere) holds one
    // while its work lasts; it counts as a call in flight until let go.
    struct Busy {
        Busy();
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };
    // The standard alert with why, the SOAP fault's text ("网络异常" when
    // there is none: a failed transport's own text is only logged).
    static std::function<void(const std::string& why)> alertWhy();

    // The synchronous part, on the calling thread (the call's queue); the
    // handlers are given to `onMain`.
    void runHere(const std::function<void(std::function<void()>)>& onMain) const;
};

}  // namespace qv
