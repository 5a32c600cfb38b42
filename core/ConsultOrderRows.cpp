/*
 * Describes, field by field, how the rows of two lists are read, as constant tables that the two
 * exported shapes are built from.
 */
#include "core/ConsultOrderRows.h"

namespace qv {

namespace {

using Kind = RowField::Kind;

// The shape of one entry in an order's "refunds"; it stands first because kAdviceRow refers to it.
constexpr RowField kRefund[] = {{"amount", Kind::Amount}};
constexpr RowField kAdviceRow[] = {
    {"id", Kind::Key},
    {"order_no", Kind::TextOrNumber, true},
    {"status", Kind::TextOrNumber, true},
    {"type_code", Kind::TextOrNumber, true},
    {"status_desc", Kind::Text},
    {"name", Kind::Text},
    {"desc_sub", Kind::Text},
    {"title_name", Kind::Text},
    {"hos_name", Kind::Text},
    {"question", Kind::Text},
    {"add_date", Kind::Text},
    {"evalute_status", Kind::Text},
    {"service_cost", Kind::Amount},
    {"refunds", Kind::Rows, false, kRefund},
};
constexpr RowField kAppointRow[] = {
    {"id", Kind::Key},           {"name", Kind::Text},         {"department", Kind::Text},
    {"status_desc", Kind::Text}, {"disease_desc", Kind::Text}, {"date", Kind::Text}};

}  // namespace

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be private to this source.
const RowShape kAdviceRowShape = kAdviceRow;
const RowShape kAppointRowShape = kAppointRow;

}  // namespace qv
