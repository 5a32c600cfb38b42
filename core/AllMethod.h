// AllMethod: the application's shared class operations.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"
#include "platform/net/NSURLRequest.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TargetAction.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"

namespace pf {
class CGBitmapContext;
class RefreshHeader;
class SQLiteDatabase;
class UIBarButtonItem;
class UIImage;
class UILabel;
class UINavigationController;
class UIScrollView;
class UIView;
class UIViewController;
}

namespace qv {

class AllMethod {
public:
    AllMethod() = delete;

    // ---- Shared utilities (AllMethod+Utilities.cpp, +Dates.cpp, +Database.cpp, +Alerts.cpp,
    //      +Bars.cpp, +Screens.cpp, +Pixels.cpp) ----
    // The standard alert: title "提示", the message, one button "确定"; a
    // message that is nil, empty or not a text shows "网络异常". While the
    // same alert is on screen, another is not shown.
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

    // The system version as a number (8.1 for "8.1.2"), and the insets that
    // depend on it.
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

    // Views, bar buttons, fonts, the tab bar, mainNav, animations, pixels.
    // A label as wide as the screen, 60 high, system font 18, centred,
    // grey 200, any number of lines.
    static std::shared_ptr<pf::UILabel> getEmptyShowView(const std::string& text);
    // A screen-sized view with a label on top: 100 high, centred, grey 180,
    // font 20.
    static std::shared_ptr<pf::UIView> getTableViewEmptyViewWithString(const std::string& text);
    // A screen-sized view with a button on top, half the screen high,
    // showing the image and sending the action on touch-up inside.
    static std::shared_ptr<pf::UIView> getTableViewEmptyViewWithImage(const std::shared_ptr<pf::UIImage>& image,
                                                                      const std::string& action,
                                                                      const std::shared_ptr<pf::NSObject>& target,
                                                                      pf::UIAction handler = {});
    // Bar button items around a custom button that glows when touched and
    // sends the action (pf::action) on touch-up inside. A picture alone
    // says nothing to a screen reader: the button takes the name it speaks.
    static std::shared_ptr<pf::UIBarButtonItem> getButtonBarItemWithImageName(const std::string& imageName,
                                                                              const std::string& name,
                                                                              pf::TargetAction action);
    static std::shared_ptr<pf::UIBarButtonItem> getButtonBarItemWithTitle(const std::string& title,
                                                                          pf::TargetAction action);
    static std::shared_ptr<pf::UIBarButtonItem> getButtonBarItemWithImageNameAndTitle(const std::string& imageName,
                                                                                      const std::string& title,
                                                                                      pf::TargetAction action);
    static pf::UIFont getFontWithSize(double size, bool bold);
    static pf::UIFont getFontWithSize(double size);
    // Moves the platform tab bar of the screen's platform tab bar
    // controller out of sight or back, in 0.3 s; inside the application's
    // root tabs (not the platform's kind) hides or shows their bar, and the
    // content takes the room; nothing for a screen outside tabs.
    static void hidesTabBar(bool hidden, const std::shared_ptr<pf::UIViewController>& controller);
    // The application delegate's mainNav.
    static std::shared_ptr<pf::UINavigationController> getMainNavCtrl();
    // A pull-to-refresh control in the scroll view that sends the action
    // when it begins refreshing.
    static std::shared_ptr<pf::RefreshHeader> initRefreshControlWithScrollView(
        const std::shared_ptr<pf::UIScrollView>& scrollView, pf::TargetAction action);
    // A horizontal shake of the view's layer under the key "shake".
    static void addShakeAnimationForView(const std::shared_ptr<pf::UIView>& view, double duration);
    // A 1 x 1 picture of the colour.
    static std::shared_ptr<pf::UIImage> createImageWithColor(const pf::UIColor& color);
    // An ARGB premultiplied bitmap of the image's pixel size; nil (with a
    // line in the log) when it cannot be made.
    static std::shared_ptr<pf::CGBitmapContext> createARGBBitmapContextFromImage(const pf::UIImage& image);
    // Writes red, green and blue of the pixel at the point (rounded) into
    // color; writes nothing for a point outside the picture or below the
    // screen's height.
    static void getPixelColorAtLocation(pf::CGPoint point, const std::shared_ptr<pf::UIImage>& image,
                                        std::array<std::int32_t, 3>& color);
    // ---- end of shared utilities ----

    // ---- Text cipher and REST request layer (AllMethod+Request.cpp) --------
    //
    // Calls are made on the main thread and return at once; the answer comes
    // later on the main thread through the delegate's callback forms
    // (AllMethodDelegate.h) with the tag and object passed unchanged. The
    // delegate is held until its answer is delivered. The answer text is
    // plain text (decrypted where the call decrypts and it was ciphertext),
    // the raw answer otherwise, or "fail" when no answer text arrived.

    // The request kinds of postData and its kin: GET, or a POST of the
    // body (any kind other than GET is sent as a POST). A GET of a route
    // that changes something on the server (the product server deletes,
    // follows, cancels and sends texts through GETs) is known to the layer
    // by its route (core/ChangingRoutes.h) and marked by it: nothing sends
    // it again on its own (pf::NSURLRequest::setChangesServer). No caller
    // names it.
    static constexpr long GET = 0;
    static constexpr long POST = 1;
    // The tags that make an upload an MP3 (postSingleFile, postFile) or a
    // QuickTime video (postFile); with any other tag it is a PNG.
    static constexpr long kVoiceUploadTag = 12;
    static constexpr long kVideoUploadTag = 13;

    // The text's ciphertext as upper-case hexadecimal; nullopt on failure.
    static std::optional<std::string> encryContent(std::string_view text);
    // The plain text of hexadecimal ciphertext; nullopt when it is none.
    static std::optional<std::string> dencryContent(std::string_view text);

    // The main call. data: a text (encrypted as it is), a dictionary or array
    // (written as JSON, then encrypted) or anything else for no body.
    // requestType GET sends a GET (headers uuid, version, duvededkey ""
    // with the flag, "1" without; a changing route's mark); any other a POST
    // (postRequestWithURL). With the
    // flag the URL after "vudadedUza/rest/" is replaced by its ciphertext and
    // a GET answer is decrypted; POST answers and failures are decrypted
    // whenever they are ciphertext. Short callback form, then the long one.
    static void postData(const pf::Value& data, const std::shared_ptr<pf::NSObject>& delegate, const std::string& url,
                         long requestType, long tag, const pf::Value& object, bool isEncrypt);
    // A cart line's count, which the screen shows already and a later press
    // replaces: set on the server (a POST of the main call to
    // cart/updateBuyAmount/<medicine> of the line's id and count, its path
    // and body encrypted) one count at a time for each line; a count set
    // while one of its line is out waits, replacing any that waited, and
    // goes when that one is answered, so the server is left with the last.
    // The screen is not held meanwhile (each press counts at once); each
    // answer reaches the delegate as postData's do, the medicine's id the
    // object. The one change sent without the hold: its route is fixed here.
    static void setCartLineCount(const pf::Value& medicineId, const pf::Value& lineId, long count,
                                 const std::shared_ptr<pf::NSObject>& delegate, long tag);
    // The count waiting for the line, if any, is not sent (its screen reads
    // what the server holds instead).
    static void dropWaitingCartLineCount(const pf::Value& medicineId);
    // The main call without object: GET header duvededkey "1" only without
    // the flag; the URL after "vudadedUza/rest/" always encrypted; every
    // answer decrypted where it can be; only the short form is called.
    static void postDataIsEncrypt(const pf::Value& data, const std::shared_ptr<pf::NSObject>& delegate,
                                  const std::string& url, long requestType, long tag, bool isEncrypt);
    // The main call without flag: GET header only duvededkey "4"; the URL
    // after the first "zorvApi/" always encrypted; every answer decrypted
    // where it can be; both forms are called.
    static void postDataAndObject(const pf::Value& data, const std::shared_ptr<pf::NSObject>& delegate,
                                  const std::string& url, long requestType, long tag, const pf::Value& object);
    // The care-plan call: as postDataAndObject with a nil object.
    static void followUpPostData(const pf::Value& data, const std::shared_ptr<pf::NSObject>& delegate,
                                 const std::string& url, long requestType, long tag);

    // A call in plain JSON, neither path nor body nor answer encrypted:
    // requestType GET sends a GET (header Accept "application/json"); any
    // other a POST of the body as it is (Content-Type
    // "application/json;charset=UTF-8"). Time-out 20 s, as every call of
    // the layer; a change is marked as the others are. The answer text as it
    // came, or "fail"; only the short form is called.
    static void sendPlainJSON(const std::optional<std::string>& body, const std::shared_ptr<pf::NSObject>& delegate,
                              const std::string& url, long requestType, long tag);

    // The attachment upload: one multipart part "upload" to
    // restBase()/attachment/upload; kVoiceUploadTag sends an MP3, any other a PNG.
    // object: a text is the business identifier; a dictionary gives it as
    // "businessId" and hands back its "message"; otherwise a fresh
    // ret32bitString() is the identifier and object is handed back. While
    // the body goes out, the progress overlay shows the fraction sent and
    // "42%"; it is dismissed when the answer comes (unless something else
    // shows by then). The answer text is never decrypted. Long form, then
    // the short one.
    static void postSingleFile(const pf::Bytes& data, const std::shared_ptr<pf::NSObject>& delegate, long tag,
                               const pf::Value& object, const std::string& businessType);
    // A multipart upload with parameters to any URL (kVoiceUploadTag MP3,
    // kVideoUploadTag QuickTime video, otherwise PNG); the answer text, never decrypted, goes
    // to the delegate's index form.
    static void postFile(const pf::Bytes& data, const pf::Value& para, const std::shared_ptr<pf::NSObject>& delegate,
                         const std::string& url, long tag, long index);

    // The POST of the main and care-plan calls: time-out 20 s, Content-Type
    // "application/json", duvededkey "4", the body with its Content-Length
    // when there is one.
    static pf::NSURLRequest postRequestWithURL(const std::string& url, const std::optional<std::string>& postBody);
    // 32 capital letters drawn uniformly from the cryptographic random source.
    static std::string ret32bitString();
    // The server address chosen by the user-defaults key "host" (absent or 0
    // local test, 1 and 2 staging, 3 product, 4 local development, else ""),
    // with "/" and the suffix when it is not empty; "all" gives the five
    // addresses joined by ",".
    static std::string getHostUrlWithSuffix(const std::optional<std::string>& suffix);

    // ---- end of the request layer -----------------------------------------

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

private:
    // A value set on the server by a POST of the main call, one at a time
    // for each key, the last last, without holding the screen
    // (setCartLineCount). The layer's own: any other change holds its
    // screen until its outcome is handed over.
    static void setInOrder(const std::string& key, const pf::Value& data, const std::shared_ptr<pf::NSObject>& delegate,
                           const std::string& url, long tag, const pf::Value& object, bool isEncrypt);
    static void dropWaitingValue(const std::string& key);
};

}  // namespace qv
