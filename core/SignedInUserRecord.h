// The signed-in user record: the user-defaults keys that the two login
// screens write from a successful login answer and that every screen reads
// (qwz_id, user_id, qwz_unifiedUserId, qwz_name, user_name,
// qwz_user_name, qwz_telephone, telephone, genderCode, birthDate,
// identityCardValue, marryValue, user_info), and the keys log-out removes.
// The password (or the SMS code kept in its place) goes to the secure store
// through UserSecrets, never to user defaults. A login and a log-out change
// the record in one user-defaults batch after the secure store's write, so
// a process killed at any moment leaves it wholly the old user's or wholly
// the new one's.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace qv {

class SignedInUserRecord {
public:
    enum class Login { SMSCode, Password };

    // A user is signed in while qwz_id holds a value.
    static bool isSignedIn();

    // The user id every request names: `user_id` as stored (nil when
    // nobody is signed in), and as text, a stored number in decimals and
    // "" when there is none (never "(null)").
    static pf::Value userId();
    static std::string userIdText();

    // Whether a successful login answer's data names a user: a dictionary
    // whose id is a text (not empty) or a number.
    static bool isUsableLoginData(const pf::Value& data);

    // Stores the record from a successful login answer's data. phoneText and
    // secondText are the texts of the login screen's two fields. A member
    // that is null takes its fallback (qwz_name: the phone text;
    // identityCardValue: "") or leaves its key as it was; a missing member
    // removes its key. At password login user_name is the phone text and
    // marryValue maritalCode as it came; at SMS-code login user_name is
    // the answer's name and marryValue "未婚" for a maritalCode of "0".
    // Stores nothing and answers false for data that is not usable, or when
    // the secret could not be kept.
    static bool storeLoginAnswer(const pf::Value& data, const std::string& phoneText, const std::string& secondText,
                                 Login login);

    // Log-out: removes the password from the secure store and the eleven
    // keys qwz_password, qwz_id, qwz_user_name, qwz_name, user_id,
    // user_name, qwz_unifiedUserId, ziXun, telephone, marryValue and
    // identityCardValue from user defaults in one batch, saved at once.
    static void removeSignedInKeys();
};

}  // namespace qv
