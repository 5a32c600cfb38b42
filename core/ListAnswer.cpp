/*
 * Checks a decoded server answer against a table of expected fields and hands back its rows only
 * if every row fits. readListAnswer tests the success flag, then readPageRows passes data.pageData
 * to readRows, which asks fieldReads about each field. For nested rows fieldReads calls readRows
 * again, so a misfit in an inner row refuses the whole list. Nothing is converted on the way: the
 * array returned is the one that came in.
 */
#include "core/ListAnswer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Look.h"
#include "core/MoneyText.h"
#include "core/SuccessfulAnswer.h"

namespace qv {

namespace {

bool fieldReads(const pf::Value& v, const RowField& field) {
    // A Key field is refused when empty even if its entry in the shape leaves `required` at the
    // default false.
    if (v.isNilOrNull()) return !field.required && field.kind != RowField::Kind::Key;
    switch (field.kind) {
        case RowField::Kind::Text:
            return v.isString();
        case RowField::Kind::Key:
        case RowField::Kind::TextOrNumber:
            return v.isString() || v.isInt() || v.isDouble();
        case RowField::Kind::Amount:
            return !v.isBool() && fenFromYuan(v).has_value();
        case RowField::Kind::Count:
            return wholeCount(v).has_value();
        case RowField::Kind::Rows:
            return readRows(v, field.rows).has_value();
    }
    return false;
}

}  // namespace

std::optional<std::int64_t> wholeCount(const pf::Value& v) {
    if (v.isInt()) {
        if (v.integerValue() < 0) return std::nullopt;
        return v.integerValue();
    }
    if (v.isDouble()) {
        // NaN fails both comparisons, so the negated range test refuses it; 3.0 gives 3 and 2.5
        // gives nothing.
        double d = v.doubleValue();
        // Below 2^53 every whole double is exact.
        if (!(d >= 0 && d < 9007199254740992.0) || d != std::floor(d)) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (!v.isString()) return std::nullopt;
    const std::string& text = v.str();
    // Fifteen digits stay far below the limit of int64, so the loop needs no overflow test. "007"
    // reads as 7; "+7" and "7.0" are refused.
    if (text.empty() || text.size() > 15) return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::optional<pf::Value> readRows(const pf::Value& rows, RowShape shape) {
    if (!rows.isArray()) return std::nullopt;
    for (const pf::Value& row : rows.arrayValue()) {
        if (!row.isDict()) return std::nullopt;
        if (!std::all_of(shape.begin(), shape.end(), [&](const RowField& f) { return fieldReads(row[f.key], f); }))
            return std::nullopt;
    }
    // An empty array passes the loop untouched and comes back as a list, distinct from nullopt.
    return rows;
}

std::optional<pf::Value> readPageRows(const pf::Value& answer, RowShape shape) {
    return readRows(answer["data"]["pageData"], shape);
}

std::optional<pf::Value> readListAnswer(const pf::Value& answer, RowShape shape) {
    if (!successIsTrueInAnyCase(answer)) return std::nullopt;
    return readPageRows(answer, shape);
}

pf::Value recordKey(const pf::Value& row, RowShape shape) {
    for (const RowField& field : shape)
        if (field.kind == RowField::Kind::Key) return row[field.key];
    return {};
}

std::shared_ptr<pf::UILabel> listUnreadableNote(const pf::CGRect& frame, pf::TargetAction reload) {
    auto note = std::make_shared<pf::UILabel>(frame);
    note->setText(kListUnreadable);
    note->setNumberOfLines(0);
    note->setTextAlignment(pf::NSTextAlignment::Center);
    note->setFont(pf::UIFont::systemFontOfSize(15));
    note->setTextColor(grey(120));
    note->setBackgroundColor(pf::UIColor::whiteColor());
    // In UIKit a label takes no touches by default, and the tap recognizer would never fire.
    note->setUserInteractionEnabled(true);
    note->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(std::move(reload)));
    note->setHidden(true);
    return note;
}

}  // namespace qv
