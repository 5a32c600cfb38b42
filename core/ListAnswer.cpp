#include "core/ListAnswer.h"

#include <algorithm>

#include "core/Look.h"
#include "core/MoneyText.h"

namespace qv {

namespace {

bool fieldReads(const pf::Value& v, const RowField& field) {
    if (v.isNilOrNull()) return !field.required;
    switch (field.kind) {
        case RowField::Kind::Text:
            return v.isString();
        case RowField::Kind::TextOrNumber:
            return v.isString() || v.isInt() || v.isDouble();
        case RowField::Kind::Amount:
            return !v.isBool() && fenFromYuan(v).has_value();
        case RowField::Kind::Rows:
            return readRows(v, field.rows).has_value();
    }
    return false;
}

}  // namespace

std::optional<pf::Value> readRows(const pf::Value& rows, RowShape shape) {
    if (!rows.isArray()) return std::nullopt;
    for (const pf::Value& row : rows.arrayValue()) {
        if (!row.isDict()) return std::nullopt;
        if (!std::all_of(shape.begin(), shape.end(), [&](const RowField& f) { return fieldReads(row[f.key], f); }))
            return std::nullopt;
    }
    return rows;
}

std::optional<pf::Value> readPageRows(const pf::Value& answer, RowShape shape) {
    return readRows(answer["data"]["pageData"], shape);
}

std::shared_ptr<pf::UILabel> listUnreadableNote(const pf::CGRect& frame, pf::TargetAction reload) {
    auto note = std::make_shared<pf::UILabel>(frame);
    note->setText(kListUnreadable);
    note->setNumberOfLines(0);
    note->setTextAlignment(pf::NSTextAlignment::Center);
    note->setFont(pf::UIFont::systemFontOfSize(15));
    note->setTextColor(grey(120));
    note->setBackgroundColor(pf::UIColor::whiteColor());
    note->setUserInteractionEnabled(true);
    note->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(std::move(reload)));
    note->setHidden(true);
    return note;
}

}  // namespace qv
