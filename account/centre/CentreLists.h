// The rows of the user centre's lists as their screens read them
// (core/ListAnswer.h): the family members, the message centre's messages,
// the followed doctors, the saved articles and the account's records. A list whose rows are not of
// its shape is unreadable as a whole and says so in its place.
#pragma once

#include "core/ListAnswer.h"

namespace qv {

// Family members: the answer's `data`.
extern const RowShape kFamilyRowShape;
// The message centre: the answer's data.pageData.
extern const RowShape kMessageRowShape;
// Followed doctors (the doctor row of the doctor search): data.pageData.
extern const RowShape kFollowedDoctorRowShape;
// Saved articles: data.pageData.
extern const RowShape kSavedArticleRowShape;
// The account's Qel币 and points records, and its coupons: data.pageData.
extern const RowShape kAccountRecordRowShape;
extern const RowShape kCouponRowShape;

}  // namespace qv
