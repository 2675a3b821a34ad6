// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/statistics_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLatin1StringView>

#include <array>
#include <cmath>
#include <limits>
#include <set>

namespace tidora::stores {

namespace {

// Length limit for LAT_NAME, counted as QString::size counts (UTF-16 code units) and enforced by
// rowFromJson.
constexpr qsizetype kMaxLatNameLength = 240;

// NotNegative rejects values below 0; Any accepts every finite number. rowFromJson rejects NaN and
// infinity for both.
enum class Limit { Any, NotNegative };

// Each entry ties a JSON member name to the ExpDataRow member it fills, so reading and writing
// walk the same lists under the same names.
struct Int32Field {
    const char* name;
    int32_t ExpDataRow::*member;
    // A required field must be present; a missing optional one keeps the ExpDataRow default.
    bool required;
};
// No required flag: both 64-bit fields are optional and, when present, must be 0 or more.
struct Int64Field {
    const char* name;
    int64_t ExpDataRow::*member;
};
struct DoubleField {
    const char* name;
    double ExpDataRow::*member;
    Limit limit;
    bool required;
};

// The order here is the order of the members in each written object; ID is the only required
// integer.
constexpr std::array kInt32Fields{
    Int32Field{"ID", &ExpDataRow::ID, true},
    Int32Field{"CAT_ID", &ExpDataRow::CAT_ID, false},
    Int32Field{"TYPE", &ExpDataRow::TYPE, false},
    Int32Field{"DELTA_DAYS", &ExpDataRow::DELTA_DAYS, false},
    Int32Field{"SIGN", &ExpDataRow::SIGN, false},
};
constexpr std::array kInt64Fields{
    Int64Field{"RES_COUNT", &ExpDataRow::RES_COUNT},
    Int64Field{"ALL_COUNT", &ExpDataRow::ALL_COUNT},
};
// RES_SIZE and the three weights must be 0 or more; the date and score fields may be negative.
constexpr std::array kDoubleFields{
    DoubleField{"RES_SIZE", &ExpDataRow::RES_SIZE, Limit::NotNegative, false},
    DoubleField{"K_COUNT", &ExpDataRow::K_COUNT, Limit::NotNegative, true},
    DoubleField{"K_SIZE", &ExpDataRow::K_SIZE, Limit::NotNegative, true},
    DoubleField{"K_P", &ExpDataRow::K_P, Limit::NotNegative, true},
    DoubleField{"K_DATE", &ExpDataRow::K_DATE, Limit::Any, false},
    DoubleField{"S_DATE", &ExpDataRow::S_DATE, Limit::Any, false},
    DoubleField{"S_COUNT", &ExpDataRow::S_COUNT, Limit::Any, false},
    DoubleField{"S_SIZE", &ExpDataRow::S_SIZE, Limit::Any, false},
    DoubleField{"S_ALL", &ExpDataRow::S_ALL, Limit::Any, false},
};

// Example: fieldError(3, "K_P", "is not a number") gives "row 3: K_P is not a number"; the index
// counts rows from 0.
QString fieldError(int index, const char* name, const char* problem) {
    return QStringLiteral("row %1: %2 %3")
        .arg(index)
        .arg(QLatin1StringView(name), QLatin1StringView(problem));
}

// A JSON number that is a whole number within [low, high].
std::optional<int64_t> wholeNumber(const QJsonValue& value, double low, double high) {
    // Strings, booleans, null and a missing value all fail here, so an absent required field is
    // reported as a wrong type.
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double d = value.toDouble();
    // Example: 3.0 passes, 3.5 fails the trunc check, and 3e10 is outside the 32-bit range; the
    // int32 limits are exact as doubles, so the range test has no rounding.
    if (!std::isfinite(d) || d != std::trunc(d) || d < low || d > high) {
        return std::nullopt;
    }
    // After these checks, the integer value equals the checked double.
    return value.toInteger();
}

std::optional<ExpDataRow> rowFromJson(const QJsonObject& object, int index, QString& error) {
    ExpDataRow row;
    for (const Int32Field& f : kInt32Fields) {
        const QJsonValue v = object.value(QLatin1StringView(f.name));
        // A required field that is missing goes on to wholeNumber, which rejects it with the
        // message below.
        if (v.isUndefined() && !f.required) {
            continue;
        }
        const auto n = wholeNumber(v, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max());
        if (!n) {
            error = fieldError(index, f.name, "is not a 32-bit whole number");
            return std::nullopt;
        }
        // The cast cannot overflow, since wholeNumber has checked the int32 limits.
        row.*f.member = static_cast<int32_t>(*n);
    }
    for (const Int64Field& f : kInt64Fields) {
        const QJsonValue v = object.value(QLatin1StringView(f.name));
        if (v.isUndefined()) {
            continue;
        }
        // Beyond 2^53 a JSON number is no longer exact.
        const auto n = wholeNumber(v, 0, 9007199254740992.0);
        if (!n) {
            error = fieldError(index, f.name, "is not a whole number of 0 or more");
            return std::nullopt;
        }
        row.*f.member = *n;
    }
    for (const DoubleField& f : kDoubleFields) {
        const QJsonValue v = object.value(QLatin1StringView(f.name));
        if (v.isUndefined() && !f.required) {
            continue;
        }
        // Any value that is not a number becomes NaN, so one finiteness check covers both a wrong
        // type and a missing required field.
        const double d = v.isDouble() ? v.toDouble() : std::nan("");
        if (!std::isfinite(d) || (f.limit == Limit::NotNegative && d < 0)) {
            error = fieldError(
                index, f.name,
                f.limit == Limit::NotNegative ? "is not a number of 0 or more" : "is not a number");
            return std::nullopt;
        }
        row.*f.member = d;
    }
    // Both texts are optional; anything but a string, null included, is rejected.
    for (const auto& [name, member] : {std::pair{"LAT_NAME", &ExpDataRow::LAT_NAME},
                                       std::pair{"CAPTION", &ExpDataRow::CAPTION}}) {
        const QJsonValue v = object.value(QLatin1StringView(name));
        if (v.isUndefined()) {
            continue;
        }
        if (!v.isString()) {
            error = fieldError(index, name, "is not a text");
            return std::nullopt;
        }
        row.*member = v.toString();
    }
    // Checked once both texts are read, against the stored value's length.
    if (row.LAT_NAME.size() > kMaxLatNameLength) {
        error = fieldError(index, "LAT_NAME", "is longer than 240 characters");
        return std::nullopt;
    }
    return row;
}

}  // namespace

// Every field is written, defaults included, so each written row carries the four members
// ExpDataFromJson requires.
QByteArray ExpDataToJson(const ExpDataTable& table) {
    QJsonArray rows;
    for (const ExpDataRow& row : table.rows()) {
        QJsonObject object;
        for (const Int32Field& f : kInt32Fields) {
            object.insert(QLatin1StringView(f.name), row.*f.member);
        }
        for (const Int64Field& f : kInt64Fields) {
            // The cast to qint64 selects QJsonValue's 64-bit integer constructor for the count.
            object.insert(QLatin1StringView(f.name), static_cast<qint64>(row.*f.member));
        }
        for (const DoubleField& f : kDoubleFields) {
            object.insert(QLatin1StringView(f.name), row.*f.member);
        }
        object.insert(QLatin1StringView("LAT_NAME"), row.LAT_NAME);
        object.insert(QLatin1StringView("CAPTION"), row.CAPTION);
        rows.append(object);
    }
    // The rows go under "rows" in a top-level object, the member the reader looks for.
    return QJsonDocument(QJsonObject{{QLatin1StringView("rows"), rows}}).toJson();
}

std::optional<ExpDataTable> ExpDataFromJson(const QByteArray& json, QString& aError) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A syntax error reports Qt's parser message, with no row index.
    if (parseError.error != QJsonParseError::NoError) {
        aError = parseError.errorString();
        return std::nullopt;
    }
    // For a document that is not an object this yields an undefined value, and the test below
    // rejects it before rows is used.
    const QJsonValue rows = document.object().value(QLatin1StringView("rows"));
    if (!document.isObject() || !rows.isArray()) {
        aError = QStringLiteral("no array \"rows\"");
        return std::nullopt;
    }
    ExpDataTable table;
    // IDs seen so far; a second row with an ID already present fails the whole table, since
    // ExpDataTable::indexOfId would only ever reach the first of them.
    std::set<int32_t> ids;
    int index = 0;
    for (const QJsonValue& value : rows.toArray()) {
        if (!value.isObject()) {
            aError = QStringLiteral("row %1 is not an object").arg(index);
            return std::nullopt;
        }
        auto row = rowFromJson(value.toObject(), index, aError);
        if (!row) {
            return std::nullopt;
        }
        if (!ids.insert(row->ID).second) {
            aError = fieldError(index, "ID", "is given twice");
            return std::nullopt;
        }
        table.append(std::move(*row));
        // Any failure returns, so index always equals the row's position in the array.
        ++index;
    }
    return table;
}

}  // namespace tidora::stores
