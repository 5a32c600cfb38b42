/*
 * Turns the communication library's reports into notifications, updating shared state before each
 * post that depends on it. The three message reports meet in handleMessage, which converts emoji,
 * settles the timestamp, sounds the alert and posts. Alerts go through playRecMsgSound, which
 * weighs isB2F_, preDate_ and sessionId_, all settable from outside, against the user's settings
 * in DemoGlobalClass. Notifications are posted directly, except the two about offline history,
 * which are queued on the main loop.
 */
#include "calls/DeviceDelegateHelper.h"

#include <cmath>

#include "calls/DemoGlobalClass.h"
#include "calls/EmojiConvertor.h"
#include "core/SharedInstance.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace qv {

namespace {

constexpr const char* kMessageSound = "sounds/message.wav";

void post(const char* name, const pf::Value& object = {}) {
    pf::NSNotificationCenter::defaultCenter().postNotificationName(name, object);
}

// Queued on the main loop: observers hear it after the report has returned.
void postLater(const char* name) {
    // The lambda runs after this function has returned, so it carries its own copy of the name and
    // not the caller's pointer.
    std::string n = name;
    pf::RunLoop::main().post([n] { pf::NSNotificationCenter::defaultCenter().postNotificationName(n); });
}

std::string nowInMilliseconds() {
    // The fraction of a millisecond is dropped: 12.3456 seconds gives "12345".
    return pf::format("%lld", static_cast<long long>(std::floor(pf::wallClockNow() * 1000.0)));
}

std::string lastPathComponent(const std::string& path) {
    // Trailing slashes go first, so "/a/b.txt/" gives "b.txt". A text without a slash comes back
    // whole, and "/" alone gives an empty text.
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    auto slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

DeviceDelegateHelper::~DeviceDelegateHelper() {
    // The sound is made only on demand, so there may be none to dispose of.
    if (hasReceiveSound_) pf::AudioServicesDisposeSystemSoundID(receiveSound_);
}

std::shared_ptr<DeviceDelegateHelper> DeviceDelegateHelper::sharedInstance() {
    // The object is looked up by class name; the cast gives null if that name yields an object of
    // another class.
    return std::dynamic_pointer_cast<DeviceDelegateHelper>(sharedInstanceNamed(staticClassName()));
}

const PropertyTable<DeviceDelegateHelper>& DeviceDelegateHelper::propertyTable() {
    using Self = DeviceDelegateHelper;
    // isB2F and offlineCount need lambdas because their members are not pf::Value; the other two
    // are bound directly to theirs.
    static const PropertyTable<Self> table{
        {"isB2F", [](Self& s, const pf::Value& v) { s.setIsB2F(v.boolValue()); },
         [](const Self& s) { return pf::Value(s.isB2F()); }},
        {"preDate", &Self::preDate_},
        {"sessionId", &Self::sessionId_},
        {"offlineCount",
         [](Self& s, const pf::Value& v) { s.setOfflineCount(static_cast<unsigned long>(v.integerValue())); },
         [](const Self& s) { return pf::Value(s.offlineCount()); }},
    };
    return table;
}

// ---- the new-message alert ----

void DeviceDelegateHelper::playRecMsgSound(const pf::Value& sessionId) {
    const double now = pf::wallClockNow();
    // Without a mark, this message sets it to the present. If isB2F_ is on, the message then falls
    // within its own quiet second and makes no alert.
    if (preDate_.isNil()) preDate_ = pf::Value(pf::dateNow());
    // Quiet after a return from the background: a message less than 1.0 s
    // after the mark moves the mark and makes no alert.
    if (isB2F_ && preDate_.dateValue().seconds - now > -1.0) {
        // Moving the mark keeps a whole burst quiet until there is a gap of a second. With the
        // mark at 100.0, a message at 100.6 gives -0.6 and moves the mark to 100.6; the next at
        // 101.8 gives -1.2 and alerts.
        preDate_ = pf::Value(pf::dateNow());
        return;
    }
    // The first message that gets through ends the quiet period, and later ones skip the time test
    // until isB2F is set again.
    isB2F_ = false;
    const std::string open = sessionId_.isNil() ? "" : sessionId_.stringValue();
    const std::string given = sessionId.isNil() ? "" : sessionId.stringValue();
    // Nil or empty ids never match, so alerts without a conversation, such as group notices, can
    // sound whatever conversation is open.
    const bool isOpenConversation = !open.empty() && !given.empty() && open == given;
    auto global = DemoGlobalClass::sharedInstance();
    if (!isOpenConversation && global->isMessageSound()) {
        // The sound is made once and kept. A failed creation leaves the flag false, so the next
        // alert tries again.
        if (!hasReceiveSound_)
            hasReceiveSound_ =
                pf::AudioServicesCreateSystemSoundID(pf::resourcePath(kMessageSound), &receiveSound_) == 0;
        if (hasReceiveSound_) pf::AudioServicesPlaySystemSound(receiveSound_);
    }
    // Vibration follows its setting alone, so it also comes for the conversation that is open.
    if (global->isMessageShake()) pf::AudioServicesPlaySystemSound(pf::kSystemSoundID_Vibrate);
}

// ---- network, connection, profile and version ----

void DeviceDelegateHelper::onReachabilityChanged(long state) {
    // Stored before the post, so an observer that reads netType gets the new value.
    DemoGlobalClass::sharedInstance()->setNetType(state);
    post(KNOTIFICATION_onNetworkChanged, pf::Value(static_cast<std::int64_t>(state)));
}

void DeviceDelegateHelper::onConnectState(unsigned state, const std::shared_ptr<pf::CloudCallErrorObject>& error) {
    // All outcomes share one notification, and observers tell them apart by the error object:
    // state 2 passes on the library's own, 1 gives code 100 and 0 gives code 200. Other states
    // post nothing.
    if (state == 2) post(KNOTIFICATION_onConnected, pf::Value(error));
    else if (state == 1) post(KNOTIFICATION_onConnected, pf::Value(pf::CloudCallErrorObject::errorWithCode(100)));
    else if (state == 0) post(KNOTIFICATION_onConnected, pf::Value(pf::CloudCallErrorObject::errorWithCode(200)));
}

void DeviceDelegateHelper::onServicePersonVersion(std::uint64_t version) {
    auto global = DemoGlobalClass::sharedInstance();
    const std::uint64_t local = global->dataVersion();
    // With 0 on both sides there is no newer profile to fetch, so the user is asked for a name
    // instead.
    if (local == 0 && version == 0) {
        global->setIsNeedSetData(true);
        post(KNOTIFICATION_needInputName);
        return;
    }
    // Only an older local version leads to a fetch: 3 against 5 asks the server, 5 against 5 does
    // not.
    if (local >= version) return;
    // The callback captures nothing and looks up the shared object when it runs, so it does not
    // rely on this helper still existing. A code other than 200 leaves the local version as it
    // was, and the next version report can fetch again.
    pf::CloudCallDevice::sharedInstance().getPersonInfo(
        [](const pf::CloudCallError& error, const pf::CloudCallPersonInfo& info) {
            if (error.errorCode != 200) return;
            DemoGlobalClass::sharedInstance()->setProfile(info.version, pf::Value(info.birth), pf::Value(info.nickName),
                                                          info.sex, pf::Value(info.sign));
        });
}

// The update flag is only ever raised here; a version that compares equal or lower leaves it
// unchanged and does not clear it.
void DeviceDelegateHelper::onSoftVersion(const std::string& version, long mode) {
    pf::logLine(pf::format("SoftVersion=%@ mode=%ld", version, static_cast<std::int64_t>(mode)));
    // A plain comparison of the texts, character by character.
    if (version.compare("5.1.5r") > 0) DemoGlobalClass::sharedInstance()->setIsNeedUpdate(true);
}

// ---- messages ----

void DeviceDelegateHelper::handleMessage(const std::shared_ptr<pf::CloudCallMessage>& message, Form form) {
    // Messages without a sender are dropped whole, with no alert and no post. One without a body
    // goes on, since both casts below then give null.
    if (!message || message->from.empty()) return;
    auto body = message->messageBody;
    // The text is changed in place before the post, so observers receive it already converted.
    if (auto text = std::dynamic_pointer_cast<pf::CloudCallTextBody>(body);
        text && text->messageBodyType == pf::CloudCallMessageBodyText)
        text->text = EmojiConvertor::sharedInstance()->convertEmojiSoftbankToUnicode(pf::Value(text->text)).str();
    // An offline message keeps the time it carries and gets the present time only when it has
    // none. A time on an online or desk message is replaced by the moment of receipt.
    if (form == Form::Offline) {
        if (!message->timestamp) message->timestamp = nowInMilliseconds();
    } else if (message->timestamp) {
        message->timestamp = nowInMilliseconds();
    }
    // Offline messages arrive without an alert of their own; onReceiveOfflineCompletion makes a
    // single one for the batch.
    if (form != Form::Offline) playRecMsgSound(pf::Value(message->sessionId));
    post(KNOTIFICATION_onMesssageChanged, pf::Value(message));
    if (auto file = std::dynamic_pointer_cast<pf::CloudCallFileBody>(body);
        file && file->messageBodyType >= pf::CloudCallMessageBodyFile)
        file->displayName = lastPathComponent(file->remotePath);
}

void DeviceDelegateHelper::onReceiveMessage(const std::shared_ptr<pf::CloudCallMessage>& message) {
    handleMessage(message, Form::Online);
}

void DeviceDelegateHelper::onReceiveDeskMessage(const std::shared_ptr<pf::CloudCallMessage>& message) {
    handleMessage(message, Form::Desk);
}

void DeviceDelegateHelper::onReceiveOfflineMessage(const std::shared_ptr<pf::CloudCallMessage>& message) {
    handleMessage(message, Form::Offline);
}

void DeviceDelegateHelper::onOfflineMessageCount(unsigned long count) {
    pf::logLine(pf::format("onOfflineMessageCount=%lu", count));
    // Kept for onGetOfflineMessage, which announces history only when the count is not 0.
    offlineCount_ = count;
}

// The result is -1 with or without waiting messages; only the notification depends on the count.
long DeviceDelegateHelper::onGetOfflineMessage() {
    if (offlineCount_ != 0) postLater(KNOTIFICATION_haveHistoryMessage);
    return -1;
}

void DeviceDelegateHelper::onReceiveOfflineCompletion(bool) {
    postLater(KNOTIFICATION_HistoryMessageCompletion);
    // A nil session cannot match the open conversation, so that test does not silence this alert.
    playRecMsgSound(pf::Value());
}

void DeviceDelegateHelper::onRecordingAmplitude(double amplitude) {
    post(KNOTIFICATION_onRecordingAmplitude, pf::Value(amplitude));
}

void DeviceDelegateHelper::onReceiveGroupNoticeMessage(const std::shared_ptr<pf::CloudCallGroupNotice>& notice) {
    // The notice's date is overwritten with the time of receipt before observers see it.
    if (notice) notice->dateCreated = nowInMilliseconds();
    playRecMsgSound(pf::Value());
    post(KNOTIFICATION_onReceivedGroupNotice, pf::Value(notice));
}

}  // namespace qv
