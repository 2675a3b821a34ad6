// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpers/shell_texts.h"

#include <QDate>
#include <QTime>

#include <cmath>

#include "diagnostics/date_time.h"

namespace tidora::helpers {

// The unit is the text after the last blank, compared without case. The number before it loses the
// locale's group separators and is read with the locale's decimal separator. With a Russian locale
// "12,5 КБ" gives 12.5 × 1000 = 12500; "3 MB" gives 3000000.
int64_t ParseSizeText(const QString& s, const QLocale& locale) {
    const qsizetype blank = s.lastIndexOf(' ');
    if (blank < 0) {
        return -1;
    }
    const QString unit = s.mid(blank + 1).toUpper();
    double multiplier = 1;
    if (unit == "KB" || unit == QString::fromUtf8("КБ")) {
        multiplier = 1e3;
    } else if (unit == "MB" || unit == QString::fromUtf8("МБ")) {
        multiplier = 1e6;
    } else if (unit == "GB" || unit == QString::fromUtf8("ГБ")) {
        multiplier = 1e9;
    }
    bool ok = false;
    QString number = s.left(blank).trimmed();
    number.remove(locale.groupSeparator());
    const double value = locale.toDouble(number, &ok);
    // An unreadable number gives 0, unlike the -1 for a text with no blank. The 9e18 limit keeps
    // the product within int64_t before the cast.
    if (!ok || !std::isfinite(value) || std::fabs(value * multiplier) > 9e18) {
        return 0;
    }
    return static_cast<int64_t>(value * multiplier);
}

double ParseDeletedDate(const QString& s, const QLocale& locale) {
    const qsizetype blank = s.lastIndexOf(' ');
    // Without a blank, the whole text is the date and the time part stays empty.
    QString datePart = blank < 0 ? s : s.left(blank);
    QString timePart = blank < 0 ? QString() : s.mid(blank + 1);
    for (QString* part : {&datePart, &timePart}) {
        // Left-to-right marks (U+200E) are dropped, since they would stop the date or time from
        // parsing.
        part->remove(QChar(0x200E));
        *part = part->trimmed();
    }
    const QString dateFormat = diagnostics::shortDateFormat(locale);
    QDate date = locale.toDate(datePart, dateFormat);
    if (!date.isValid()) {
        // The shell writes its dates with "." whatever the locale's separator is.
        QString separator;
        // The separator is the first non-letter of the format. With "dd/MM/yyyy" it is "/", so
        // "31.12.2025" is retried as "31/12/2025".
        for (const QChar c : dateFormat) {
            if (!c.isLetter()) {
                separator = c;
                break;
            }
        }
        date = locale.toDate(QString(datePart).replace('.', separator), dateFormat);
    }
    if (!date.isValid()) {
        return 0;
    }
    QTime time;
    // The formats are tried in order until one parses. A time none of them reads, or an empty one,
    // falls back to midnight.
    for (const QString& format :
         {locale.timeFormat(QLocale::ShortFormat), diagnostics::longTimeFormat(locale),
          QString("H:mm:ss"), QString("H:mm")}) {
        time = locale.toTime(timePart, format);
        if (time.isValid()) {
            break;
        }
    }
    return diagnostics::daysFromDateTime(QDateTime(date, time.isValid() ? time : QTime(0, 0)));
}

}  // namespace tidora::helpers
