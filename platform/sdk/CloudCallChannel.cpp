/*
 * Runs a long poll against the call service and turns its answers into delegate reports. start
 * opens the loop; each answer goes through handle and is followed by the next poll at once, while
 * a failure waits for a timer first. handle filters events by the stored sequence mark and by the
 * calls known to have ended, then reports through CloudCallDevice. In the other direction, the
 * call manager's requests reach forward, which posts them. The callbacks hold the channel weakly
 * and check running_, so a stopped or destroyed channel does nothing more.
 */
#include "platform/sdk/CloudCallChannel.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/net/JSONRequestSerializer.h"
#include "platform/net/JSONResponseSerializer.h"
#include "platform/sdk/CloudCallDevice.h"

namespace pf {

namespace {

// The service's account names are letters and digits; anything else would
// change the path and is not polled for.
bool isPlainName(const std::string& s) {
    // The name becomes a path segment, so a slash or a dot is refused. The unsigned char parameter
    // matters because isalnum is undefined for negative values.
    return !s.empty() && s.size() <= 64 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c); });
}

constexpr double kPollTimeout = 40.0;  // the service holds a poll for at most 20 s
// Seconds to wait after a failed poll, so that an unreachable service is not asked in a tight
// loop.
constexpr double kRetryDelay = 2.0;

// One key per account: account "8001" is kept under "CloudCallChannel.readTo.8001".
std::string sequenceKey(const std::string& account) { return "CloudCallChannel.readTo." + account; }

bool endsCall(const Value& event) {
    if (event["kind"].stringValue() != "callEvent") return false;
    const auto status = event["status"].integerValue();
    return status == CloudCallStatusReleased || status == CloudCallStatusFailed;
}

}  // namespace

// authorization_ reads the member account_, since the parameter has been moved from. This relies
// on account_ being declared before authorization_ in the class.
CloudCallChannel::CloudCallChannel(std::string account, std::string password)
    : account_(std::move(account)), authorization_("Basic " + base64Encode(account_ + ":" + password)) {
    if (isPlainName(account_))
        sequence_ = static_cast<long>(NSUserDefaults::standardUserDefaults().integerForKey(sequenceKey(account_)));
}

CloudCallChannel::~CloudCallChannel() = default;

std::string CloudCallChannel::base() const {
    return Settings::shared().string("callService.base") + "/SubAccounts/" + account_;
}

void CloudCallChannel::start() {
    // A second start while running changes nothing, so there is one poll loop at a time.
    if (running_ || !isPlainName(account_)) return;
    running_ = true;
    manager_ = HTTPRequestOperationManager::manager();
    manager_->setResponseSerializer(JSONResponseSerializer::serializer());
    auto serializer = JSONRequestSerializer::serializer();
    serializer->setValue(authorization_, "Authorization");
    serializer->setTimeoutInterval(kPollTimeout);
    manager_->setRequestSerializer(serializer);
    // weak_from_this needs the channel to be owned by a shared_ptr, as CloudCallDevice does with
    // make_shared. The weak pointer keeps the forward hook from holding the channel alive.
    std::weak_ptr<CloudCallChannel> weak = weak_from_this();
    CloudCallDevice::sharedInstance().callManager().setForward(
        [weak](const std::string& operation, const std::string& callid, const std::string& argument) {
            if (auto s = weak.lock()) s->forward(operation, callid, argument);
        });
    poll();
}

void CloudCallChannel::stop() {
    if (!running_) return;
    // Cleared before the cancel, so that a handler run by the cancellation sees a stopped channel
    // and neither retries nor polls.
    running_ = false;
    if (current_) current_->cancel();
    current_.reset();
    CloudCallDevice::sharedInstance().callManager().setForward(nullptr);
}

void CloudCallChannel::poll() {
    if (!running_) return;
    std::weak_ptr<CloudCallChannel> weak = weak_from_this();
    // The timer too holds the channel weakly, and poll checks running_ again when it fires, so a
    // stop during the delay ends the loop.
    auto retryLater = [weak] {
        // The service's own retry: the application's drags do not hold it.
        RunLoop::main().addTimer(NSTimer::timerWithTimeInterval(kRetryDelay, false,
                                                                [weak](NSTimer&) {
                                                                    if (auto s = weak.lock()) s->poll();
                                                                }),
                                 NSRunLoopCommonModes);
    };
    current_ = manager_->GET(
        base() + "/events?after=" + std::to_string(sequence_), Value(),
        [weak](HTTPRequestOperation&, const Value& answer) {
            auto s = weak.lock();
            // Checked before handle, so an answer that arrives after stop moves no mark and
            // reports nothing.
            if (!s || !s->running_) return;
            s->handle(answer);
            // Asks again only after handle has moved the mark, so the next request carries the new
            // sequence.
            s->poll();
        },
        [weak, retryLater](HTTPRequestOperation& op, const NSError&) {
            auto s = weak.lock();
            if (!s || !s->running_ || op.isCancelled()) return;
            retryLater();
        });
}

void CloudCallChannel::setSequence(long sequence) {
    // An answer without new events leaves the mark alone and spares a write to the user defaults.
    if (sequence == sequence_) return;
    sequence_ = sequence;
    NSUserDefaults::standardUserDefaults().setInteger(sequence_, sequenceKey(account_));
}

void CloudCallChannel::handle(const Value& answer) {
    // A service that has started over numbers its events from the beginning.
    const Value& last = answer["last"];
    // With the mark at 40 and a last of 3, the mark goes back to 0. Events in this answer are then
    // measured against 0, and if it has none the next poll asks from 0.
    if (!last.isNil() && static_cast<long>(last.integerValue()) < sequence_) setSequence(0);
    const auto& events = answer["events"].arrayValue();
    // Where each call ends in this answer: what comes before its end is
    // already over.
    std::map<std::string, long> endsAt;
    for (const auto& event : events)
        if (endsCall(event)) endsAt[event["callid"].stringValue()] = static_cast<long>(event["seq"].integerValue());
    // Fixed for the whole loop, while readTo follows the highest number seen, so events out of
    // order within one answer are not lost.
    const long from = sequence_;
    long readTo = sequence_;
    // Points into answer, which outlives the reports below.
    std::vector<const Value*> fresh;
    for (const auto& event : events) {
        const long seq = static_cast<long>(event["seq"].integerValue());
        if (seq <= from) continue;
        // Raised before the checks on ended calls, so skipped events count as read too.
        readTo = std::max(readTo, seq);
        const std::string callid = event["callid"].stringValue();
        if (ended_.count(callid)) continue;
        auto end = endsAt.find(callid);
        // If a call has an incoming event at 6 and its release at 7, the event at 6 is dropped and
        // only the release is reported.
        if (end != endsAt.end() && end->second > seq) continue;
        // The ending event itself is still reported; the call's events after it are stopped by the
        // check above.
        if (endsCall(event)) ended_.insert(callid);
        fresh.push_back(&event);
    }
    // Kept before anything is handed on: a report that ends the process
    // does not bring the same events back.
    setSequence(readTo);
    auto& device = CloudCallDevice::sharedInstance();
    for (const Value* e : fresh) {
        const Value& event = *e;
        const std::string kind = event["kind"].stringValue();
        // An event of another kind is passed over, though the mark has already moved beyond it.
        if (kind == "incoming") {
            device.report([&](CloudCallDeviceDelegate& d) {
                d.onIncomingCallReceived(event["callid"].stringValue(), event["caller"].stringValue(),
                                         event["phone"].stringValue(), event["name"].stringValue(),
                                         static_cast<unsigned>(event["callType"].integerValue()));
            });
        } else if (kind == "callEvent") {
            auto call = CloudCallVoIPCall::make(event["callid"].stringValue(),
                                                static_cast<unsigned>(event["status"].integerValue()),
                                                static_cast<int>(event["reason"].integerValue()));
            device.report([&](CloudCallDeviceDelegate& d) { d.onCallEvents(call); });
        }
    }
}

void CloudCallChannel::forward(const std::string& operation, const std::string& callid, const std::string& argument) {
    // The call id becomes part of the path, so it must pass the same test as an account name.
    if (!running_ || !isPlainName(callid)) return;
    // Noted before the request is sent, so events of this call that arrive meanwhile are already
    // held back, whatever the service answers.
    if (operation == "release" || operation == "reject") ended_.insert(callid);
    manager_->POST(
        base() + "/calls/" + callid + "/" + operation, Value::dict({{"argument", Value(argument)}}),
        [](HTTPRequestOperation&, const Value&) {},
        [operation](HTTPRequestOperation&, const NSError& error) {
            // A refused request is only logged; it is not sent again.
            logLine("cloud call: the service did not take " + operation);
        });
}

}  // namespace pf
