// The delivery addresses: the add form's checks in order, the area picker's
// first area, the save body with its values escaped, the return to a
// reloaded list; the edit form's own area; the list's delete, and choosing
// an address into the order form; nothing sent without a signed-in user.
#include <gtest/gtest.h>

#include <mutex>
#include <utility>

#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/AreaPickerView.h"
#include "shop/QVKAddAddressViewController.h"
#include "shop/QVKAddressFormViewController.h"
#include "shop/QVKAddressListViewController.h"
#include "shop/QVKEditAddressViewController.h"
#include "shop/QVKSubmitOrderViewController.h"
#include "tests/shop/ShopOrderTest.h"

using namespace qvtest;
using pf::Value;

namespace {

// The helpers look at whatever is on the screen at that moment, so a test has to wait for a push
// or an answer before it relies on them.
class AddressTest : public ShopOrderTest {
protected:
    void SetUp() override {
        // The base class goes first, since the routes below are added to the server it provides.
        ShopOrderTest::SetUp();
        server.route("POST", kAddressSave, peers::RouteEffect::Changes,
                     peers::Answer::text(R"({"success":"true","msg":"ok"})"));
        // The id is part of the path, so this one route answers the deletion of any address.
        server.route("POST", "/vudadedUza/rest/consigneeAddress/delete/{id}", peers::RouteEffect::Changes,
                     peers::Answer::text(R"({"success":"true","msg":"删除成功"})"));
    }
    // Returns once two addresses are listed, so callers may use row 1 at once. The server must
    // hold exactly two by then, or the wait fails.
    std::shared_ptr<qv::QVKAddressListViewController> openList() {
        list = std::make_shared<qv::QVKAddressListViewController>();
        push(list);
        until([&] { return listed(2); }, "the addresses");
        return list;
    }
    // Whether the list shows n addresses (one section each).
    static bool listed(std::int64_t n) {
        // Without a visible table this is false and not an error, which lets it be polled while
        // the list is still coming up.
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        return table && table->numberOfSections() == n;
    }
    // The area button, by what it says.
    static bool areaShows(const std::string& title) { return pf::Inspector::buttonWithTitle(title) != nullptr; }
    // Null when no picker is visible; the tests use that to tell open from closed.
    static std::shared_ptr<pf::AreaPickerView> picker() { return pf::visibleViewOfClass<pf::AreaPickerView>(); }
    static std::shared_ptr<pf::UITextField> addressField() {
        return std::dynamic_pointer_cast<pf::UITextField>(pf::Inspector::viewWithText("请输入收货人详细地址"));
    }
    template <class Form>
    std::shared_ptr<Form> topForm() {
        // The push has to be over before the top screen is read, or the screen below could be
        // returned. ASSERT cannot be used in a function that returns a value, so callers assert
        // the result themselves.
        finishAnimations();
        auto form = std::dynamic_pointer_cast<Form>(top());
        EXPECT_TRUE(form);
        return form;
    }
    // Each address is a section with a single row, so the section is the address's index: 1 means
    // the second address. Only direct subviews of the cell's content are searched, and null is
    // returned if none bears the word.
    std::shared_ptr<pf::UIButton> rowButton(int section, const std::string& word) {
        auto cell = table()->cellForRowAtIndexPath({section, 0});
        for (const auto& v : cell->contentView()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v))
                if (showsText(b, word)) return b;
        return nullptr;
    }
    // Kept so that a test can check that it came back to this very list and not to a new one.
    std::shared_ptr<qv::QVKAddressListViewController> list;
};

TEST_F(AddressTest, AddFormChecksInOrderThenSavesTheUntouchedPickersAreaEscaped) {
    openList();
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("+ 添加地址")));
    auto form = topForm<qv::QVKAddAddressViewController>();
    ASSERT_TRUE(form);
    // Created before the save so that the notification it posts is caught.
    AddressNotifications seen;

    // The steps build on each other: what was typed stays in the form, so each new refusal shows
    // that the earlier checks now pass. The order is name, phone, area, street.
    struct Step {
        const char* field;  // the field typed into before saving ("" none)
        const char* text;
        const char* refusal;
    };
    const Step steps[] = {
        {"", "", "姓名不能为空"},
        {"name", "王\"小明\\", "手机号不能为空"},
        {"tel", "1380000000", "手机号填写不正确"},   // ten digits
        {"tel", "23800000000", "手机号填写不正确"},  // not starting with 1
        {"tel", "13800000000", "地区不能为空"},      // the picker never opened
        {"area", "", "请填写详细地址"},
    };
    for (const auto& s : steps) {
        // Made a string so that == compares the text and not two pointers.
        std::string field = s.field;
        if (field == "name") pf::UIEvents::type(pf::textFieldBeside("收货人"), s.text);
        if (field == "tel") {
            // The field still holds the number from the step before. Clearing it makes the typed
            // digits the whole value, 11 of them in the last two tries.
            pf::textFieldBeside("手机号码")->setText("");
            pf::UIEvents::type(pf::textFieldBeside("手机号码"), s.text);
        }
        if (field == "area") {
            // Merely opening the picker chooses its first area. 北京 通州 has no district, so the
            // title ends in the space that would come before one.
            ASSERT_TRUE(pf::UIEvents::tapText("请选择地区"));
            ASSERT_TRUE(picker());
            EXPECT_TRUE(areaShows("北京 通州 "));
            form->touchesBegan(pf::UITouch());  // closes the picker, keeping its area
            EXPECT_FALSE(picker());
            EXPECT_TRUE(areaShows("北京 通州 "));
        }
        form->saveBtnAction();
        EXPECT_EQ(alertMessages().back(), s.refusal) << s.field << " " << s.text;
        pf::UIEvents::chooseAlertButton("确定");
    }
    // The network is settled first, so that a request sent by any of the six refused saves would
    // have been recorded by now.
    settleNetwork();
    EXPECT_TRUE(requestsTo(kAddressSave).empty());

    // The street was the last thing missing, so this save goes through.
    pf::UIEvents::type(addressField(), "运河西大街 1 号");
    form->saveBtnAction();
    until([&] { return alertMessages().back() == "保存成功"; }, "saved");
    auto saves = requestsTo(kAddressSave);
    ASSERT_EQ(saves.size(), 1u);
    // The raw text is compared, including its uneven spaces. The id is empty for a new address,
    // and country is empty because the area has no district. The quote and the backslash in the
    // name are escaped; unescaped, the quote would end the string early.
    EXPECT_EQ(bodyOf(saves[0]), R"({ "id":"", "userId":"10001", "username":"王\"小明\\", "mobilePhone":"13800000000",)"
                                R"("address":"运河西大街 1 号","province":"北京","city":"通州","country":""})");
    // Parsing gives back the name as it was typed, so the escaping is applied exactly once.
    EXPECT_EQ(pf::parseJSON(bodyOf(saves[0]))["username"], "王\"小明\\");
    ASSERT_EQ(seen.seen.size(), 1u);
    EXPECT_EQ(seen.seen[0].first, "resfreshAdressNotification");
    finishAnimations();
    EXPECT_EQ(top(), list);
    // Two requests: the first load and the reload after the save.
    until([&] { return requestsTo(kAddressList).size() == 2; }, "the list reloaded");
}

TEST_F(AddressTest, PickerTurnsSetTheAreaAndEditFormKeepsItsOwnArea) {
    openList();
    // Row 1 is the second address, AD2, the one with a district.
    ASSERT_TRUE(pf::UIEvents::tap(rowButton(1, "编辑")));
    auto form = topForm<qv::QVKEditAddressViewController>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(areaShows("广东 广州 天河区"));
    EXPECT_EQ(pf::textFieldBeside("收货人")->text(), "李芳");
    form->saveBtnAction();
    // The list of alerts may still be empty while this is polled, and back() on an empty list is
    // undefined, so emptiness is tested first.
    until([&] { return !alertMessages().empty() && alertMessages().back() == "保存成功"; }, "saved");
    // Nothing was changed in the form, yet it sends the address's own id and area. An empty id
    // would mean a new address, and the picker's first area would overwrite 广东 with 北京.
    Value body = pf::parseJSON(bodyOf(requestsTo(kAddressSave)[0]));
    EXPECT_EQ(body["id"], "AD2");
    EXPECT_EQ(body["province"], "广东");
    EXPECT_EQ(body["country"], "天河区");

    pf::UIEvents::chooseAlertButton("确定");
    finishAnimations();
    ASSERT_EQ(top(), list);

    // The picker: a new province starts at its first city and district.
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("+ 添加地址")));
    auto add = topForm<qv::QVKAddAddressViewController>();
    ASSERT_TRUE(add);
    ASSERT_TRUE(pf::UIEvents::tapText("请选择地区"));
    auto shown = picker();
    ASSERT_TRUE(shown);
    // The arguments are the row and then the column: column 0 is the province, 1 the city and 2
    // the district.
    ASSERT_TRUE(pf::UIEvents::pickRow(shown->picker(), 3, 0));  // 广东
    EXPECT_TRUE(areaShows("广东 广州 天河区"));
    ASSERT_TRUE(pf::UIEvents::pickRow(shown->picker(), 1, 1));  // 深圳
    ASSERT_TRUE(pf::UIEvents::pickRow(shown->picker(), 2, 2));  // 罗湖区
    EXPECT_TRUE(areaShows("广东 深圳 罗湖区"));
    // City and district stood at rows 1 and 2. They must fall back with the province, or the title
    // would keep parts of 深圳 罗湖区.
    ASSERT_TRUE(pf::UIEvents::pickRow(shown->picker(), 0, 0));  // 北京: no districts
    EXPECT_TRUE(areaShows("北京 通州 "));
    // Beginning to type closes the picker.
    pf::UIEvents::tap(addressField());
    // The picker is not just out of sight but removed from its parent view, which the reference
    // taken earlier still lets us check.
    EXPECT_FALSE(picker());
    EXPECT_FALSE(shown->superview());
}

TEST_F(AddressTest, DeleteActsOnItsRowAndChoosingFillsTheOrderForm) {
    // The order form lies beneath the list here, because choosing an address returns to the screen
    // that opened the list.
    auto form = std::make_shared<qv::QVKSubmitOrderViewController>();
    form->setKind("car");
    form->setDataArray(
        Value::array({Value::dict({{"id", "C1"}, {"medicineId", 42}, {"price", "10"}, {"buyAmount", 1}})}));
    push(form);
    ASSERT_TRUE(pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), {0, 0}));
    finishAnimations();
    // This list was made by the order form, not by openList, so it is taken from the top of the
    // stack.
    list = std::dynamic_pointer_cast<qv::QVKAddressListViewController>(top());
    ASSERT_TRUE(list);
    until([&] { return listed(2); }, "the addresses");

    ASSERT_TRUE(pf::UIEvents::tap(rowButton(1, "删除")));
    // The second list request comes after the delete, so by now the delete itself has been
    // recorded.
    until([&] { return requestsTo(kAddressList).size() == 2; }, "reloaded after the delete");
    auto deletes = requestsTo("/vudadedUza/rest/consigneeAddress/delete/");
    ASSERT_EQ(deletes.size(), 1u);
    // Section 1 holds AD2; AD1's place would mean the button acted on the wrong row.
    EXPECT_EQ(deletes[0].decryptedPath, "/vudadedUza/rest/consigneeAddress/delete/AD2");
    EXPECT_EQ(deletes[0].method, "POST");
    pf::UIEvents::chooseAlertButton("确定");

    // Created only now, so that the count of one below covers the choice alone.
    AddressNotifications seen;
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 0}));
    finishAnimations();
    EXPECT_EQ(top(), form);
    ASSERT_EQ(seen.seen.size(), 1u);
    // An area without a district still passes country, as an empty string.
    EXPECT_EQ(pf::toJSONString(seen.seen[0].second), pf::toJSONString(Value::dict({{"name", "王小明"},
                                                                                   {"province", "北京"},
                                                                                   {"city", "朝阳"},
                                                                                   {"country", ""},
                                                                                   {"address", "建国路 88 号"},
                                                                                   {"mobilePhone", "13800000000"}})));
    auto row = pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath({0, 0});
    EXPECT_TRUE(showsText(row, "王小明"));
    // The two spaces after 朝阳 surround the empty district.
    EXPECT_TRUE(showsText(row, "北京 朝阳  建国路 88 号"));
}

// The server saved or deleted and its answer was lost: the person is told
// that it is not known, back on the list, which shows what the server holds
// (an address added is listed there, so it is not added twice).
TEST_F(AddressTest, AChangeWhoseAnswerIsLostShowsTheServersAddresses) {
    // Each case starts from two addresses: an edit keeps two, an addition makes three and a
    // deletion leaves one.
    struct Case {
        const char* what;
        const char* shown;  // an address text the list shows afterwards ("" none)
        std::int64_t listed;
    } cases[] = {
        {"an edit", "广东 广州 天河区 体育西路 2 号", 2},
        {"an addition", "北京 通州  运河西大街 1 号", 3},
        {"a deletion", "", 1},
    };
    // The addresses as the server holds them.
    auto held = std::make_shared<std::pair<std::mutex, Value>>();
    // This takes the lock itself and must not be called with the lock held, as a std::mutex cannot
    // be locked twice by one thread.
    auto answer = [held] {
        std::lock_guard lock(held->first);
        return peers::Answer::json(Value::dict({{"success", "true"}, {"data", held->second}}));
    };
    server.route("GET", kAddressList, peers::RouteEffect::Reads,
                 [answer](const peers::RecordedRequest&) { return answer(); });
    server.route("POST", kAddressSave, peers::RouteEffect::Changes, [held, answer](const peers::RecordedRequest& r) {
        Value body = pf::parseJSON(bodyOf(r));
        std::lock_guard lock(held->first);
        // An empty id marks an addition, which is stored as AD3; an edit keeps the id it came
        // with.
        Value record = Value::dict({{"id", body["id"].str().empty() ? "AD3" : body["id"].str()},
                                    {"username", body["username"]},
                                    {"mobilePhone", body["mobilePhone"]},
                                    {"province", body["province"]},
                                    {"city", body["city"]},
                                    {"country", body["country"]},
                                    {"address", body["address"]}});
        auto& items = held->second.mutableArray();
        // AD2 is the second of the starting addresses, hence index 1.
        if (body["id"].str() == "AD2") items[1] = record;
        else items.push_back(record);
        return peers::Answer::text(R"({"success":"true","msg":"保存成功"})");
    });
    server.route("POST", "/vudadedUza/rest/consigneeAddress/delete/{id}", peers::RouteEffect::Changes,
                 [held](const peers::RecordedRequest&) {
                     std::lock_guard lock(held->first);
                     // The last address is the one deleted in the case below, row 1 of two. This
                     // holds only because each case starts from the same two.
                     held->second.mutableArray().pop_back();
                     return peers::Answer::text(R"({"success":"true","msg":"删除成功"})");
                 });
    // The handlers still carry out the change; just the reply is dropped. That is why the list
    // read afterwards differs from what the app was told.
    for (const char* route : {kAddressSave.c_str(), "/vudadedUza/rest/consigneeAddress/delete/*"})
        server.fail("POST", route, peers::Fault::answerLost());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner scope frees the lock before the list is opened, since the handler that
            // answers the list needs it.
            std::lock_guard lock(held->first);
            held->second = shopAddresses();
        }
        // Clearing here makes the later counts hold for this case alone.
        server.clearRequests();
        openList();
        std::string what = c.what;
        if (what == "a deletion") {
            ASSERT_TRUE(pf::UIEvents::tap(rowButton(1, "删除")));
        } else {
            if (what == "an edit") {
                ASSERT_TRUE(pf::UIEvents::tap(rowButton(1, "编辑")));
            } else {
                ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("+ 添加地址")));
                finishAnimations();
                pf::UIEvents::type(pf::textFieldBeside("收货人"), "王小明");
                pf::UIEvents::type(pf::textFieldBeside("手机号码"), "13800000000");
                ASSERT_TRUE(pf::UIEvents::tapText("请选择地区"));
                // Closing the picker untouched keeps its first area, 北京 通州, which the expected
                // text for the addition begins with.
                std::dynamic_pointer_cast<qv::QVKAddressFormViewController>(top())->touchesBegan(pf::UITouch());
            }
            finishAnimations();
            auto street = pf::textFieldBeside("详细地址");
            ASSERT_TRUE(street);
            // The edit form already holds a street, so it is emptied before the new one is typed.
            street->setText("");
            pf::UIEvents::type(street, what == "an edit" ? "体育西路 2 号" : "运河西大街 1 号");
            ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("保存")));
        }
        // Read again, and its answer shown (an edit lists as many as before).
        until([&] { return requestsTo(kAddressList).size() == 2; }, "the list read again");
        settleNetwork();
        finishAnimations();
        EXPECT_TRUE(listed(c.listed));
        EXPECT_EQ(top(), list);
        // The message must not claim success or failure, as the app cannot know which it was.
        EXPECT_EQ(alertMessages().back(), "网络异常，请稍后查看");
        if (*c.shown) {
            EXPECT_TRUE(seen(c.shown));
        }
        // Exactly one change was sent over both routes. A silent retry would make it two, and
        // could add the same address twice.
        EXPECT_EQ(requestsTo(kAddressSave).size() + requestsTo("/vudadedUza/rest/consigneeAddress/delete/").size(), 1u);
        while (pf::Inspector::visibleAlert()) pf::UIEvents::chooseAlertButton("确定");
        finishAnimations();
        startAfresh();
    }
}

TEST_F(AddressTest, WithoutAUserNothingIsSentAndTheLoginOpens) {
    pf::NSUserDefaults::standardUserDefaults().removeObjectForKey("user_id");
    // openList is not used, because it waits for two addresses that never arrive without a user.
    list = std::make_shared<qv::QVKAddressListViewController>();
    push(list);
    finishAnimations();
    settleNetwork();
    // The common prefix is checked and not a single route, so any call beneath it would be
    // noticed.
    EXPECT_TRUE(requestsTo("/vudadedUza/rest/consigneeAddress/").empty());
    EXPECT_TRUE(top()->isKindOfClass("QVKLoginCtrl"));
}

}  // namespace
