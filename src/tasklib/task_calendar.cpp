// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tasklib/task_calendar.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>

namespace tidora::tasklib {

namespace {

// Minutes in a day and days in a week; a minute of the week m falls on day m / kDay (0 Monday) at
// minute m % kDay of that day, so kWeekdays is indexed the same way.
constexpr int kDay = 1440;
constexpr int kDays = 7;
const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Zero-pads to two digits, e.g. 7 gives "07" and 23 stays "23".
QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The minutes of day grouped by their minute of the hour: one line per minute, with its hours as
// hourText writes them.
std::map<int, QStringList> hoursByMinute(const std::vector<int>& minutes,
                                         QString (*hourText)(int)) {
    // The map keeps its keys sorted, so the lines come out by ascending minute; the hours keep the
    // order of the input. Example: 00:30, 01:30 and 02:30 (30, 90, 150) give {30: ["00", "01",
    // "02"]} with two as hourText.
    std::map<int, QStringList> groups;
    for (int m : minutes) {
        groups[m % 60].append(hourText(m / 60));
    }
    return groups;
}

// The days of the week (0 Monday .. 6 Sunday) that start at the same minutes of the day, in the
// order of their first day; days without a start are left out.
std::vector<std::pair<std::vector<int>, std::vector<int>>> daysByTimes(const TaskCalendar& c) {
    // minutesOfWeek is sorted, so each day's list is sorted too, and equal schedules compare equal
    // with ==.
    std::vector<std::vector<int>> times(kDays);
    for (int m : c.minutesOfWeek) {
        times[m / kDay].push_back(m % kDay);
    }
    std::vector<std::pair<std::vector<int>, std::vector<int>>> groups;
    for (int d = 0; d < kDays; ++d) {
        if (times[d].empty()) {
            continue;
        }
        // A day joins the first group with exactly the same times. Example: Mon and Wed at 09:00
        // only, Fri at 17:00 give {[0, 2], [540]} and {[4], [1020]}.
        const auto same = std::find_if(groups.begin(), groups.end(),
                                       [&](const auto& g) { return g.second == times[d]; });
        if (same == groups.end()) {
            groups.push_back({{d}, times[d]});
        } else {
            same->first.push_back(d);
        }
    }
    return groups;
}

// True only when all seven days share one list of times, so a single line without weekdays
// describes the week.
bool everyDaySame(const TaskCalendar& c) {
    const auto groups = daysByTimes(c);
    return groups.size() == 1 && groups.front().first.size() == kDays;
}

// Adds "h1,h2,..." (hours 0..23) at the minute (0..59) on each of the days to the set.
bool addTimes(const QString& hours, int minute, const std::vector<int>& days, std::set<int>& into) {
    // Returns false on the first hour or minute out of range, after possibly inserting some
    // starts; every caller then drops the whole set.
    if (minute < 0 || minute > 59) {
        return false;
    }
    for (const QString& h : hours.split(u',')) {
        bool ok = false;
        const int hour = h.toInt(&ok);
        if (!ok || hour < 0 || hour > 23) {
            return false;
        }
        for (int d : days) {
            into.insert(d * kDay + hour * 60 + minute);
        }
    }
    return true;
}

// An empty set gives no calendar, so any calendar returned holds at least one start; the set
// already sorts and dedupes the minutes.
std::optional<TaskCalendar> calendarOf(const std::set<int>& minutes) {
    if (minutes.empty()) {
        return std::nullopt;
    }
    TaskCalendar c;
    c.minutesOfWeek.assign(minutes.begin(), minutes.end());
    return c;
}

// The days a line covers when it names none (systemd) or has "*" (cron).
const std::vector<int> kEveryDay = {0, 1, 2, 3, 4, 5, 6};

}  // namespace

// Kept exactly when the interval divides the 10080 minutes of a week, so the pattern repeats
// unchanged each week: 90 is kept (112 starts), 100 is not.
bool calendarKeeps(int intervalMinutes) {
    return intervalMinutes >= 1 && kWeekMinutes % intervalMinutes == 0;
}

// Walks candidate intervals upward in whole hours or in minutes, remembering the last kept one
// below and stopping at the first kept one above. Example 100: below 96, above 105; example 300 (5
// hours): below 240, above 360. An interval over a week leaves above at 0.
NearestIntervals nearestKept(int intervalMinutes) {
    const int step = intervalMinutes % 60 == 0 ? 60 : 1;
    NearestIntervals nearest;
    for (int m = step; m <= kWeekMinutes; m += step) {
        if (!calendarKeeps(m)) {
            continue;
        }
        if (m < intervalMinutes) {
            nearest.below = m;
        } else if (m > intervalMinutes) {
            nearest.above = m;
            break;
        }
    }
    return nearest;
}

QString everyText(int intervalMinutes) {
    if (intervalMinutes % 60 == 0) {
        return intervalMinutes == 60 ? QStringLiteral("every hour")
                                     : QStringLiteral("every %1 hours").arg(intervalMinutes / 60);
    }
    return intervalMinutes == 1 ? QStringLiteral("every minute")
                                : QStringLiteral("every %1 minutes").arg(intervalMinutes);
}

QString notKeptReason(int intervalMinutes, const QString& scheduler) {
    const NearestIntervals nearest = nearestKept(intervalMinutes);
    // Reports in the same unit that nearestKept stepped in and skips a 0. Example 300 with "cron":
    // "every 5 hours cannot be kept by cron; the nearest that can: 4 or 6 hours".
    const int unit = intervalMinutes % 60 == 0 ? 60 : 1;
    QStringList kept;
    for (int m : {nearest.below, nearest.above}) {
        if (m > 0) {
            kept.append(QString::number(m / unit));
        }
    }
    return everyText(intervalMinutes) + QStringLiteral(" cannot be kept by ") + scheduler +
           QStringLiteral("; the nearest that can: ") + kept.join(QStringLiteral(" or ")) +
           (unit == 60 ? QStringLiteral(" hours") : QStringLiteral(" minutes"));
}

std::optional<TaskCalendar> calendarFor(const QDateTime& start, int intervalMinutes) {
    if (!calendarKeeps(intervalMinutes)) {
        return std::nullopt;
    }
    // Qt's dayOfWeek runs 1 (Monday) to 7, hence the minus one; seconds are dropped.
    const int first =
        (start.date().dayOfWeek() - 1) * kDay + start.time().hour() * 60 + start.time().minute();
    std::set<int> minutes;
    // Lays week/interval starts from first and wraps them into the week. Example: Wednesday 10:15
    // (3495) every 2520 minutes gives 3495, 6015, 8535 and 11055 % 10080 = 975, which the set
    // sorts to 975, 3495, 6015, 8535.
    for (int k = 0; k < kWeekMinutes / intervalMinutes; ++k) {
        minutes.insert((first + k * intervalMinutes) % kWeekMinutes);
    }
    return calendarOf(minutes);
}

int intervalOf(const TaskCalendar& c) {
    const std::vector<int>& m = c.minutesOfWeek;
    if (m.empty()) {
        return 0;
    }
    // The gap from the week's last start round to the next week's first must equal every other
    // gap. For 975, 3495, 6015, 8535 it is 975 + 10080 − 8535 = 2520; a single start gives 10080.
    const int gap = m.front() + kWeekMinutes - m.back();
    for (size_t i = 1; i < m.size(); ++i) {
        if (m[i] - m[i - 1] != gap) {
            return 0;
        }
    }
    return gap;
}

QStringList systemdCalendar(const TaskCalendar& c) {
    QStringList values;
    const bool daily = everyDaySame(c);
    // One line per group of days and minute of the hour, e.g. "Mon,Wed *-*-* 09,17:30:00"; when
    // every day is the same, only the first group is written, without weekdays, e.g. "*-*-*
    // 00,12:30:00".
    for (const auto& [days, times] : daysByTimes(c)) {
        QStringList names;
        for (int d : days) {
            names.append(QLatin1String(kWeekdays[d]));
        }
        const QString qualifier = daily ? QString() : names.join(u',') + u' ';
        for (const auto& [minute, hours] : hoursByMinute(times, two)) {
            values.append(qualifier +
                          QStringLiteral("*-*-* %1:%2:00").arg(hours.join(u','), two(minute)));
        }
        if (daily) {
            break;
        }
    }
    return values;
}

std::optional<TaskCalendar> parseSystemdCalendar(const QStringList& values) {
    // Accepts only the shapes systemdCalendar writes: optional three-letter weekday names,
    // two-digit hours, a minute, and second 00.
    static const QRegularExpression line(QStringLiteral(
        R"(^(?:([A-Z][a-z]{2}(?:,[A-Z][a-z]{2})*) )?\*-\*-\* (\d\d(?:,\d\d)*):(\d\d):00$)"));
    std::set<int> minutes;
    for (const QString& v : values) {
        const QRegularExpressionMatch m = line.match(v);
        if (!m.hasMatch()) {
            return std::nullopt;
        }
        std::vector<int> days;
        for (const QString& name : m.captured(1).split(u',', Qt::SkipEmptyParts)) {
            const auto day = std::find(std::begin(kWeekdays), std::end(kWeekdays), name);
            if (day == std::end(kWeekdays)) {
                return std::nullopt;
            }
            days.push_back(static_cast<int>(day - std::begin(kWeekdays)));
        }
        // Lines are merged into one set, so overlapping lines add each start once.
        if (!addTimes(m.captured(2), m.captured(3).toInt(), days.empty() ? kEveryDay : days,
                      minutes)) {
            return std::nullopt;
        }
    }
    return calendarOf(minutes);
}

QStringList cronTimes(const TaskCalendar& c) {
    QStringList lines;
    const bool daily = everyDaySame(c);
    const auto plain = [](int hour) { return QString::number(hour); };
    for (const auto& [days, times] : daysByTimes(c)) {
        // cron counts the week from Sunday, 0.
        std::vector<int> cronDays;
        for (int d : days) {
            // Monday (0) becomes 1 and Sunday (6) becomes 0; the sort puts Sunday first, e.g. Sat
            // and Sun give "0,6".
            cronDays.push_back((d + 1) % kDays);
        }
        std::sort(cronDays.begin(), cronDays.end());
        QStringList numbers;
        for (int d : cronDays) {
            numbers.append(QString::number(d));
        }
        const QString weekdays = daily ? QStringLiteral("*") : numbers.join(u',');
        for (const auto& [minute, hours] : hoursByMinute(times, plain)) {
            lines.append(
                QStringLiteral("%1 %2 * * %3").arg(minute).arg(hours.join(u','), weekdays));
        }
        if (daily) {
            break;
        }
    }
    return lines;
}

std::optional<TaskCalendar> parseCronTimes(const QStringList& times) {
    static const QRegularExpression line(
        QStringLiteral(R"(^(\d\d?) (\d\d?(?:,\d\d?)*) \* \* (\*|[0-7](?:,[0-7])*)$)"));
    std::set<int> minutes;
    for (const QString& t : times) {
        const QRegularExpressionMatch m = line.match(t);
        if (!m.hasMatch()) {
            return std::nullopt;
        }
        std::vector<int> days;
        if (m.captured(3) != u"*") {
            for (const QString& d : m.captured(3).split(u',')) {
                // Moves cron's Sunday-first numbering back to Monday 0: 1 gives 0, while both 0
                // and 7 give 6 (Sunday).
                days.push_back((d.toInt() + kDays - 1) % kDays);
            }
        }
        if (!addTimes(m.captured(2), m.captured(1).toInt(), days.empty() ? kEveryDay : days,
                      minutes)) {
            return std::nullopt;
        }
    }
    return calendarOf(minutes);
}

}  // namespace tidora::tasklib
