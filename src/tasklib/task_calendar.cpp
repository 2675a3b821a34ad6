#include "tasklib/task_calendar.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>

namespace tidora::tasklib {

namespace {

constexpr int kDay = 1440;
const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

int minuteOfDay(const QDateTime& t) {
    return t.time().hour() * 60 + t.time().minute();
}

QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The minutes of day grouped by their minute of the hour: one line per minute, with its hours as
// hourText writes them.
std::map<int, QStringList> hoursByMinute(const std::vector<int>& minutes,
                                         QString (*hourText)(int)) {
    std::map<int, QStringList> groups;
    for (int m : minutes) {
        groups[m % 60].append(hourText(m / 60));
    }
    return groups;
}

// "h1,h2,..." with hours 0..23, and the minute 0..59, into the set.
bool addTimes(const QString& hours, int minute, std::set<int>& into) {
    if (minute < 0 || minute > 59) {
        return false;
    }
    for (const QString& h : hours.split(u',')) {
        bool ok = false;
        const int hour = h.toInt(&ok);
        if (!ok || hour < 0 || hour > 23) {
            return false;
        }
        into.insert(hour * 60 + minute);
    }
    return true;
}

// Times of day when every value is a daily time by the pattern, with its hours ("h1,h2,...") and
// its minute in the two capture groups; nullopt when there are none, or one value is not.
std::optional<TaskCalendar> timesOfDay(const QStringList& values, const QRegularExpression& daily,
                                       int hoursGroup, int minuteGroup) {
    std::set<int> minutes;
    for (const QString& v : values) {
        const QRegularExpressionMatch d = daily.match(v);
        if (!d.hasMatch() ||
            !addTimes(d.captured(hoursGroup), d.captured(minuteGroup).toInt(), minutes)) {
            return std::nullopt;
        }
    }
    if (minutes.empty()) {
        return std::nullopt;
    }
    TaskCalendar c;
    c.minutesOfDay.assign(minutes.begin(), minutes.end());
    return c;
}

// One time on a weekday (day 1..7) or on every stepth day of the month from day (1..31).
std::optional<TaskCalendar> oneTime(TaskCalendar::Kind kind, int day, int step, const QString& hour,
                                    int minute) {
    std::set<int> one;
    if (!addTimes(hour, minute, one) || one.size() != 1) {
        return std::nullopt;
    }
    TaskCalendar c;
    c.kind = kind;
    if (kind == TaskCalendar::Weekly) {
        c.weekday = day;
    } else if (day < 1 || day > 31 || step < 2) {
        return std::nullopt;
    } else {
        c.firstDay = day;
        c.dayStep = step;
    }
    c.minutesOfDay.assign(one.begin(), one.end());
    return c;
}

bool dayMatches(const TaskCalendar& c, const QDate& d) {
    switch (c.kind) {
        case TaskCalendar::Weekly:
            return d.dayOfWeek() == c.weekday;
        case TaskCalendar::DaysOfMonth:
            return d.day() >= c.firstDay && (d.day() - c.firstDay) % c.dayStep == 0;
        case TaskCalendar::TimesOfDay:
            break;
    }
    return true;
}

}  // namespace

TaskCalendar calendarFor(const QDateTime& start, int intervalMinutes) {
    const int interval = std::max(1, intervalMinutes);
    const int first = minuteOfDay(start);
    TaskCalendar c;
    if (interval < kDay) {
        std::set<int> minutes;
        for (int m = first; m < first + kDay; m += interval) {
            minutes.insert(m % kDay);
        }
        c.minutesOfDay.assign(minutes.begin(), minutes.end());
        return c;
    }
    c.minutesOfDay = {first};
    const int days = std::max(1, (interval + kDay / 2) / kDay);
    if (days == 7) {
        c.kind = TaskCalendar::Weekly;
        c.weekday = start.date().dayOfWeek();
    } else if (days > 1) {
        c.kind = TaskCalendar::DaysOfMonth;
        c.dayStep = days;
        c.firstDay = (start.date().day() - 1) % days + 1;
    }
    return c;
}

int intervalOf(const TaskCalendar& c) {
    switch (c.kind) {
        case TaskCalendar::Weekly:
            return 7 * kDay;
        case TaskCalendar::DaysOfMonth:
            return c.dayStep * kDay;
        case TaskCalendar::TimesOfDay:
            break;
    }
    // The one shorter gap is where a day's sequence starts again.
    const std::vector<int>& m = c.minutesOfDay;
    int widest = m.empty() ? kDay : m.front() + kDay - m.back();
    for (size_t i = 1; i < m.size(); ++i) {
        widest = std::max(widest, m[i] - m[i - 1]);
    }
    return widest;
}

QDateTime nextStart(const TaskCalendar& c, const QDateTime& after) {
    const QDate from = after.date();
    // A day matches at least once in two months (a first day of 31 waits for a long month).
    for (int i = 0; i <= 62; ++i) {
        const QDate d = from.addDays(i);
        if (!dayMatches(c, d)) {
            continue;
        }
        for (int m : c.minutesOfDay) {
            const QDateTime t(d, QTime(m / 60, m % 60), after.timeSpec());
            if (t > after) {
                return t;
            }
        }
    }
    return {};
}

QStringList systemdCalendar(const TaskCalendar& c) {
    QStringList values;
    if (c.kind == TaskCalendar::TimesOfDay) {
        for (const auto& [minute, hours] : hoursByMinute(c.minutesOfDay, two)) {
            values.append(QStringLiteral("*-*-* %1:%2:00").arg(hours.join(u','), two(minute)));
        }
        return values;
    }
    const int m = c.minutesOfDay.front();
    const QString time = two(m / 60) + u':' + two(m % 60) + QStringLiteral(":00");
    if (c.kind == TaskCalendar::Weekly) {
        values.append(QLatin1String(kWeekdays[c.weekday - 1]) + QStringLiteral(" *-*-* ") + time);
    } else {
        values.append(QStringLiteral("*-*-%1/%2 %3").arg(two(c.firstDay)).arg(c.dayStep).arg(time));
    }
    return values;
}

std::optional<TaskCalendar> parseSystemdCalendar(const QStringList& values) {
    static const QRegularExpression daily(QStringLiteral(R"(^\*-\*-\* ([0-9,]+):(\d\d):00$)"));
    static const QRegularExpression weekly(
        QStringLiteral(R"(^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) \*-\*-\* (\d\d):(\d\d):00$)"));
    static const QRegularExpression monthly(
        QStringLiteral(R"(^\*-\*-(\d\d)/(\d+) (\d\d):(\d\d):00$)"));
    if (std::optional<TaskCalendar> everyDay = timesOfDay(values, daily, 1, 2)) {
        return everyDay;
    }
    if (values.size() != 1) {
        return std::nullopt;
    }
    if (const QRegularExpressionMatch w = weekly.match(values.front()); w.hasMatch()) {
        const auto day = std::find(std::begin(kWeekdays), std::end(kWeekdays), w.captured(1));
        return oneTime(TaskCalendar::Weekly, static_cast<int>(day - std::begin(kWeekdays)) + 1, 0,
                       w.captured(2), w.captured(3).toInt());
    }
    if (const QRegularExpressionMatch m = monthly.match(values.front()); m.hasMatch()) {
        return oneTime(TaskCalendar::DaysOfMonth, m.captured(1).toInt(), m.captured(2).toInt(),
                       m.captured(3), m.captured(4).toInt());
    }
    return std::nullopt;
}

QStringList cronTimes(const TaskCalendar& c) {
    QStringList lines;
    if (c.kind == TaskCalendar::TimesOfDay) {
        const auto plain = [](int hour) { return QString::number(hour); };
        for (const auto& [minute, hours] : hoursByMinute(c.minutesOfDay, plain)) {
            lines.append(QStringLiteral("%1 %2 * * *").arg(minute).arg(hours.join(u',')));
        }
        return lines;
    }
    const int m = c.minutesOfDay.front();
    if (c.kind == TaskCalendar::Weekly) {
        lines.append(QStringLiteral("%1 %2 * * %3").arg(m % 60).arg(m / 60).arg(c.weekday % 7));
    } else {
        lines.append(QStringLiteral("%1 %2 %3-31/%4 * *")
                         .arg(m % 60)
                         .arg(m / 60)
                         .arg(c.firstDay)
                         .arg(c.dayStep));
    }
    return lines;
}

std::optional<TaskCalendar> parseCronTimes(const QStringList& times) {
    static const QRegularExpression daily(QStringLiteral(R"(^(\d+) ([0-9,]+) \* \* \*$)"));
    static const QRegularExpression weekly(QStringLiteral(R"(^(\d+) (\d+) \* \* ([0-7])$)"));
    static const QRegularExpression monthly(
        QStringLiteral(R"(^(\d+) (\d+) (\d+)-31/(\d+) \* \*$)"));
    if (std::optional<TaskCalendar> everyDay = timesOfDay(times, daily, 2, 1)) {
        return everyDay;
    }
    if (times.size() != 1) {
        return std::nullopt;
    }
    if (const QRegularExpressionMatch w = weekly.match(times.front()); w.hasMatch()) {
        const int day = w.captured(3).toInt();
        return oneTime(TaskCalendar::Weekly, day == 0 ? 7 : day, 0, w.captured(2),
                       w.captured(1).toInt());
    }
    if (const QRegularExpressionMatch m = monthly.match(times.front()); m.hasMatch()) {
        return oneTime(TaskCalendar::DaysOfMonth, m.captured(3).toInt(), m.captured(4).toInt(),
                       m.captured(2), m.captured(1).toInt());
    }
    return std::nullopt;
}

}  // namespace tidora::tasklib
