// The signed-in user record: the user-defaults keys that the two login
// screens write from a successful login answer and that every screen reads
// (qwz_id, user_id, qwz_unifiedUserId, qwz_name, user_name,
// qwz_user_name, qwz_telephone, telephone, genderCode, birthDate,
// identityCardValue, marryValue, user_info), and the sign-out, which takes
// the record and everything else the user left on the device away.
// The password (or the SMS code kept in its place) goes to the secure store
// through UserSecrets, never to user defaults. A login and a sign-out change
// the record in one user-defaults batch after the secure store's write, so
// a process killed at any moment leaves it wholly the old user's or wholly
// the new one's (or nobody's).
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace qv {

// Posted (no object, no user info) once a sign-out has taken the user's
// record and stored data away. A screen that holds figures or lists of the
// user drops them; the root tabs go back to their roots.
inline constexpr const char* kUserSignedOutNotification = "QVKUserSignedOutNotification";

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
    // Whether an answer asked for `askedFor` (userId() as it was when the
    // request went out) is the signed-in user's: an answer that comes after
    // a sign-out, or after another user signed in, is not shown.
    static bool isCurrentUser(const pf::Value& askedFor) { return askedFor == userId(); }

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

    // Sign-out: removes what the user left on the device, then posts
    // kUserSignedOutNotification. In one user-defaults batch, saved at
    // once: the whole record (every key a login writes, the password's slot
    // and the unsent quick question ziXun), the call-service sub-account
    // named after the user's number (voip_subaccount), the chosen hospital
    // and its address (hostipal, world_web_url), the current patient card
    // and the identity the hospital tab looks cards up with (patient,
    // band_phone, band_id, band_name), the cards found at every hospital
    // (patientCardInfo) and the recent medicine searches (recentArr). Then
    // the password and the sub-account's secrets from the secure store, and
    // the voice recordings in the home folder. What is not the user's stays:
    // the chosen city, the home tiles, the device's token. The payments
    // being confirmed stay the user's, seen by nobody else
    // (PaymentConfirmation).
    static void signOut();
};

}  // namespace qv
