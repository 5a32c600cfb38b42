// The signed-in user record: the user-defaults keys that the two login
// screens write from a successful login answer and that every screen reads
// directly (qwz_id, user_id, qwz_unifiedUserId, qwz_name, user_name,
// qwz_user_name, qwz_telephone, telephone, genderCode, birthDate,
// identityCardValue, marryValue, user_info), and the keys log-out removes.
// The password (or the SMS code kept in its place) goes to the secure store
// through UserSecrets, never to user defaults.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace qv {

class SignedInUserRecord {
public:
    enum class Login { SMSCode, Password };

    // A user is signed in while qwz_id holds a value.
    static bool isSignedIn();

    // Stores the record from a successful login answer's data. phoneText and
    // secondText are the texts of the login screen's two fields. A member
    // that is null takes its fallback (qwz_name: the phone text;
    // identityCardValue: "") or leaves its key as it was; a missing member
    // removes its key. At password login user_name is the phone text and
    // marryValue maritalCode as it came; at SMS-code login user_name is
    // the answer's name and marryValue "未婚" for a maritalCode of "0".
    static void storeLoginAnswer(const pf::Value& data, const std::string& phoneText, const std::string& secondText,
                                 Login login);

    // Log-out: removes the password from the secure store and the eleven
    // keys qwz_password, qwz_id, qwz_user_name, qwz_name, user_id,
    // user_name, qwz_unifiedUserId, ziXun, telephone, marryValue and
    // identityCardValue from user defaults, in that order, and saves them.
    static void removeSignedInKeys();
};

}  // namespace qv
