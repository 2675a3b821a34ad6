// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/history_dates.h"

#include <QDateTime>

#include "diagnostics/date_time.h"

namespace tidora::stores {
namespace {

// Converts between day-count date-times and the two texts History_T keeps, and reads a date text
// back. Both formatters turn the day count into a QDateTime through diagnostics::dateTimeFromDays
// and give an empty text when the result is invalid. FormatHistoryDate drops the time part at
// exactly midnight. ParseHistoryDate accepts either form by trying the longer pattern first.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

}  // namespace

QString FormatHistoryDate(double dateTime) {
    const QDateTime value = diagnostics::dateTimeFromDays(dateTime);
    if (!value.isValid()) {
        return {};
    }
    // Only exact midnight takes the short form: 00:00:00.000 gives "yyyy-MM-dd" alone, while
    // 00:00:00.001 keeps the full text.
    if (value.time().msecsSinceStartOfDay() == 0) {
        return value.toString(kDateFormat);
    }
    return value.toString(kDateTimeFormat);
}

QString FormatHistoryTime(double dateTime) {
    const QDateTime value = diagnostics::dateTimeFromDays(dateTime);
    if (!value.isValid()) {
        return {};
    }
    return value.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

std::optional<QDateTime> ParseHistoryDate(const QString& text) {
    // A date-only text fails the full pattern and then matches kDateFormat, so both texts
    // FormatHistoryDate writes read back.
    for (const QString& format : {kDateTimeFormat, kDateFormat}) {
        const QDateTime moment = QDateTime::fromString(text, format);
        if (moment.isValid()) {
            return moment;
        }
    }
    return std::nullopt;
}

}  // namespace tidora::stores
