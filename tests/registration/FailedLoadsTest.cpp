// A load that fails (no answer, a stalled one that times out, an answer that
// cannot be read) says so in the hospital screens' own words, once, and keeps
// what the screen showed; no transport text in English reaches the user. The
// steps of a bill's payment say it in the standard failure alert.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <regex>

#include "core/ListAnswer.h"
#include "platform/ui/UILabel.h"
#include "registration/DiagnosisViewController.h"
#include "registration/MyAccountBill.h"
#include "registration/OPAdmInfo.h"
#include "registration/QVKCardListViewController.h"
#include "registration/QVKPayDetail.h"
#include "registration/QVKReportCtrl.h"
#include "registration/QVKSearchRegViewController.h"
#include "registration/QWZhistoryViewController.h"
#include "registration/RecipeViewController.h"
#include "registration/RisReportList.h"
#include "tests/registration/HospitalTestSupport.h"

namespace {

using namespace hospitaltest;
using pf::Value;
using Mode = peers::HospitalServer::Mode;

// Installs one handler for the whole test and steers it through the members below. garbage wins
// over broken, broken over nothingListed, and with none of them set the demo answers.
class FailedLoadsTest : public HospitalTest {
protected:
    void SetUp() override {
        HospitalTest::SetUp();
        readyWithCards();
        // The demo's answers, or an answer that is not a document at all.
        hospital.setHandler([this](const auto& r) -> std::optional<std::string> {
            // Not well-formed XML, so parsing fails before any result code can be looked at.
            if (garbage) return std::string("<<oops");
            // A match implies that the request has a code, which makes the dereference below
            // valid. Requests with other codes fall through to the next checks.
            if (broken && r.requestCode == broken->first) {
                Value a = demo.answer(r.path, *r.requestCode, r.requestFields);
                return broken->second(a.isString() ? a.str() : std::string());
            }
            // A success with an empty list, given whatever was asked. It is the hospital's real
            // "nothing there", as opposed to a failed load.
            if (nothingListed)
                return std::string(
                    "<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc>"
                    "<ResultList></ResultList></Response>");
            Value a = demo.answer(r.path, r.requestCode.value_or(""), r.requestFields);
            return a.isString() ? std::optional<std::string>(a.str()) : std::nullopt;
        });
    }
    // The overlay's error texts shown since the mark.
    static std::vector<std::string> hudErrorsSince(std::size_t mark) {
        // The mark is the history's size taken earlier by the caller. With a mark of 5 and seven
        // entries now, entries 5 and 6 are looked at and only the errors among them are kept.
        std::vector<std::string> out;
        const auto& h = pf::ProgressHUD::history();
        for (std::size_t i = mark; i < h.size(); ++i)
            if (h[i].kind == pf::ProgressHUDKind::Error) out.push_back(h[i].status);
        return out;
    }
    // Looks at single bytes, which is enough for UTF-8: the bytes of a Chinese character all lie
    // above the ASCII range and cannot be mistaken for a letter.
    static bool hasLatin(const std::string& text) {
        for (char c : text)
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
        return false;
    }
    // Atomic because the test changes them while the handler may read them from another thread.
    // broken is a plain optional, so change it only while no request is being answered.
    std::atomic<bool> garbage{false}, nothingListed{false};
    // One request code's answer, as the demo gives it, changed so.
    std::optional<std::pair<std::string, std::function<std::string(const std::string&)>>> broken;
};

enum class Failure { NoAnswer, TimedOut, Unreadable };

// Each screen first loads well, then reloads under one of three failures. The test compares what
// is shown before and after, and counts only the messages that the reload added.
TEST_F(FailedLoadsTest, EachScreenSaysItsLoadFailedOnceAndKeepsWhatItShowed) {
    using VC = pf::UIViewController;
    // One row per screen and action. shown measures the content as a number, so lists and the bill
    // can share one check; overlay and alert say where the failure is expected to appear.
    struct Screen {
        const char* name;
        std::function<std::shared_ptr<VC>()> make;
        std::function<void(VC&)> reload;
        std::function<std::size_t(VC&)> shown;
        std::size_t calls;          // requests of one reload
        const char* overlay;        // the overlay's error text, or none
        const char* alert;          // the alert's text, or none
        bool silentWhenUnreadable;  // the card list says nothing then
    };
    // These casts are unchecked. Each is valid only because the row that uses it builds that very
    // class in make.
    auto bill = [](VC & v) -> auto& { return static_cast<qv::MyAccountBill&>(v); };
    auto detail = [](VC & v) -> auto& { return static_cast<qv::QVKPayDetail&>(v); };
    auto records = [](VC & v) -> auto& { return static_cast<qv::QVKSearchRegViewController&>(v); };
    auto cards = [](VC & v) -> auto& { return static_cast<qv::QVKCardListViewController&>(v); };
    Value visit = Value::dict({{"admId", "ADM1001"}, {"needAmt", "105.00"}});
    // Shared by the three rows about a bill; each call gives a fresh controller for the same
    // visit, with the pay type already set.
    auto visitBill = [visit] {
        auto d = std::make_shared<qv::QVKPayDetail>(visit);
        d->setCurPayType(0);
        return d;
    };
    // A bill has no list to count, so its content is 1 while the amount 105.00 can be seen and 0
    // once it is gone.
    auto billShown = [](VC&) { return seenPart("105.00") ? 1u : 0u; };
    const Screen screens[] = {
        {"费用", [] { return std::make_shared<qv::MyAccountBill>(); }, [&](VC& v) { bill(v).viewDidAppear(false); },
         [](VC&) { return listedRows(); }, 2, "获取失败", nullptr, false},
        {"自助交费", visitBill, [&](VC& v) { detail(v).getPayDetail(); }, billShown, 1, "获取失败", nullptr, false},
        // Paying: the pay modes, then the hospital's trade number.
        {"支付", visitBill, [&](VC& v) { detail(v).payBtnClicked(); }, billShown, 1, nullptr, "网络异常", false},
        {"交费单号", visitBill, [&](VC& v) { detail(v).createTradeNo(); }, billShown, 1, nullptr, "网络异常", false},
        {"挂号记录", [] { return std::make_shared<qv::QVKSearchRegViewController>(); },
         [&](VC& v) {
             // Three loads at once, as when the screen opens. All three fail, yet the row expects
             // a single alert for them together.
             records(v).getLockList();
             records(v).getRegList();
             records(v).getAppointMentList();
         },
         [](VC&) { return listedRows(); }, 3, nullptr, "信息获取失败", false},
        {"就诊卡列表", [] { return std::make_shared<qv::QVKCardListViewController>(Value::array()); },
         [&](VC& v) { cards(v).searchCard(); }, [](VC&) { return listedRows(); }, 1, nullptr, "网络异常", true},
    };
    for (const Screen& s : screens) {
        for (Failure f : {Failure::NoAnswer, Failure::TimedOut, Failure::Unreadable}) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(static_cast<int>(f)));
            // The run before left its own failure switched on. Both switches go back first, as the
            // opening load has to succeed.
            hospital.setMode(Mode::Answer);
            garbage = false;
            auto screen = s.make();
            showInNavigation(std::make_shared<VC>());
            nav->pushViewController(screen, false);
            finish();
            std::size_t shown = s.shown(*screen);
            // Without this, a screen that had shown nothing from the start would pass the "keeps
            // what it showed" check with 0 equal to 0.
            ASSERT_GT(shown, 0u);
            // Marks taken after the good load, so that only messages caused by the reload are
            // counted.
            std::size_t alerts = alertMessages().size(), hud = pf::ProgressHUD::history().size();

            hospital.clearRequests();
            if (f == Failure::NoAnswer) hospital.setMode(Mode::HtmlNotFound);
            if (f == Failure::TimedOut) hospital.setMode(Mode::Stall);
            // An unreadable answer arrives normally, so the mode stays at Answer and only the body
            // is spoiled.
            garbage = f == Failure::Unreadable;
            s.reload(*screen);
            if (f == Failure::TimedOut) {
                // All requests of the reload must have arrived before the clock jumps. One sent
                // after the jump would not have used up its time and would still be waiting.
                ASSERT_TRUE(qvtest::waitFor([&] { return hospital.requests().size() >= s.calls; }));
                pf::RunLoop::main().advance(10.5);
            }
            settle();

            EXPECT_EQ(s.shown(*screen), shown);
            // The spinner is gone (an error may show in its place).
            EXPECT_FALSE(pf::ProgressHUD::isVisible() && pf::Inspector::hud().kind == pf::ProgressHUDKind::Spinner);
            // The one exception in the table: the card list stays quiet when its answer cannot be
            // read, but still reports the other two failures.
            bool silent = f == Failure::Unreadable && s.silentWhenUnreadable;
            std::vector<std::string> errors = hudErrorsSince(hud);
            // Asks for at least one error and not for exactly one, since a reload may consist of
            // several requests; the loop below holds each error to the same wording.
            if (s.overlay && !silent) {
                EXPECT_FALSE(errors.empty()) << "no error in the overlay";
            }
            for (const auto& e : errors) EXPECT_EQ(e, s.overlay ? s.overlay : "");
            std::vector<std::string> all = alertMessages();
            // Cuts off the alerts from before the reload. The comparison below is with a
            // one-element list, so a second alert fails it even when its text is the same.
            std::vector<std::string> said(all.begin() + static_cast<std::ptrdiff_t>(alerts), all.end());
            if (s.alert && !silent) {
                EXPECT_EQ(said, std::vector<std::string>{s.alert});
            } else {
                EXPECT_TRUE(said.empty());
            }
            for (const auto& text : said) EXPECT_FALSE(hasLatin(text)) << text;
            while (pf::Inspector::visibleAlert()) pf::UIEvents::chooseAlertButton("确定");
            // Lets go of the requests still held by the stalled server and settles, so that they
            // end within this run and not during the next.
            hospital.releaseStalls();
            settle();
        }
    }
}

// A list that could not be had says the failure and nothing else; its
// "no data" shows only once the hospital answered that it has none, and
// neither shows while the answer is awaited.
TEST_F(FailedLoadsTest, AListSaysNoDataOnlyWhenTheHospitalAnsweredSo) {
    struct Screen {
        const char* name;
        std::function<std::shared_ptr<pf::UIViewController>()> make;
        const char *noData, *failure;
    };
    const Screen screens[] = {
        {"历次诊断", [] { return std::make_shared<qv::QWZhistoryViewController>(); }, "没有查询到数据", "信息获取失败"},
        {"诊断信息", [] { return std::make_shared<qv::DiagnosisViewController>(); }, "没有查询到数据", "信息获取失败"},
        {"自助缴费", [] { return std::make_shared<qv::OPAdmInfo>(); }, "没有待缴费的就诊记录", "获取失败"},
        {"我的处方", [] { return std::make_shared<qv::RecipeViewController>(); }, "没有查询到数据", "信息获取失败"},
        {"检验报告", [] { return std::make_shared<qv::QVKReportCtrl>(); }, "没有查询到检验报告", "获取失败"},
        {"检查报告", [] { return std::make_shared<qv::RisReportList>(); }, "没有查询到检查报告", "获取失败"},
    };
    // Failed and Unreadable must both end in the failure text, NothingListed in the "no data"
    // text, and Waiting in neither.
    enum class Outcome { Failed, Unreadable, Waiting, NothingListed };
    // Matches a visible label's whole text, so a longer sentence containing the phrase does not
    // count.
    auto showing = [](const std::string& text) {
        for (const auto& label : pf::Inspector::visibleViewsOfClass<pf::UILabel>())
            if (label->text() == text) return true;
        return false;
    };
    for (const Screen& s : screens) {
        for (Outcome o : {Outcome::Failed, Outcome::Unreadable, Outcome::Waiting, Outcome::NothingListed}) {
            SCOPED_TRACE(std::string(s.name) + " " + std::to_string(static_cast<int>(o)));
            hospital.setMode(o == Outcome::Failed    ? Mode::HtmlNotFound
                             : o == Outcome::Waiting ? Mode::Stall
                                                     : Mode::Answer);
            // Both flags are assigned on every pass, which also clears what the previous outcome
            // had set.
            garbage = o == Outcome::Unreadable;
            nothingListed = o == Outcome::NothingListed;
            std::size_t hud = pf::ProgressHUD::history().size();
            showInNavigation(std::make_shared<pf::UIViewController>());
            nav->pushViewController(s.make(), false);
            if (o == Outcome::Waiting) {
                // The request has to be at the server first; otherwise the checks below could run
                // before the screen had begun to wait.
                ASSERT_TRUE(qvtest::waitFor([&] { return !hospital.requests().empty(); }));
                // Long enough for the screen to draw, and short so that the held request is still
                // pending when the labels are read.
                pf::RunLoop::main().runFor(0.05);
                pf::UIEvents::settle();
                EXPECT_FALSE(showing(s.noData));
                EXPECT_FALSE(showing(s.failure));
                // Ends the wait here: the held answer is released and handled before the next
                // pass, and the checks for a finished load are skipped.
                hospital.releaseStalls();
                hospital.setMode(Mode::Answer);
                finish();
                hospital.clearRequests();
                continue;
            }
            finish();
            const bool failed = o != Outcome::NothingListed;
            // Both texts are checked in every finished case, so exactly one of them may be
            // visible.
            EXPECT_EQ(showing(s.failure), failed);
            EXPECT_EQ(showing(s.noData), !failed);
            // The report screen loads both its pages: each says its failure.
            const std::vector<std::string> errors = hudErrorsSince(hud);
            EXPECT_EQ(errors.empty(), !failed);
            for (const auto& e : errors) EXPECT_EQ(e, s.failure);
            // The Waiting pass takes a non-empty request log as its signal, so requests of an
            // earlier pass must not be left in it.
            hospital.clearRequests();
        }
    }
}

// 挂号记录 reads its three parts apart: one that could not be read, with
// nothing of it to show, says so in its place, between the parts that were
// read, and a tap there reads it again.
TEST_F(FailedLoadsTest, ARecordsPartNotReadSaysSoInItsPlace) {
    // Three ways to spoil one part: half a document, a well-formed one whose entries lack
    // registerId, and no document at all. The pattern stops at the next tag, so only those
    // elements are removed.
    const std::pair<const char*, std::function<std::string(const std::string&)>> changes[] = {
        {"cut", [](const std::string& a) { return a.substr(0, a.size() / 2); }},
        {"without registerId",
         [](const std::string& a) { return std::regex_replace(a, std::regex("<registerId>[^<]*</registerId>"), ""); }},
        {"garbage", [](const std::string&) { return std::string("<<oops"); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Must be set before the screen is shown, since showing it starts the loads. Only 20206 is
        // spoiled; the other two parts get their usual answers.
        broken.emplace("20206", change);
        auto records = std::make_shared<qv::QVKSearchRegViewController>();
        showInNavigation(records);
        finish();
        while (pf::Inspector::visibleAlert()) pf::UIEvents::chooseAlertButton("确定");
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        ASSERT_TRUE(table);
        // Parts and table sections share their numbers. 20206 fills part 1, so that one alone is
        // marked unread.
        EXPECT_FALSE(records->partUnread(0));
        EXPECT_TRUE(records->partUnread(1));
        EXPECT_FALSE(records->partUnread(2));
        EXPECT_EQ(table->numberOfRowsInSection(0), 1);
        // This single row is the note that replaces the missing entries. The sections around it
        // keep their own rows, one above and two below.
        EXPECT_EQ(table->numberOfRowsInSection(1), 1);
        EXPECT_EQ(table->numberOfRowsInSection(2), 2);
        auto note = table->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 1));
        ASSERT_TRUE(note);
        auto label = pf::Inspector::viewWithText(qv::kListUnreadable);
        ASSERT_TRUE(label);
        // Checks the place as well as the text: the note has to sit inside the cell of section 1.
        EXPECT_TRUE(label->isDescendantOfView(note.get()));

        // From here on 20206 is answered properly, so the tap can succeed. Clearing the log leaves
        // only what the tap sends.
        broken.reset();
        hospital.clearRequests();
        ASSERT_TRUE(pf::UIEvents::tap(label));
        finish();
        // Only the unread part is asked for again; the two parts already read are not reloaded.
        EXPECT_EQ(codes(), std::vector<std::string>{"20206"});
        EXPECT_FALSE(records->partUnread(1));
        // The note has given way to the two real entries, so the same section grows from one row
        // to two.
        EXPECT_EQ(table->numberOfRowsInSection(1), 2);
        EXPECT_FALSE(pf::Inspector::viewWithText(qv::kListUnreadable));
        hospital.clearRequests();
    }
}

// Unlike the reload test above, the failure is there from the first load, so there is no earlier
// content to keep and the list itself has to carry the message.
TEST_F(FailedLoadsTest, AFeeListThatNeverLoadedSaysSoRatherThanNoData) {
    hospital.setMode(Mode::HtmlNotFound);
    auto fees = std::make_shared<qv::MyAccountBill>();
    showInNavigation(fees);
    finish();
    // Gathered over all visible labels, so the order in which the views are found does not matter.
    bool failed = false, noData = false;
    for (const auto& label : pf::Inspector::visibleViewsOfClass<pf::UILabel>()) {
        failed = failed || label->text() == "获取失败";
        noData = noData || label->text() == "没有查询到数据";
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(noData);
}

}  // namespace
