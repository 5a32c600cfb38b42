// How a screen reads the rows of a list out of a server's answer, and how it
// says that it could not.
//
// A list answer that gives no rows (none came, garbage, a refusal, a success
// without them), or one that says it succeeded but whose rows are not what the
// screen reads (no array of rows, a row that is not a dictionary, a row
// without the fields that make it an order, a field of another kind than
// the one read) is unreadable as a whole: the screen neither shows it as
// an empty list (as if there were nothing) nor shows rows made of what
// little it could take from it (a title, a sum and buttons the server never
// gave). It shows the unreadable note in the list's place, and a tap on the
// note reads the list again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

struct RowField {
    enum class Kind {
        Text,          // a text
        TextOrNumber,  // a text or a number (an identity, a status, a count)
        Amount,        // yuan as a decimal text or a number (core/MoneyText.h)
        Count,         // a whole number, not below zero, as a number or a text of digits
        Rows,          // an array of rows of the shape `rows`
        Key,           // the record's key (an id): a text or a number, required
    };
    std::string_view key;
    Kind kind;
    // A required field must be there; any other may be missing or null.
    bool required = false;
    std::span<const RowField> rows = {};
};
using RowShape = std::span<const RowField>;

// A count as the Count kind reads it; nullopt for anything else.
std::optional<std::int64_t> wholeCount(const pf::Value& v);

// Every row of the array, each a dictionary of the shape; nullopt when
// `rows` is no array or any row is not of the shape. An empty array is an
// empty list.
std::optional<pf::Value> readRows(const pf::Value& rows, RowShape shape);
// The rows of the answer's data.pageData, read as above.
std::optional<pf::Value> readPageRows(const pf::Value& answer, RowShape shape);
// A list's answer as a whole: the rows of its data.pageData (readPageRows)
// when its "success" is "true" in any case; nullopt for every other answer,
// which gives no list: none came, it is no JSON (an error page, garbage, an
// empty body), a refusal, a success without its rows. A list that gets
// nullopt with no rows of its own to show (its first read, a new choice,
// which drops the rows of the one before at once) shows the note in their
// place, never an empty list nor another list's rows; read again or for a
// further page, the rows read before may stay under the screen's alert.
std::optional<pf::Value> readListAnswer(const pf::Value& answer, RowShape shape);

// The key of the record a row read by the shape shows (its Key field), nil
// when the shape names none: what the list's source gives the table for
// the row (pf::UITableViewDataSource::tableViewRecordKeyForRowAtIndexPath),
// so the row is known by its record, never by its texts.
pf::Value recordKey(const pf::Value& row, RowShape shape);

inline constexpr const char* kListUnreadable = "列表内容无法读取\n点击重新加载";

// The note an unreadable list shows in its place (hidden at first); a tap
// on it calls `reload`.
std::shared_ptr<pf::UILabel> listUnreadableNote(const pf::CGRect& frame, pf::TargetAction reload);

}  // namespace qv
