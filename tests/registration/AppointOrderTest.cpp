// The appointment request record: the record's rows as read from the
// product server, the hidden and measured rows, and the cancellation.
#include <gtest/gtest.h>

#include "platform/foundation/JSON.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/QVKAppointOrderViewController.h"
#include "tests/registration/HospitalTestSupport.h"
#include "widgets/CNImageCollectionView.h"

namespace {

using pf::Value;
using qv::QVKAppointOrderViewController;

// Builds a booked record, then lays the overrides over it key by key: a key the base has is
// replaced, a new one such as fileList is added. The base has no fileList, so a case without one
// tests the missing field.
Value record(Value overrides = Value::dict()) {
    Value r = Value::dict({{"id", "A7001"},
                           {"status", "1"},
                           {"status_desc", "预约成功"},
                           {"adate", "2016-05-10 09:12:00"},
                           {"dname", "李明华"},
                           {"name", "王小明"},
                           {"visit_date", "2016-05-16"},
                           {"xingqi", "星期一"},
                           {"visit_time", "上午"},
                           {"disease_desc", "高血压复查"}});
    for (const auto& key : overrides.dictValue().keys()) r.setObject(overrides[key], key);
    return r;
}

// 40 repeats of four characters, 160 in all, so that the description has to wrap over many lines.
std::string longText() {
    std::string t;
    for (int i = 0; i < 40; ++i) t += "反复头痛";
    return t;
}

class AppointOrderTest : public hospitaltest::HospitalTest {
protected:
    // The screen pushed for the id, its record answered with the data.
    std::shared_ptr<QVKAppointOrderViewController> open(const std::string& id, Value data = record()) {
        // Wraps the data in the success envelope; success is the text "true", not a boolean.
        return openWithAnswer(id, Value::dict({{"success", "true"}, {"data", data}}));
    }
    // Stores the answer before the push, since the screen's read is answered from answer_ at the
    // time of the request. Each call starts a new navigation, so one test can open several screens
    // in turn.
    std::shared_ptr<QVKAppointOrderViewController> openWithAnswer(const std::string& id, Value answer) {
        answer_ = std::move(answer);
        // The handler reads answer_ through this, so one registration serves each later open, and
        // a test can change what the next read returns by assigning answer_.
        if (!routed_)
            product.route("GET", "/vudadedUza/rest/app/findRecord/*", peers::RouteEffect::Reads,
                          [this](const peers::RecordedRequest&) { return peers::Answer::json(answer_); });
        routed_ = true;
        auto screen = std::make_shared<QVKAppointOrderViewController>();
        screen->setAppoinId(id);
        // An empty root lies under the screen, so that it has something to go back to after a
        // cancellation.
        showInNavigation(std::make_shared<pf::UIViewController>());
        nav->pushViewController(screen, false);
        finish();
        return screen;
    }
    // Matches the text anywhere in the decrypted path, not just at its end, and keeps the order of
    // the product's request list.
    std::vector<peers::RecordedRequest> sent(const std::string& tail) const {
        std::vector<peers::RecordedRequest> out;
        for (const auto& r : product.requests())
            if (r.decryptedPath.find(tail) != std::string::npos) out.push_back(r);
        return out;
    }
    Value answer_;
    bool routed_ = false;

    // Counts just the labels directly in the content view, in subview order. The tests take 0 as
    // the row's caption and 1 as its value; an index past the last gives null.
    static std::shared_ptr<pf::UILabel> label(const std::shared_ptr<pf::UITableViewCell>& cell, std::size_t i) {
        std::vector<std::shared_ptr<pf::UILabel>> labels;
        for (const auto& v : cell->contentView()->subviews())
            if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) labels.push_back(l);
        return i < labels.size() ? labels[i] : nullptr;
    }
    // Null when the cell has no picture grid, which the caller counts as zero pictures.
    static std::shared_ptr<qv::CNImageCollectionView> grid(const std::shared_ptr<pf::UITableViewCell>& cell) {
        for (const auto& v : cell->contentView()->subviews())
            if (auto g = std::dynamic_pointer_cast<qv::CNImageCollectionView>(v)) return g;
        return nullptr;
    }
};

TEST_F(AppointOrderTest, TheRecordFillsTheRows) {
    struct Case {
        const char* what;
        Value overrides;
        // Expected as visit_date(xingqi visit_time). Null or a number counts as empty text, so
        // with all three unusable the brackets and the space remain: "( )".
        const char* date;
        // Red needs the status to be the text "1": both "0" and the number 1 expect another
        // colour.
        bool red;
        std::size_t pictures;
    } cases[] = {
        {"status 1 with two attachments",
         Value::dict({{"fileList", Value::array({Value::dict({{"upload_attachment_url", "/a.png"}}),
                                                 Value::dict({{"upload_attachment_url", "/b.png"}})})}}),
         "2016-05-16(星期一 上午)", true, 2},
        {"another status, no attachments", Value::dict({{"status", "0"}, {"fileList", Value::array()}}),
         "2016-05-16(星期一 上午)", false, 0},
        {"fields absent or not texts",
         Value::dict({{"status", Value(1)},
                      {"visit_date", Value::null()},
                      {"xingqi", Value(3)},
                      {"visit_time", Value::null()},
                      {"fileList", "x"}}),
         "( )", false, 0},
        {"a long description", Value::dict({{"disease_desc", longText()}}), "2016-05-16(星期一 上午)", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open("A7001", record(c.overrides));
        auto request = sent("/app/findRecord/A7001");
        ASSERT_EQ(request.size(), 1u);
        EXPECT_EQ(request[0].method, "GET");
        EXPECT_TRUE(request[0].pathWasEncrypted);
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        ASSERT_EQ(table->numberOfRowsInSection(0), 8);
        EXPECT_EQ(label(table->cellForRowAtIndexPath({0, 2}), 1)->text(), "预约挂号");
        EXPECT_EQ(label(table->cellForRowAtIndexPath({0, 6}), 1)->text(), c.date);
        auto status = table->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(status);
        EXPECT_EQ(label(status, 1)->textColor() == pf::UIColor::redColor(), c.red);
        // "预约条件" never shows.
        EXPECT_EQ(table->rectForRowAtIndexPath({0, 5}).size.height, 0);
        // The table may or may not build a cell for a row of no height; if it does, the caption
        // must be hidden too.
        auto condition = table->cellForRowAtIndexPath({0, 5});
        if (condition) {
            EXPECT_TRUE(label(condition, 0)->isHidden());
        }
        auto description = table->cellForRowAtIndexPath({0, 7});
        ASSERT_TRUE(description);
        // Measured from the text the label really holds, at a width of 220 (320 - 100). The label
        // takes exactly this height and the row 120 more, with or without pictures.
        double measured = QVKAppointOrderViewController::heightForString(label(description, 1)->text(), 12, 320 - 100);
        EXPECT_EQ(table->rectForRowAtIndexPath({0, 7}).size.height, measured + 120);
        EXPECT_EQ(label(description, 1)->frame().size.height, measured);
        auto g = grid(description);
        EXPECT_EQ(g ? g->dataList()->size() : 0u, c.pictures);
        // The request count of 1 above holds per case only because the log is emptied here.
        product.clearRequests();
        nav.reset();
    }
}

TEST_F(AppointOrderTest, CancellingSendsTheTemplateWithTheIdAsJSONText) {
    product.route("POST", "/vudadedUza/rest/app/updateRecord", peers::RouteEffect::Changes,
                  peers::Answer::json(Value::dict({{"success", "true"}, {"msg", "取消成功"}})));
    // An id with a quote, a slash and a backslash keeps to its path segment
    // and its JSON string.
    const std::string id = "A7\"0/1\\";
    // A refused read leaves the screen without a record, while its message still reaches the
    // overlay.
    auto s = openWithAnswer(id, Value::dict({{"success", "false"}, {"msg", "no"}}));
    // Not loaded: the tap decides nothing.
    s->rightButtonAction();
    finish();
    EXPECT_TRUE(sent("updateRecord").empty());
    EXPECT_EQ(pf::ProgressHUD::state().status, "no");
    ASSERT_EQ(sent("findRecord").size(), 1u);
    // The slash inside the id becomes %2F, so it does not split the path; the quote and the
    // backslash appear unchanged once decrypted.
    EXPECT_EQ(sent("findRecord")[0].decryptedPath, "/vudadedUza/rest/app/findRecord/A7\"0%2F1\\");
    nav.reset();

    s = open("A7001");
    s->rightButtonAction();
    finish();
    auto cancel = sent("/app/updateRecord");
    ASSERT_EQ(cancel.size(), 1u);
    // Compared as exact text, so the spaces and the member order count as well as the values.
    // Status "6" is the cancelled state.
    EXPECT_EQ(cancel[0].decryptedBody.value_or(""), R"({ "id":"A7001", "status":"6"})");
    EXPECT_EQ(lastAlert(), "取消订单成功");
    EXPECT_NE(nav->topViewController(), s);
    product.clearRequests();
    nav.reset();

    // The record answered here still has the id A7001, so the body checks below also show that the
    // cancellation sends the id given to the screen, not the record's.
    s = open(id);
    s->rightButtonAction();
    finish();
    cancel = sent("/app/updateRecord");
    ASSERT_EQ(cancel.size(), 1u);
    std::string body = cancel[0].decryptedBody.value_or("");
    // Parsing back proves the escaping whatever form it takes; the next two checks fix the
    // template's text around it. The closing part is 16 characters long.
    EXPECT_EQ(pf::parseJSON(body)["id"].stringValue(), id);
    EXPECT_EQ(body.rfind(R"({ "id":")", 0), 0u);
    EXPECT_EQ(body.substr(body.size() - 16), R"(", "status":"6"})");
}

TEST_F(AppointOrderTest, ACancelledRecordIsNotCancelledAgain) {
    // The record is loaded this time, so it is status "6" that stops the tap before any request.
    auto s = open("A7002", record(Value::dict({{"status", "6"}, {"status_desc", "已取消"}})));
    s->rightButtonAction();
    finish();
    EXPECT_EQ(lastAlert(), "订单已取消,不能重复操作");
    EXPECT_TRUE(sent("updateRecord").empty());
}

// The hospital cancelled and its answer was lost, or the record shown was
// cancelled meanwhile: either way the record shows what the server holds,
// the person is told (not known, or the server's refusal), and nothing is
// cancelled twice.
TEST_F(AppointOrderTest, ACancellationLostOrRefusedShowsTheStatusTheServerHolds) {
    struct Case {
        const char* what;
        // Chooses the fault and the expected alert: said is compared for the lost case alone, so
        // the empty text below expects nothing.
        bool lost;
        const char* said;
    } cases[] = {
        {"the answer lost", true, "网络异常，请稍后查看"},
        {"cancelled already", false, ""},
    };
    const Value cancelled = record(Value::dict({{"status", "6"}, {"status_desc", "已取消"}}));
    Value held;  // the record as the server holds it
    // Changes both sides together: held decides how the next cancellation is answered, answer_
    // what the next read returns.
    auto hold = [&](const Value& r) {
        held = r;
        answer_ = Value::dict({{"success", "true"}, {"data", r}});
    };
    product.route(
        "POST", "/vudadedUza/rest/app/updateRecord", peers::RouteEffect::Changes, [&](const peers::RecordedRequest&) {
            if (held["status"] == "6")
                return peers::Answer::json(Value::dict({{"success", "false"}, {"msg", "订单已取消,不能重复操作"}}));
            // The state changes before the answer is made, so losing that answer still leaves the
            // record cancelled for the next read.
            hold(cancelled);
            return peers::Answer::json(Value::dict({{"success", "true"}, {"msg", "取消成功"}}));
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        product.clearRequests();
        if (c.lost) product.fail("POST", "/vudadedUza/rest/app/updateRecord", peers::Fault::answerLost());
        else product.clearFaults();
        auto s = open("A7001");
        // Undoes the cancellation left by the case before. open() has already put the booked
        // record in answer_, so held alone needs resetting, and hold(cancelled) must come after
        // open() or the screen would load as cancelled.
        held = record();
        // Cancelled elsewhere while this screen showed it as booked.
        if (!c.lost) hold(cancelled);
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("取消预约")));
        finish();
        if (c.lost) {
            EXPECT_EQ(lastAlert(), c.said);
        }
        // One read from opening, and one after the cancellation that brings in the server's
        // status.
        EXPECT_EQ(sent("/app/findRecord/A7001").size(), 2u);
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        EXPECT_EQ(label(table->cellForRowAtIndexPath({0, 0}), 1)->text(), "已取消");
        // Unlike an accepted cancellation, both endings leave the person on the record.
        EXPECT_EQ(nav->topViewController(), s);
        while (pf::Inspector::visibleAlert()) pf::UIEvents::chooseAlertButton("确定");
        finish(3.0);
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("取消预约")));
        finish();
        // Still the first tap's request: the second tap meets the status "6" read meanwhile and
        // sends nothing.
        EXPECT_EQ(sent("/app/updateRecord").size(), 1u);
        while (pf::Inspector::visibleAlert()) pf::UIEvents::chooseAlertButton("确定");
        finish(3.0);
        nav.reset();
    }
}

}  // namespace
