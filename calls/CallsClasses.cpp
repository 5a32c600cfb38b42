/*
 * Fills pf::ClassRegistry in one pass, so that code holding only a class name can ask for these
 * objects.
 */
#include "calls/CallsClasses.h"

#include "calls/DeviceDelegateHelper.h"
#include "calls/ECSession.h"
#include "calls/EmojiConvertor.h"
#include "calls/IMConversation.h"
#include "calls/IMGroupInfo.h"
#include "calls/IMGroupNotice.h"
#include "calls/IMMessageObj.h"
#include "calls/VideoViewController.h"
#include "calls/VoipIncomingViewController.h"

namespace qv {

void registerCallsClasses() {
    pf::ClassRegistry::add<DeviceDelegateHelper>();
    // The constructors used here take arguments, so a lambda supplies them: a screen made by name
    // starts with empty texts, and the video screen gets 1 as its last argument, as it does for an
    // incoming video call.
    pf::ClassRegistry::registerClass("VoipIncomingViewController",
                                     [] { return std::make_shared<VoipIncomingViewController>("", "", ""); });
    pf::ClassRegistry::registerClass("VideoViewController",
                                     [] { return std::make_shared<VideoViewController>("", "", 1); });
    pf::ClassRegistry::add<EmojiConvertor>();
    pf::ClassRegistry::add<ECSession>();
    pf::ClassRegistry::add<IMConversation>();
    pf::ClassRegistry::add<IMMessageObj>();
    pf::ClassRegistry::add<IMGroupNotice>();
    pf::ClassRegistry::add<IMGroupInfo>();
}

}  // namespace qv
