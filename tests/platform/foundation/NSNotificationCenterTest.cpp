/*
 * Checks which registrations a notification post reaches, in what order and on which thread, using
 * the shared default center. The tests register lambdas that append to a list of strings, post,
 * and compare the whole list, so a missing, extra or misplaced call fails alike. A registration is
 * told apart by observer address, name and sender. The last test goes through
 * NotificationObservers, which ties registrations to its own lifetime.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NotificationObservers.h"
#include "tests/support/TestSupport.h"

using namespace pf;

class NSNotificationCenterTest : public qvtest::AppTest {
protected:
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    std::vector<std::string> calls;
    int a = 0, b = 0;  // observers are known by address
};

TEST_F(NSNotificationCenterTest, ObserversGetThePostsOfTheirNameAndObject) {
    auto sender = std::make_shared<NSObject>();
    auto other = std::make_shared<NSObject>();
    center.addObserver(&a, "AlipayResult",
                       [&](const NSNotification& n) { calls.push_back("a:" + n.userInfo["resultStatus"].str()); });
    center.addObserver(
        &b, "KNOTIFICATION_onConnected", [&](const NSNotification& n) { calls.push_back("b:" + n.name); },
        Value(sender));
    // An empty name registers for posts of every name. It is added after the sender-bound
    // registration, so on a matching post the "b:" entry comes before the "any:" one.
    center.addObserver(&b, "", [&](const NSNotification& n) { calls.push_back("any:" + n.name); });

    center.postNotificationName("AlipayResult", {}, Value::dict({{"resultStatus", "9000"}}));
    // The sender differs from the one b asked for, so this post adds just the "any:" entry.
    center.postNotificationName("KNOTIFICATION_onConnected", Value(other));
    center.postNotificationName("KNOTIFICATION_onConnected", Value(sender));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:9000", "any:AlipayResult", "any:KNOTIFICATION_onConnected",
                                               "b:KNOTIFICATION_onConnected", "any:KNOTIFICATION_onConnected"}));

    calls.clear();
    center.removeObserver(&b, "KNOTIFICATION_onConnected");  // b keeps its every-name registration
    center.postNotificationName("KNOTIFICATION_onConnected", Value(sender));
    center.removeObserver(&b);
    center.postNotificationName("KNOTIFICATION_onConnected", Value(sender));
    // Without userInfo the lookup of resultStatus gives empty text, hence the bare "a:".
    center.postNotificationName("AlipayResult");
    EXPECT_EQ(calls, (std::vector<std::string>{"any:KNOTIFICATION_onConnected", "a:"}));

    // A post from another thread calls the handler on that thread.
    std::thread::id caller;
    center.addObserver(&b, "fromThread", [&](const NSNotification&) { caller = std::this_thread::get_id(); });
    std::thread t([&] { center.postNotificationName("fromThread"); });
    // The id has to be taken before join, because a joined std::thread no longer reports one.
    auto id = t.get_id();
    t.join();
    EXPECT_EQ(caller, id);
}

TEST_F(NSNotificationCenterTest, HandlersMayPostAddAndRemoveDuringAPost) {
    // a removes b before b's turn; a's handler posts again from inside; an
    // observer added during a post only sees later posts.
    int c = 0;
    center.addObserver(&a, "refresh", [&](const NSNotification& n) {
        calls.push_back("a");
        // Depth 0 marks the outer post and depth 1 the nested one, which ends the recursion. The
        // outer call logs a, drops b, adds c and posts; the nested post logs a and c. Back in the
        // outer post b is gone and c came too late, giving a, a, c.
        if (n.userInfo["depth"].integerValue() == 0) {
            center.removeObserver(&b);
            center.addObserver(&c, "refresh", [&](const NSNotification&) { calls.push_back("c"); });
            center.postNotificationName("refresh", {}, Value::dict({{"depth", 1}}));
        }
    });
    center.addObserver(&b, "refresh", [&](const NSNotification&) { calls.push_back("b"); });
    center.postNotificationName("refresh", {}, Value::dict({{"depth", 0}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "c"}));

    calls.clear();
    center.addObserver(&b, "refresh", [&](const NSNotification&) {
        calls.push_back("b");
        center.removeObserver(&b);  // an observer removing itself
    });
    // Depth 1 keeps a from adding c a second time. b now stands behind c, so the first post gives
    // a, c, b and the second a, c.
    center.postNotificationName("refresh", {}, Value::dict({{"depth", 1}}));
    center.postNotificationName("refresh", {}, Value::dict({{"depth", 1}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "b", "a", "c"}));
}

TEST_F(NSNotificationCenterTest, ObservationsThroughAMemberEndWithIt) {
    auto post = [&] {
        center.postNotificationName("AlipayResult");
        center.postNotificationName("LocationNotification");
    };
    {
        NotificationObservers observers;
        observers.add("AlipayResult", [&](const NSNotification& n) { calls.push_back("pay"); });
        observers.add("LocationNotification", [&](const NSNotification& n) { calls.push_back("place"); });
        post();
        observers.remove("AlipayResult");
        post();
        observers.add("AlipayResult", [&](const NSNotification& n) { calls.push_back("pay again"); });
        post();
    }
    // The block has ended and observers with it, so this post must add nothing to the list.
    post();
    EXPECT_EQ(calls, (std::vector<std::string>{"pay", "place", "place", "pay again", "place"}));
}
