#pragma once

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace tidora::tasklib {

// When a task starts, in the forms that a systemd calendar and a crontab both express exactly:
// times of day (the same each day), one time on one weekday, or one time on every Nth day of the
// month counted from a first day.
struct TaskCalendar {
    enum Kind { TimesOfDay, Weekly, DaysOfMonth };
    Kind kind = TimesOfDay;
    std::vector<int> minutesOfDay;  // sorted, each once; one for Weekly and DaysOfMonth
    int weekday = 1;                // 1 Monday .. 7 Sunday
    int firstDay = 1;               // 1..31
    int dayStep = 1;

    bool operator==(const TaskCalendar&) const = default;
};

// A start and an interval in minutes (at least 1). An interval that divides a day repeats exactly;
// a shorter one that does not starts again from the start's time each day. Longer intervals
// count in whole days: seven is the start's weekday, others every Nth day of the month from the
// start's day (the count starts again with each month).
TaskCalendar calendarFor(const QDateTime& start, int intervalMinutes);

// The interval that the calendar keeps between starts, in minutes.
int intervalOf(const TaskCalendar& calendar);

// The first start after the moment, local time.
QDateTime nextStart(const TaskCalendar& calendar, const QDateTime& after);

// The values of the timer's OnCalendar= lines, and back; nullopt for anything else.
QStringList systemdCalendar(const TaskCalendar& calendar);
std::optional<TaskCalendar> parseSystemdCalendar(const QStringList& values);

// The five time fields of each crontab line ("m h dom mon dow"), and back.
QStringList cronTimes(const TaskCalendar& calendar);
std::optional<TaskCalendar> parseCronTimes(const QStringList& times);

}  // namespace tidora::tasklib
