// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/history_texts.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <limits>

#include "diagnostics/date_time.h"
#include "fixtures/qstring_print.h"
#include "fixtures/scoped_default_locale.h"
#include "stores/history_dates.h"

namespace tidora::stores {
namespace {

// Tests the text helpers behind the history grid: the grade phrase for a cleanliness index, the
// caption for a history kind, the column captions by field name, the Russian-style text of an
// index and of a stored date, and the stored date and time form that converts to and from a day
// count. Each test walks a table of cases and streams the input, so a failing row names itself.
// The locale test pins the default locale with a scoped fixture, so the same expectations must
// hold on any host. The date tests go through the diagnostics day conversions, so
// FormatHistoryDate, FormatHistoryTime and ParseHistoryDate must agree with daysFromDateTime and
// dateTimeFromDays.
TEST(HistoryGradeText, EachBoundBelongsToTheRuleItsComparisonNames) {
    const struct {
        double index;
        const char16_t* text;
    } cases[] = {
        {10.0, u"Очистка не требовалась"},
        {9.8, u"Очистка не требовалась"},
        {9.79, u"Отличное"},
        {8.81, u"Отличное"},
        {8.8, u"Xорошее"},
        {7.81, u"Xорошее"},
        {7.8, u"Хорошее, очистка рекомендована"},
        {7.11, u"Хорошее, очистка рекомендована"},
        {7.1, u"Удовлетворительное, очистка желательна"},
        {7.0, u"Удовлетворительное, очистка желательна"},
        {6.99, u"Было необходимо провести очистку"},
        {4.81, u"Было необходимо провести очистку"},
        {4.8, u"Была нужна очистка"},
        {3.81, u"Была нужна очистка"},
        {3.8, u"Требовалась очистка (рекомендован режим полной очистки)"},
        {2.21, u"Требовалась очистка (рекомендован режим полной очистки)"},
        {2.2, u"Очистка была обязательна!"},
        {0.0, u"Очистка была обязательна!"},
        {-1.0, u"Очистка была обязательна!"},
        {std::numeric_limits<double>::quiet_NaN(), u"Очистка была обязательна!"},
    };
    // Each pair of rows straddles one bound. 9.8 and 7.0 still count for the phrase above them.
    // 8.8, 7.1, 4.8, 3.8 and 2.2 already fall to the phrase below, because their upper neighbours
    // 8.81, 7.11, 4.81, 3.81 and 2.21 are the lowest values that keep the higher phrase. Negative
    // values and NaN all reach the last phrase.
    for (const auto& c : cases) {
        EXPECT_EQ(GetCleanGradeText(c.index), QString::fromUtf16(c.text)) << c.index;
    }
    // The grade the system shows starts with a Latin X, not the Cyrillic letter.
    EXPECT_EQ(GetCleanGradeText(8.0).at(0), QChar(u'X'));
    // 7.5 lies in the band above 7.1 and up to 7.8, whose phrase uses the Cyrillic letter, so the
    // two rules differ by one code point even though they look alike.
    EXPECT_EQ(GetCleanGradeText(7.5).at(0), QChar(u'Х'));
}

TEST(HistoryCaption, OnlyKindOneHasACaption) {
    const struct {
        int32_t kind;
        int32_t hasRows;
        const char16_t* text;
    } cases[] = {
        {1, 1, u"История проведенных ранее действий"},
        {1, 0, u"Нет данных о проведенных ранее действиях"},
        {1, 2, u""},
        {1, -1, u""},
        {0, 1, u""},
        {2, 0, u""},
    };
    // A caption comes back only for kind 1 with hasRows exactly 1 or 0. Any other hasRows, such as
    // 2 or -1, and any other kind give an empty string.
    for (const auto& c : cases) {
        EXPECT_EQ(GetHistoryCaption(c.kind, c.hasRows), QString::fromUtf16(c.text))
            << c.kind << " " << c.hasRows;
    }
}

TEST(HistoryColumns, ShownColumnsHaveTheirCaptionsAndTheOthersNone) {
    const struct {
        const char* column;
        const char16_t* caption;
    } cases[] = {
        {"NUM", u"№"},
        {"DT", u"Дата очистки"},
        {"F_COUNT", u"Файлов"},
        {"R_COUNT", u"Перем."},
        {"F_SIZESTR", u"Размер"},
        {"DELAYSTR", u"Длит."},
        {"ACT_DESC", u"Действие"},
        {"RES_DESC", u"Результат"},
        {"R_REGIME_DESC", u"Режим очистки"},
        {"all_s", u"Ко"},
        {"APP_VERSION", u"Версия прогр."},
        {"ID", u""},
        {"TM", u""},
        {"F_ERRSIZESTR", u""},
        {"ACT_SIGN", u""},
        {"SIGN", u""},
        {"NO_SUCH_COLUMN", u""},
    };
    // Columns that exist in the data but are not shown, such as ID, TM and SIGN, get an empty
    // caption, the same as a name that is no column at all, so an empty result cannot tell the two
    // apart.
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryColumnCaption(QString::fromLatin1(c.column)),
                  QString::fromUtf16(c.caption))
            << c.column;
    }
}

// The grid is Russian whatever locale the host or the program's default is.
TEST(HistoryTexts, IndexAndDateTheRussianWayInAnyDefaultLocale) {
    // A helper that read the default locale would give a dot separator or digit grouping in one
    // pass and a comma in another, so running under C, US English and Russian catches any such
    // dependence.
    for (const QLocale& host : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::Russian, QLocale::Russia)}) {
        SCOPED_TRACE(host.name().toStdString());
        testing::ScopedDefaultLocale locale(host);
        // A missing index gives an empty string rather than a zero.
        EXPECT_EQ(FDQuery_HExportALL_SGetText(std::nullopt), QString());
        const struct {
            double index;
            const char* text;
        } indexes[] = {{7.256, "7,26"},
                       {10.0, "10,00"},
                       {-1.0, "-1,00"},
                       {0.0, "0,00"},
                       {12345.5, "12345,50"}};
        // The text always has two decimals, a comma separator and no digit grouping: 7.256 rounds
        // to 7,26 and 12345.5 becomes 12345,50.
        for (const auto& k : indexes) {
            EXPECT_EQ(FDQuery_HExportALL_SGetText(k.index), QString::fromLatin1(k.text)) << k.index;
        }
        const struct {
            const char* stored;
            const char* shown;
        } dates[] = {
            {"2026-12-13 09:05:07.123", "13.12.2026 09:05:07"},
            {"2026-12-13", "13.12.2026 00:00:00"},  // midnight is stored without its time
            {"13 Dec 2026", "13 Dec 2026"},         // not the stored form: as it is
            {"", ""},
        };
        // The stored yyyy-MM-dd form, with or without time, is shown as dd.MM.yyyy hh:mm:ss with
        // the milliseconds dropped. Text in any other form, empty text included, comes back
        // unchanged.
        for (const auto& k : dates) {
            EXPECT_EQ(HistoryDateText(QString::fromLatin1(k.stored)), QString::fromLatin1(k.shown))
                << k.stored;
        }
    }
}

// Turns a calendar date and time into the day count the history store holds, so the cases below
// can be written as readable dates instead of raw numbers.
double days(const QDate& date, const QTime& time) {
    return diagnostics::daysFromDateTime(QDateTime(date, time));
}

TEST(HistoryDates, DateAndTimeTextsOfTheStoredForm) {
    const QTime afternoon(13, 5, 9, 123);
    // A time of day alone becomes a fraction of a day: 13:05:09.123 is 47,109,123 ms, and divided
    // by 86,400,000 that is about 0.54524.
    const double tm = afternoon.msecsSinceStartOfDay() / 86'400'000.0;
    const struct {
        double value;
        const char* date;
        const char* time;
    } cases[] = {
        {days(QDate(2024, 1, 1), afternoon), "2024-01-01 13:05:09.123", "13:05:09.123"},
        {days(QDate(2024, 1, 1), QTime(0, 0)), "2024-01-01", "00:00:00.000"},
        {days(QDate(2024, 1, 1), QTime(0, 0, 0, 1)), "2024-01-01 00:00:00.001", "00:00:00.001"},
        {days(QDate(1999, 12, 31), QTime(23, 59, 59, 999)), "1999-12-31 23:59:59.999",
         "23:59:59.999"},
        // The group hands the time of a run as a bare fraction of a day.
        {tm, "1899-12-30 13:05:09.123", "13:05:09.123"},
        {std::numeric_limits<double>::quiet_NaN(), "", ""},
        {1e9, "", ""},
    };
    // A value exactly at midnight is written as a date only, while even 1 ms forces the full form.
    // The time text always carries three millisecond digits. A bare fraction has day 0, which
    // shows as 1899-12-30. NaN and 1e9 give empty text for both the date and the time.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatHistoryDate(c.value), QString::fromLatin1(c.date)) << c.value;
        EXPECT_EQ(FormatHistoryTime(c.value), QString::fromLatin1(c.time)) << c.value;
        // Parsing the formatted text must rebuild the same QDateTime that dateTimeFromDays makes
        // from the value, so formatting and parsing round-trip exactly, milliseconds included.
        const std::optional<QDateTime> read = ParseHistoryDate(QString::fromLatin1(c.date));
        // Checks for a non-empty C string. Empty text must parse to nothing.
        if (*c.date) {
            EXPECT_EQ(read, diagnostics::dateTimeFromDays(c.value)) << c.date;
        } else {
            EXPECT_FALSE(read);
        }
    }
}

TEST(HistoryDates, NoLocaleChangesTheStoredForm) {
    testing::ScopedDefaultLocale locale(QLocale(QLocale::Arabic, QLocale::Egypt));
    // This locale would change the digits or separators of any locale-aware formatting, so the
    // fixed expectations show the stored form ignores it. Note that 10 ms is zero-padded to .010.
    const double value = days(QDate(2024, 5, 6), QTime(7, 8, 9, 10));
    EXPECT_EQ(FormatHistoryDate(value), QStringLiteral("2024-05-06 07:08:09.010"));
    EXPECT_EQ(FormatHistoryTime(value), QStringLiteral("07:08:09.010"));
}

}  // namespace
}  // namespace tidora::stores
