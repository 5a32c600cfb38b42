// The demo world of the consultations after the order, through the screens:
// an order from the forms shows in the records, a reply is answered by the
// doctor at a later poll, a rating marks the order rated, and an order the
// records seed is paid through the order routes like any other.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>

#include "consult/ConsultOrder.h"
#include "consult/records/QVKClinicPicturesViewController.h"
#include "consult/records/QVKEvaluateViewController.h"
#include "consult/records/QVKMyAskRecordCOntrollerViewController.h"
#include "consult/records/QVKMyAskRecordCell.h"
#include "core/AllMethod.h"
#include "core/AllMethodDelegate.h"
#include "core/ServerBase.h"
#include "peers/ConsultRecordsDemo.h"
#include "peers/DoctorWorldDemo.h"
#include "peers/PayNotices.h"
#include "peers/WeChatPayPeer.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "tests/consult/ConsultFormTest.h"
#include "tests/widgets/ChatTestSupport.h"

using pf::Value;
using namespace qvtest;

namespace {

// The answers by tag.
struct Answers : pf::NSObject, qv::AFOperationObjectDelegate {
    // Keyed by the tag given to postData, so one delegate can serve several requests. Indexing a
    // map with a missing tag would create an empty entry, so tests wait on count() before they
    // read an answer.
    std::map<long, Value> byTag;
    void afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag, const Value&) override {
        byTag[tag] = pf::parseJSON(data);
    }
};

// Notes only that an answer came, not whether it was a good one. The test that uses it proves the
// order was made by finding it in the records.
struct Ignore : pf::NSObject, qv::AFOperationObjectDelegate {
    bool answered = false;
    void afOperationAndObject(pf::HTTPRequestOperation&, const std::string&, long, const Value&) override {
        answered = true;
    }
};

// Adds the demo world's records to the form fixture and installs them on its server, so that
// requests change shared state: an order sent, a rating given or a payment notified is seen by the
// next list that is read. Tests therefore act first, wait for the answer, and then open or revisit
// the records.
class RecordsDemoTest : public ConsultFormTest {
protected:
    void SetUp() override {
        ConsultFormTest::SetUp();
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so unreadable demo data shows
        // up as one clear error and not as a row of missing records.
        ASSERT_TRUE(records.load(peers::consultRecordsDataFile(), peers::doctorWorldDataFile(), &error)) << error;
        // With no delay the doctor's answer is ready for the next poll, and the reply test need
        // not wait out a realistic pause.
        records.setCannedReplyDelay(0);
        records.install(server);
    }
    // Pushes the records and returns once their first pages are in. It waits for exactly one
    // appointments request since the test began, so it fits a single call per test, made before
    // anything else asks for appointments.
    std::shared_ptr<qv::QVKMyAskRecordCOntrollerViewController> openRecords() {
        auto screen = std::make_shared<qv::QVKMyAskRecordCOntrollerViewController>();
        push(screen);
        until([&] { return requestsTo(kRest + "app/myApp").size() == 1; }, "the first pages");
        settleNetwork();
        return screen;
    }
    // Built on the base fixture's demo world, which is constructed earlier and destroyed later
    // than this member.
    peers::ConsultRecordsDemo records{demo};
};

TEST_F(RecordsDemoTest, EveryAppointmentRequestCarriesTheDateOfBothItsLists) {
    // The orders tab's appointment rows read "date", the records' "dateStr".
    Value all = demo.appointments("10001");
    // With an empty list the loop below would pass without checking anything.
    ASSERT_GE(all.count(), 2u);
    for (const Value& a : all.arrayValue()) {
        EXPECT_FALSE(a["date"].stringValue().empty()) << a["id"].stringValue();
        EXPECT_EQ(a["date"], a["dateStr"]) << a["id"].stringValue();
    }
}

TEST_F(RecordsDemoTest, AnOrderFromTheFormsShowsUnpaidFirst) {
    // The order is sent but not paid. It must come first in kind 1, ahead of the seeded records,
    // with the question typed here and the doctor's name and price filled in by the server.
    qv::ConsultOrderInput input;
    input.doctorDic = doctorDetail();
    input.option = doctorDetail()["tuwen"];
    input.typeCode = "1";
    input.question = "胸口闷";
    auto delegate = std::make_shared<Ignore>();
    qv::ConsultOrderSender().send(input, delegate);
    // The records must not be opened before the order has been answered, or their first page could
    // be read without it.
    until([&] { return delegate->answered; }, "the order");
    auto screen = openRecords();
    const Value& first = screen->list(1)[0];
    EXPECT_EQ(first["question"], "胸口闷");
    EXPECT_EQ(first["status_desc"], "未缴费");
    EXPECT_EQ(first["name"], "李明华");
    EXPECT_EQ(first["service_cost"], "30");
    // Kinds 2 to 4 get no order from this test; their rows come from the seeded data.
    EXPECT_GT(screen->list(2).count(), 0u);
    EXPECT_GT(screen->list(3).count(), 0u);
    EXPECT_EQ(screen->list(4)[0]["id"], "A7001");
}

TEST_F(RecordsDemoTest, AReplyIsAnsweredAtALaterPoll) {
    auto thread = std::make_shared<qv::QVKClinicPicturesViewController>();
    // Order number and cost are set before the push, because the thread loads its messages when it
    // is shown.
    thread->setOrderNo("Q2016050901");
    thread->setService_cost("20.00");
    push(thread);
    until([&] { return qvtest::chatRows().size() == 6; }, "the seeded thread");
    std::vector<long> types;
    for (const auto& f : qvtest::chatRows()) types.push_back(static_cast<long>(f->message()->type));
    // The seeded messages include three different types, and their order must survive the loading.
    EXPECT_EQ(types, (std::vector<long>{0, 0, 0, 1, 2, 0}));
    // Calls the input bar's delegate method directly, with no bar to pass, as if the text had been
    // typed and sent.
    thread->UUInputFunctionViewSendMessage(nullptr, "好的，谢谢");
    until([&] { return requestsTo(kRest + "orderReply/sendreply").size() == 1; }, "the reply");
    settleNetwork();
    // Moves time on far enough for a further poll, which is what brings the doctor's answer;
    // sending the reply does not return it.
    pf::RunLoop::main().advance(10);
    // Six seeded messages, the one just sent and one answer make eight. The new ones are therefore
    // rows 6 and 7, in that order.
    until([&] { return qvtest::chatRows().size() == 8; }, "the reply and the doctor's answer");
    const auto rows = qvtest::chatRows();
    EXPECT_EQ(rows[6]->message()->strContent, "好的，谢谢");
    EXPECT_EQ(rows[7]->message()->from, 1);
    // A question is left: the bottom button does not ask for another payment.
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("继续缴费"));
}

TEST_F(RecordsDemoTest, ARatingMarksTheOrderRated) {
    auto screen = openRecords();
    // Keeps the record as it was before the rating; the list is read afresh at the end. The check
    // of the order number guards against rating some other row if the seed changes.
    Value replied = screen->list(1)[0];
    ASSERT_EQ(replied["order_no"], "Q2016050901");
    screen->rowAction(replied, qv::QVKMyAskRecordCell::kRate);
    auto rating = std::dynamic_pointer_cast<qv::QVKEvaluateViewController>(top());
    ASSERT_TRUE(rating);
    // The questionnaire has to be in before the stars, the text and a tag are filled in and
    // committed.
    until([&] { return requestsTo(kRest + "orderEvaluate/getOrderEvaluation").size() == 1; }, "the questionnaire");
    settleNetwork();
    pf::visibleViewOfClass<qv::QVKStarView>()->showStar(5);
    pf::UIEvents::type(pf::visibleViewOfClass<pf::UITextView>(), "很耐心");
    pf::UIEvents::tap(pf::visibleViewOfClass<qv::QVKTagView>()->buttons()[1]);
    rating->commitAction();
    // The rating screen leaves by itself after the commit, so its disappearance is the sign that
    // the rating was accepted. Settling afterwards lets the records finish reading their lists
    // again.
    until([&] { return top() == screen; }, "the pop");
    settleNetwork();
    // Read from the list after the return: the same first row now carries the rating.
    EXPECT_EQ(screen->list(1)[0]["evalute_status"], "1");
}

TEST_F(RecordsDemoTest, AnOrderSeededByTheRecordsIsPaidLikeAnyOther) {
    // The records' unpaid question has a pay record, splits and notices
    // like every order of the world, and then shows paid in the records,
    // with the second payment given back.
    auto answers = std::make_shared<Answers>();
    // The tag, 2 here, is the key under which the answer is found; the split requests use 3 and 4
    // so that no answer replaces another.
    qv::AllMethod::postData(Value(), answers, qv::restBase() + "/orderPay/advOrderPay/AO5002/10001", qv::AllMethod::GET,
                            2, Value(), true);
    until([&] { return answers->byTag.count(2) > 0; }, "the pay record");
    EXPECT_EQ(answers->byTag[2]["data"]["service_cost"], "30");
    EXPECT_EQ(answers->byTag[2]["data"]["order_no"], "Q2016051103");
    qv::AllMethod::postData(Value(), answers, qv::restBase() + "/orderPay/addPayList/AO5002/10001/,A/,30.00",
                            qv::AllMethod::POST, 3, Value(), true);
    until([&] { return answers->byTag.count(3) > 0; }, "the split");
    std::string bill = answers->byTag[3]["data"]["userBillId"].stringValue();
    // The bill id is what the payment notice refers to, so going on without one would only fail
    // later and less clearly. The whole answer is printed to show why it is missing.
    ASSERT_FALSE(bill.empty()) << pf::toJSONString(answers->byTag[3]);
    // Offered again before the payment was known: a second bill, paid too.
    qv::AllMethod::postData(Value(), answers, qv::restBase() + "/orderPay/addPayList/AO5002/10001/,A/,30.00",
                            qv::AllMethod::POST, 4, Value(), true);
    until([&] { return answers->byTag.count(4) > 0; }, "the second split");
    std::string again = answers->byTag[4]["data"]["userBillId"].stringValue();
    ASSERT_FALSE(again.empty()) << pf::toJSONString(answers->byTag[4]);

    // The notices come from the payment service and not from the app, so they are posted straight
    // to the server's port with a separate client. Its Post returns only when the answer is there,
    // so no waiting is needed.
    httplib::Client payService("127.0.0.1", server.port());
    // The order counts: the first bill settles the order and the second is the surplus payment
    // that is given back. Each has its own transaction id, and the fee is in hundredths, so 30.00
    // becomes 3000.
    for (const auto& [paid, transaction] : {std::pair{bill, "T1"}, std::pair{again, "T2"}}) {
        Value notice = Value::dict({{"out_trade_no", Value(paid)},
                                    {"total_fee", "3000"},
                                    {"result_code", "SUCCESS"},
                                    {"transaction_id", transaction}});
        // The signature is computed over the other fields, so it is added last; changing a field
        // after this line would make it no longer match.
        notice.setObject(Value(peers::weChatSign(notice, peers::weChatNoticeKey())), "sign");
        auto heard = payService.Post("/tenpay/payNotifyUrl.jsp", peers::weChatXML(notice), "application/xml");
        ASSERT_TRUE(heard);
        // Both notices are acknowledged, including the one for an order already paid.
        EXPECT_EQ(peers::weChatXMLFields(heard->body)["return_code"], "SUCCESS");
    }

    // Paid once; the second payment went back, which its row says too.
    auto screen = openRecords();
    // The loop checks only the row it is looking for; this flag makes the test fail when that row
    // is not there at all.
    bool listed = false;
    for (const Value& row : screen->list(1).arrayValue())
        if (row["id"] == "AO5002") {
            listed = true;
            EXPECT_EQ(row["status"], "1");
            EXPECT_EQ(row["status_desc"], "已缴费");
            // Two payments of 30.00 and one refund of 30.00 leave the order paid exactly once. The
            // count is asserted first because the next line reads the first refund.
            ASSERT_EQ(row["refunds"].count(), 1u);
            EXPECT_EQ(row["refunds"][0]["amount"], "30.00");
        }
    EXPECT_TRUE(listed);
}

}  // namespace
