/*
 * Lists, for each list of the user centre, the row members to be checked and the type each must
 * have, and publishes them as the shapes the screens pass when they read an answer. Each table
 * opens with its single Key member.
 */
#include "account/centre/CentreLists.h"

namespace qv {

namespace {

using Kind = RowField::Kind;

constexpr RowField kFamilyRow[] = {
    {"id", Kind::Key},
    {"name", Kind::Text},
    {"gender_code", Kind::TextOrNumber},
    {"age", Kind::TextOrNumber},
    {"telephone", Kind::TextOrNumber},
    {"birth_date", Kind::Text},
    {"identity_card_value", Kind::Text},
};
constexpr RowField kMessageRow[] = {
    {"id", Kind::Key},       {"code_id", Kind::Text},        {"title", Kind::Text},
    {"content", Kind::Text}, {"status", Kind::TextOrNumber}, {"order_no", Kind::TextOrNumber},
    {"json", Kind::Text},
};
// The key here is doctor_id, not id as in the other tables.
constexpr RowField kFollowedDoctorRow[] = {
    {"doctor_id", Kind::Key},
    {"name", Kind::Text},
    {"title_name", Kind::Text},
    {"desc_sub", Kind::Text},
    {"hos_name", Kind::Text},
    {"good_disease", Kind::Text},
    {"mincost", Kind::TextOrNumber},
    {"star_num", Kind::TextOrNumber},
    {"upload_attachment_url", Kind::Text},
};
constexpr RowField kSavedArticleRow[] = {
    {"id", Kind::Key},
    {"doctor_id", Kind::TextOrNumber},
    {"title", Kind::Text},
    {"add_date", Kind::Text},
};
// The cell draws the three trans_ members; the account screen compares id to notice a page that
// repeats.
constexpr RowField kAccountRecordRow[] = {
    {"id", Kind::Key},
    {"trans_note", Kind::Text},
    {"trans_date", Kind::Text},
    {"trans_amount", Kind::TextOrNumber},
};
constexpr RowField kCouponRow[] = {
    {"id", Kind::Key},
    {"balance", Kind::TextOrNumber},
    {"end_date", Kind::Text},
};

}  // namespace

// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be local to this source.
const RowShape kFamilyRowShape = kFamilyRow;
const RowShape kMessageRowShape = kMessageRow;
const RowShape kFollowedDoctorRowShape = kFollowedDoctorRow;
const RowShape kSavedArticleRowShape = kSavedArticleRow;
const RowShape kAccountRecordRowShape = kAccountRecordRow;
const RowShape kCouponRowShape = kCouponRow;

}  // namespace qv
