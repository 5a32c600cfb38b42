// AllMethod: the application's shared class operations.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace pf {
class SQLiteDatabase;
}

namespace qv {

class AllMethod {
public:
    AllMethod() = delete;

    // ---- Shared utilities (AllMethod+Utilities.cpp, +Dates.cpp, +Database.cpp, +Alerts.cpp) ----
    // The standard alert: title "提示", the message, one button "确定"; a
    // message that is nil, empty or not a text shows "网络异常".
    static void showAltMsg(const pf::Value& message);

    // Validators; none of them raises, whatever the value.
    // A text of exactly 11 characters whose first is the digit 1.
    static bool isValidateMobile(const pf::Value& mobile);
    // A landline "ddd-dddddddd" or "dddd-ddddddd", or 1 and ten more digits.
    static bool validatePhoneNo(std::string_view phone);
    // Every value is accepted (callers rely on it).
    static bool isValidateIDCardNumber(const pf::Value& value);
    // nil, null, or a text of nothing but blanks and line breaks.
    static bool isBlankString(const pf::Value& value);
    // Characters left once every space is removed.
    static bool isValueValid(std::string_view text);
    // The whole text reads as one integer / one floating number; leading
    // blanks and line breaks are allowed, nothing after the number.
    static bool isPureInt(std::string_view text);
    static bool isPureFloat(std::string_view text);

    // Null cleaning of server dictionaries.
    // A copy in which every null is the empty text, in nested dictionaries
    // too; arrays are kept as they are, nulls inside them included.
    static pf::Value getRidOfNullInDic(const pf::Value& dic);
    // The value, or "" when it is missing or null.
    static pf::Value trimNullInDic(const pf::Value& dic, std::string_view key);
    // The value, or "" when the dictionary is nil or the value missing.
    static pf::Value getDictinary(const pf::Value& dic, std::string_view key);

    // The text percent-escaped in UTF-8: everything but letters, digits and
    // "-._~" is escaped.
    static std::string encodeToPercentEscapeString(std::string_view text);
    // Dates and ages (AllMethod+Dates.cpp), in the device's time zone.
    // "刚刚", "%d分钟前", "%d小时前", "昨天", "前天" or "%d天前" for a time
    // "yyyy-MM-dd HH:mm:ss"; "" for a text that is not such a time.
    static std::string getTimeSpace(std::string_view time);
    // "%ld岁" for a birthday "yyyy-MM-dd"; "" for nil, "" or a text that is
    // not a date.
    static std::string ageWithDateOfBirthday(const pf::Value& birthday);
    // The date moved by a signed number of hours; nil for a value that is
    // not a date.
    static pf::Value getPriousDateFromDate(const pf::Value& date, std::int64_t hours);
    // The date of the text's first ten characters read as "yyyy-MM-dd";
    // nil for null, a shorter text or one that does not read.
    static pf::Value convertDateFromString(const pf::Value& text);

    // The system version as a number (8.1 for "8.1.2", from the setting
    // device.systemVersion), and the insets that depend on it.
    static double sysversion();
    static double getHeaderEdge();
    static double getEdge();
    static std::string getFontNameWithBold(bool bold);

    // The folder "data" in the application's Documents folder, made when
    // missing.
    static std::string applicationDocumentsDirectory();
    // The database of that name in the data folder; copied there from the
    // resources on first use and then opened; nil (after the alert "无法打开
    // 数据库") when it cannot be opened.
    static std::shared_ptr<pf::SQLiteDatabase> openDatabaseWithName(const std::string& name);
    // The body part of the symptom database with its terms for a sex:
    // {name, bid, term: [{bid, sid, name, sex}, ...]}, texts throughout.
    static pf::Value getAllTermsWithBid(const std::string& bid, int sex);
    // ---- end of shared utilities ----

    // ---- Hospital payment: order string and signing (AllMethod+Payment.cpp) ----
    //
    // The order string of a hospital payment (a registration fee or an
    // outpatient bill): partner, seller_id, out_trade_no, subject, body,
    // total_fee, notify_url from the arguments as they stand (a nil argument
    // leaves its entry out), then service, payment_type, _input_charset,
    // it_b_pay and show_url (setting alipay.showUrl).
    static std::string getOrderInfoWithPid(const pf::Value& pid, const pf::Value& sid, const pf::Value& orderNo,
                                           const pf::Value& productName, const pf::Value& productDesc,
                                           const pf::Value& notifyUrl, const pf::Value& totalFee);
    // Signs the text's UTF-8 bytes with RSA-SHA1 (PKCS #1 v1.5) under a PKCS#8
    // private key given as Base64 text (line breaks allowed; the key is read
    // in memory only). Answers the signature in Base64, percent-escaped with
    // every character but letters, digits and "-._~" escaped; nullopt when
    // the key cannot be read or the signature cannot be made.
    static std::optional<std::string> doRsa(std::string_view text, std::string_view privateKey);
    // ---- end of hospital payment ----
};

}  // namespace qv
