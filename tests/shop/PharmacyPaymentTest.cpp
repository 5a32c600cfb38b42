// The pharmacy partner's pay request as the gateway receives it: the signer,
// the amount's exact six decimals, the parameters' escaped query on a fixed
// clock and key, the calendar year of payEndTime, and the gateway's checks.
#include <gtest/gtest.h>

#include "peers/PharmacyPayPeer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"
#include "shop/PharmacyPayment.h"
#include "shop/QVKHaoyaoSignUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using pf::Value;
using qv::QVKHaoyaoSignUtil;

// Both dictionaries hold the same four pairs, inserted in different orders, so equal signs show
// that the join sorts the names itself.
TEST(HaoyaoSignUtil, SignsThePlainSortedJoinWhateverTheInsertionOrder) {
    Value a = Value::dict({{"b", "2"}, {"a", "x y"}, {"B", "中"}, {"empty", ""}});
    Value b = Value::dict({{"empty", ""}, {"B", "中"}, {"a", "x y"}, {"b", "2"}});
    // Upper case sorts before lower case; empty values take part.
    EXPECT_EQ(QVKHaoyaoSignUtil::createLinkStringNoEndecode(a), "B=中&a=x y&b=2&empty=");
    // The key follows the last pair directly, with no "&" or name of its own: "empty=" and "k"
    // become "empty=k".
    EXPECT_EQ(QVKHaoyaoSignUtil::generateSignWithSecureKey("k", a), pf::md5Hex("B=中&a=x y&b=2&empty=k"));
    EXPECT_EQ(QVKHaoyaoSignUtil::generateSignWithSecureKey("k", a),
              QVKHaoyaoSignUtil::generateSignWithSecureKey("k", b));
    // Taken before the value is changed below; the key's case, a value and a name must each alter
    // the sign.
    std::string sign = QVKHaoyaoSignUtil::generateSignWithSecureKey("k", a);
    EXPECT_NE(sign, QVKHaoyaoSignUtil::generateSignWithSecureKey("K", a));
    Value changed = a;
    changed.setObject(Value("3"), "b");
    EXPECT_NE(sign, QVKHaoyaoSignUtil::generateSignWithSecureKey("k", changed));
    // Only the name differs, "c" for "b" with the same "2", so signing the values alone would fail
    // here.
    Value renamed = Value::dict({{"c", "2"}, {"a", "x y"}, {"B", "中"}, {"empty", ""}});
    EXPECT_NE(sign, QVKHaoyaoSignUtil::generateSignWithSecureKey("k", renamed));
    EXPECT_EQ(QVKHaoyaoSignUtil::createLinkString(Value::dict()), "");
    // A written-out digest checks md5 without leaning on pf::md5Hex, which gives the expected sign
    // above.
    EXPECT_EQ(QVKHaoyaoSignUtil::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(HaoyaoSignUtil, EscapesValuesButKeepsLettersDigitsAndFiveMarks) {
    // The five marks are - . _ ~ and *. A space becomes %20, not "+", and 中 is escaped as its
    // three UTF-8 bytes in upper-case hex.
    EXPECT_EQ(QVKHaoyaoSignUtil::createLinkString(Value::dict({{"v", "aZ09-._~* :/中!'();@&+=$,?%#[]"}})),
              "v=aZ09-._~*%20%3A%2F%E4%B8%AD%21%27%28%29%3B%40%26%2B%3D%24%2C%3F%25%23%5B%5D");
}

TEST(HaoyaoSignUtil, UnusedHelpersJoinValuesAndLists) {
    Value p =
        Value::dict({{"a", "1"}, {"list", Value::array({"x", Value(2)})}, {"none", Value::array()}, {"sign", "s"}});
    // Values come in the order the names are asked for, not sorted, and a missing name adds
    // "(null)": "L", "1", "(null)".
    EXPECT_EQ(QVKHaoyaoSignUtil::getParamArr({"list", "a", "missing"}, Value::dict({{"a", "1"}, {"list", "L"}})),
              "L1(null)");
    EXPECT_EQ(QVKHaoyaoSignUtil::getParamArr({}, p), "");
    // Arrays are joined without a separator, so "x" and 2 give "x2" and an empty array gives empty
    // text; "sign" is left out.
    Value converted = QVKHaoyaoSignUtil::convertRequestParamDic(p);
    EXPECT_EQ(converted, Value::dict({{"a", "1"}, {"list", "x2"}, {"none", ""}}));
    EXPECT_EQ(QVKHaoyaoSignUtil::convertRequestParamDic(Value()), Value::dict());
}

// Text and numbers must give the same digits. Single precision would turn 123456.78 into
// 123456.781250. A nil amount gives empty text, not zero.
TEST(PharmacyPayment, AmountsHaveSixDecimalsOfTheExactDecimal) {
    struct Case {
        Value in;
        const char* out;
    } cases[] = {{Value("35.5"), "35.500000"},          {Value(123456.78), "123456.780000"},
                 {Value("123456.78"), "123456.780000"}, {Value(19.9), "19.900000"},
                 {Value("19.9"), "19.900000"},          {Value(46), "46.000000"},
                 {Value("0.05"), "0.050000"},           {Value(), ""}};
    for (const auto& c : cases) EXPECT_EQ(qv::pharmacyPayAmount(c.in), c.out) << c.in.description();
}

class PharmacyRequestTest : public qvtest::AppTest {
protected:
    // The zone is fixed because payEndTime is written in local time. The token holds characters
    // the query must escape (":", "/", a space) and "*", which it must keep.
    void SetUp() override {
        AppTest::SetUp();
        pf::Settings::shared().set("device.timeZone", Value("Asia/Shanghai"));
        pf::Settings::shared().set("server.product", Value("http://127.0.0.1:8701"));
        pf::Settings::shared().set("pharmacyPay.token", Value("tok_EN12:ab/c d*"));
        pf::Settings::shared().set("pharmacyPay.secureKey", Value("key_28"));
    }
};

TEST_F(PharmacyRequestTest, TheQueryOnAFixedClockAndKey) {
    pf::useVirtualClock(1453860000.0);  // 2016-01-27 10:00:00 in UTC+8
    Value p = qv::pharmacyPayParameters("M2016 01", Value("35.5"), "阿莫西林胶囊", "2");
    // The text to be signed is unescaped, sorted by name and without "sign" itself. payEndTime is
    // 24 hours after the fixed clock.
    std::string plain =
        "amount=35.500000&channelKey=alipay&channelName=支付宝&notifyUrl=http://127.0.0.1:8701/vudadedUza/ehaoyaopay/"
        "pay_notify.jsp&orderDesc=好药师支付中心测试&orderSn=M2016 01&orderSource=qvkora&payEndTime=2016-01-28 "
        "10:00:00&payModel=2&payType=1&productName=阿莫西林胶囊&quantity=2&returnUrl=http://127.0.0.1:8701/"
        "vudadedUza/ehaoyaopay/pay_return.jsp&token=tok_EN12:ab/c d*&uuid=qelvity";
    // Signed before escaping: the order number goes in as "M2016 01", though the URL carries
    // "M2016%2001".
    std::string sign = pf::md5Hex(plain + "key_28");
    EXPECT_EQ(p["sign"].stringValue(), sign);
    // In the URL "sign" takes its sorted place, between returnUrl and token, and is not appended
    // at the end.
    EXPECT_EQ(qv::pharmacyPayURL(p),
              pf::Settings::shared().string("pharmacyPay.base") +
                  "/external/pay?amount=35.500000&channelKey=alipay&channelName=%E6%94%AF%E4%BB%98%E5%AE%9D"
                  "&notifyUrl=http%3A%2F%2F127.0.0.1%3A8701%2FvudadedUza%2Fehaoyaopay%2Fpay_notify.jsp"
                  "&orderDesc=%E5%A5%BD%E8%8D%AF%E5%B8%88%E6%94%AF%E4%BB%98%E4%B8%AD%E5%BF%83%E6%B5%8B%E8%AF%95"
                  "&orderSn=M2016%2001&orderSource=qvkora&payEndTime=2016-01-28%2010%3A00%3A00&payModel=2&payType=1"
                  "&productName=%E9%98%BF%E8%8E%AB%E8%A5%BF%E6%9E%97%E8%83%B6%E5%9B%8A&quantity=2"
                  "&returnUrl=http%3A%2F%2F127.0.0.1%3A8701%2FvudadedUza%2Fehaoyaopay%2Fpay_return.jsp&sign=" +
                  sign + "&token=tok_EN12%3Aab%2Fc%20d*&uuid=qelvity");
}

TEST_F(PharmacyRequestTest, PayEndTimeWritesTheCalendarYearAtTheYearsEnd) {
    // The week of 29 December 2025 belongs to 2026, so a week-based year in the date pattern would
    // write 2026-12-30 here.
    pf::useVirtualClock(1766973600.0);  // 2025-12-29 10:00:00 in UTC+8, in the week of 2026
    EXPECT_EQ(qv::pharmacyPayParameters("M1", Value(1), "x", "1")["payEndTime"].stringValue(), "2025-12-30 10:00:00");
    // Here the added day does cross into the new year, so the year must change with it.
    pf::useVirtualClock(1767150000.0);  // 2025-12-31 11:00:00 in UTC+8
    EXPECT_EQ(qv::pharmacyPayParameters("M1", Value(1), "x", "1")["payEndTime"].stringValue(), "2026-01-01 11:00:00");
}

}  // namespace
