// The family-member notifications of the whole application, posted by the
// family list and its forms (account/centre), observed by the forms that
// pick a patient (consultation, appointment):
//   resfreshDetail_Noti     a member was chosen; user info {name, gender_code,
//                           age, telephone, id} of the record, unchanged
//   appoint_Noti            right after it; user info {name, id}
//   resfreshDelete_Noti     a member was deleted, or may have been (its
//                           answer lost); no user info
//   resfreshNotification    a family form saved a member; no user info
//   resfreshNotificationEdit right after it; the family list reloads
#pragma once

namespace qv {

inline constexpr const char* kResfreshDetailNoti = "resfreshDetail_Noti";
inline constexpr const char* kAppointNoti = "appoint_Noti";
inline constexpr const char* kResfreshDeleteNoti = "resfreshDelete_Noti";
inline constexpr const char* kResfreshNotification = "resfreshNotification";
inline constexpr const char* kResfreshNotificationEdit = "resfreshNotificationEdit";

}  // namespace qv
