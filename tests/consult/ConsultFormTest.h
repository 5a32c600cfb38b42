// Fixture of the consultation forms: the screen-test base (the product
// server's stand-in, user "10001" signed in, a navigation controller) with
// the consultation classes, the signed-in user's own keys (name, birth date,
// gender, telephones), a family list of the user's own entry and two
// members, the demo's uploads, deletions and orders on the server, and
// placeholders for the order screen and the user centre's new member form.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "account/centre/QVKEditQuickAskViewController.h"
#include "consult/ConsultClasses.h"
#include "consult/QVKPhoneNumberController.h"
#include "consult/QVKPictureAdviceViewController.h"
#include "peers/ConsultDemo.h"
#include "platform/foundation/JSON.h"
#include "platform/media/UIImagePickerController.h"
#include "platform/ui/PlaceholderViewController.h"
#include "platform/ui/ViewFinders.h"
#include "tests/support/ServerScreenTest.h"
#include "tests/widgets/ChatTestSupport.h"
#include "widgets/CNImageCollectionItem.h"

namespace qvtest {

inline pf::Value familyMembers() {
    return pf::Value::array({
        pf::Value::dict({{"id", "10001"},
                         {"name", "张伟"},
                         {"gender_code", "1"},
                         {"age", 36},
                         {"telephone", "13700000000"},
                         {"birth_date", "1990-05-01"}}),
        pf::Value::dict({{"id", "21"},
                         {"name", "李芳"},
                         {"gender_code", "2"},
                         {"age", 33},
                         {"telephone", "13900000001"},
                         {"birth_date", "1993-03-08"}}),
        pf::Value::dict({{"id", "22"},
                         {"name", "乐乐"},
                         {"gender_code", pf::Value::null()},
                         {"age", pf::Value::null()},
                         {"telephone", pf::Value::null()},
                         {"birth_date", "2020-06-01"}}),
    });
}

// A doctor detail record with every option.
inline pf::Value doctorDetail() {
    auto option = [](pf::Value id, const char* cost, const char* limit, const char* sale, const char* share) {
        return pf::Value::dict({{"id", id},
                                {"service_cost", cost},
                                {"service_limit_value", limit},
                                {"service_desc", "说明"},
                                {"isSale", sale},
                                {"shareAmount", share}});
    };
    return pf::Value::dict(
        {{"doctor", pf::Value::dict({{"doctor_id", "D001"}, {"name", "李明华"}, {"title_name", "主任医师"}})},
         {"tuwen", option("SD0011", "30", "3", "0", "0")},
         {"yizhen", option("Y001", "0", "1", "0", "0")},
         {"phonezx", pf::Value::array({option(120, "50", "10", "0", "0"), option(121, "70", "20", "0", "0")})},
         {"videozx",
          pf::Value::array({option("SD00130", "80", "15", "1", "60"), option("SD00131", "130", "30", "0", "0"),
                            option("SD00132", "50", "45", "1", "0")})}});
}

class ConsultFormTest : public ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        for (const char* name : {"QVKLoginCtrl", "QVKAdviceOrderViewController", "QVKAddContactPerViewController"})
            pf::PlaceholderViewController::registerPlaceholder(name);
        qv::registerConsultClasses();
        // The forms open the user centre's family chooser by name; these
        // tests walk through it.
        pf::ClassRegistry::add<qv::QVKEditQuickAskViewController>();
        auto& d = pf::NSUserDefaults::standardUserDefaults();
        d.setObject(pf::Value("张伟"), "user_name");
        d.setObject(pf::Value("1990-05-01"), "birthDate");
        d.setObject(pf::Value("1"), "genderCode");
        d.setObject(pf::Value("13700000000"), "telephone");
        d.setObject(pf::Value("13700000009"), "qwz_telephone");
        demo.install(server);
        server.route("GET", kRest + "user/accountInfo/{id}", peers::RouteEffect::Reads,
                     ok(pf::Value::dict({{"lb", pf::Value::dict()}})));
        server.route("GET", kRest + "userFamily/familyList/{id}", peers::RouteEffect::Reads, ok(familyMembers()));
    }
    // The decrypted bodies of the order requests so far.
    std::vector<pf::Value> orderBodies() const {
        std::vector<pf::Value> out;
        for (const auto& r : requestsTo(kRest + "order/saveOrder")) out.push_back(jsonBodyOf(r));
        return out;
    }
    // Picks the family list's entry at the position through the row that
    // opens the chooser.
    void chooseMember(const std::shared_ptr<pf::UITableView>& table, const pf::NSIndexPath& row, std::size_t entry) {
        ASSERT_TRUE(pf::UIEvents::selectRow(table, row));
        auto chooser = top();
        ASSERT_TRUE(chooser && chooser->isKindOfClass("QVKEditQuickAskViewController"));
        finishAnimations();
        until([&] { return requestsTo(kRest + "userFamily/").size() > 0; }, "the family list");
        settleNetwork();
        auto list = std::dynamic_pointer_cast<pf::UIViewController>(chooser);
        auto tableOf = [](const std::shared_ptr<pf::UIViewController>& vc) {
            for (const auto& v : vc->view()->subviews())
                if (auto t = std::dynamic_pointer_cast<pf::UITableView>(v)) return t;
            return std::shared_ptr<pf::UITableView>();
        };
        ASSERT_TRUE(
            pf::UIEvents::selectRow(tableOf(list), pf::NSIndexPath::indexPathForRow(0, static_cast<long>(entry))));
        finishAnimations();
    }
    // Saves the number typed digit by digit on the call-back number screen
    // the row opens.
    void saveCallBackNumber(const std::shared_ptr<pf::UITableView>& table, const pf::NSIndexPath& row,
                            const std::string& digits) {
        table->scrollToRowAtIndexPath(row, pf::UITableViewScrollPosition::Middle, false);
        pf::UIEvents::settle();
        ASSERT_TRUE(pf::UIEvents::selectRow(table, row));
        finishAnimations();
        auto numberScreen = std::dynamic_pointer_cast<qv::QVKPhoneNumberController>(top());
        ASSERT_TRUE(numberScreen);
        auto field = pf::visibleViewOfClass<pf::UITextField>();
        ASSERT_TRUE(field);
        for (char d : digits) ASSERT_TRUE(pf::UIEvents::type(field, std::string(1, d)));
        numberScreen->saveNumber();
        finishAnimations();
    }
    // Chooses "相册" on the picture sheet that is showing and picks a picture.
    void pickFromLibrary(const std::shared_ptr<pf::UIViewController>& screen, std::uint8_t red = 200) {
        ASSERT_TRUE(pf::UIEvents::chooseAlertButton("相册"));
        auto picker = std::dynamic_pointer_cast<pf::UIImagePickerController>(screen->presentedViewController());
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->pickImage(pictureOfSize(40, 30, red)));
        finishAnimations();
    }

    // The question's text view.
    static std::shared_ptr<pf::UITextView> questionView() { return pf::visibleViewOfClass<pf::UITextView>(); }
    // The thumbnails of the attachment grid, in their order.
    static std::vector<std::shared_ptr<qv::CNImageCollectionItem>> thumbnails() {
        auto items = pf::Inspector::visibleViewsOfClass<qv::CNImageCollectionItem>();
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
            const auto pa = a->frame().origin, pb = b->frame().origin;
            return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
        });
        return items;
    }
    // The delete badge on a thumbnail.
    static std::shared_ptr<pf::UIButton> deleteBadge(const std::shared_ptr<qv::CNImageCollectionItem>& item) {
        for (const auto& v : item->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v)) return b;
        return nullptr;
    }

    peers::ConsultDemo demo;
};

// The picture-and-text and video forms: opening one, typing, submitting,
// adding a picture.
class AdviceFormTest : public ConsultFormTest {
protected:
    void openForm(const char* className, const pf::Value& detail, const std::string& typeCode = "") {
        screen = std::dynamic_pointer_cast<qv::QVKPictureAdviceViewController>(pf::ClassRegistry::create(className));
        ASSERT_TRUE(screen);
        screen->setValueForKey(detail, "doctorDic");
        if (!typeCode.empty()) screen->setValueForKey(pf::Value(typeCode), "typeCode");
        push(screen);
        settleRequests(1);
    }
    void ask(const std::string& question) {
        pf::UIEvents::type(questionView(), question);
        screen->view()->endEditing(true);
    }
    // Scrolls the last row, which holds "提交订单", into sight and taps it.
    bool tapSubmit() {
        auto form = table();
        std::int64_t last = form->numberOfSections() - 1;
        form->scrollToRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, last), pf::UITableViewScrollPosition::Bottom,
                                     false);
        pf::UIEvents::settle();
        return pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交订单"));
    }
    pf::Value submitted() {
        std::size_t before = orderBodies().size();
        EXPECT_TRUE(tapSubmit());
        until([&] { return orderBodies().size() > before; }, "the order");
        settleNetwork();
        return orderBodies().back();
    }
    void addPicture(std::uint8_t red = 200) {
        std::size_t sent = requestsTo(kRest + "attachment/upload").size();
        ASSERT_TRUE(pf::UIEvents::tap(pf::viewWithPicture("image_icon_unselect")));
        pickFromLibrary(screen, red);
        // The upload goes out once the picker is gone; then its answer.
        ASSERT_TRUE(qvtest::waitFor(
            [&] {
                pf::UIEvents::settle();
                finishAnimations(0.4);
                return requestsTo(kRest + "attachment/upload").size() > sent;
            },
            30))
            << "the upload of picture " << int(red);
        settleNetwork();
        pf::UIEvents::settle();
    }
    std::shared_ptr<qv::QVKPictureAdviceViewController> screen;
};

}  // namespace qvtest
