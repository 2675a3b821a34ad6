// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace tidora::tasklib {

constexpr int kWeekMinutes = 7 * 24 * 60;

// Starts that a calendar keeps: the same minutes of each week, local time. A systemd calendar and
// a crontab both keep an interval exactly when it divides a week; a pattern that differs from day
// to day takes weekday-qualified lines. No calendar keeps any other interval.
struct TaskCalendar {
    std::vector<int> minutesOfWeek;  // sorted, each once; 0 is Monday 00:00

    bool operator==(const TaskCalendar&) const = default;
};

// Whether a calendar keeps starts every intervalMinutes exactly.
bool calendarKeeps(int intervalMinutes);

// The nearest intervals a calendar keeps below and above the interval, 0 where there is none:
// whole hours for an interval of whole hours, else minutes.
struct NearestIntervals {
    int below = 0;
    int above = 0;
};
NearestIntervals nearestKept(int intervalMinutes);

// "every 5 hours", "every 90 minutes".
QString everyText(int intervalMinutes);
// Why a scheduler without other means refuses the interval, naming the nearest ones it keeps.
QString notKeptReason(int intervalMinutes, const QString& scheduler);

// The starts every interval from start's minute of the week; nullopt when no calendar keeps it.
std::optional<TaskCalendar> calendarFor(const QDateTime& start, int intervalMinutes);

// The one gap between every two following starts, in minutes; 0 when the gaps differ.
int intervalOf(const TaskCalendar& calendar);

// The values of the timer's OnCalendar= lines, and back; nullopt for anything else.
QStringList systemdCalendar(const TaskCalendar& calendar);
std::optional<TaskCalendar> parseSystemdCalendar(const QStringList& values);

// The five time fields of each crontab line ("m h dom mon dow"), and back; the day of the month
// is never restricted, so cron's rule for two restricted day fields never applies.
QStringList cronTimes(const TaskCalendar& calendar);
std::optional<TaskCalendar> parseCronTimes(const QStringList& times);

}  // namespace tidora::tasklib
