// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/systemd_analyze.h"
#include "fixtures/wall_clock.h"
#include "tasklib/cron_starts.h"
#include "tasklib/task_calendar.h"

namespace tidora::tasklib {
namespace {

using testing::utc;

QStringList list(const std::vector<const char*>& items) {
    QStringList l;
    for (const char* i : items) {
        l.append(QLatin1String(i));
    }
    return l;
}

struct Case {
    const char* start;
    int interval;
    std::vector<const char*> systemd;  // empty: not compared
    std::vector<const char*> cron;
};

// Intervals that divide a week. 2026-12-13 is a Sunday.
const std::vector<Case> kKept = {
    {"2026-12-13 02:00", 1440, {"*-*-* 02:00:00"}, {"0 2 * * *"}},
    {"2026-12-13 01:30", 360, {"*-*-* 01,07,13,19:30:00"}, {"30 1,7,13,19 * * *"}},
    {"2026-12-13 00:00",
     90,
     {"*-*-* 00,03,06,09,12,15,18,21:00:00", "*-*-* 01,04,07,10,13,16,19,22:30:00"},
     {"0 0,3,6,9,12,15,18,21 * * *", "30 1,4,7,10,13,16,19,22 * * *"}},
    // Seven hours: the times of day repeat after a week, so each weekday has its own.
    {"2026-12-14 10:00",
     7 * 60,
     {"Mon *-*-* 03,10,17:00:00", "Tue *-*-* 00,07,14,21:00:00", "Wed *-*-* 04,11,18:00:00",
      "Thu *-*-* 01,08,15,22:00:00", "Fri *-*-* 05,12,19:00:00", "Sat *-*-* 02,09,16,23:00:00",
      "Sun *-*-* 06,13,20:00:00"},
     {"0 3,10,17 * * 1", "0 0,7,14,21 * * 2", "0 4,11,18 * * 3", "0 1,8,15,22 * * 4",
      "0 5,12,19 * * 5", "0 2,9,16,23 * * 6", "0 6,13,20 * * 0"}},
    {"2026-12-13 10:15",
     56 * 60,
     {"Tue *-*-* 18:15:00", "Fri *-*-* 02:15:00", "Sun *-*-* 10:15:00"},
     {"15 18 * * 2", "15 2 * * 5", "15 10 * * 0"}},
    {"2026-12-16 05:15", 7 * 1440, {"Wed *-*-* 05:15:00"}, {"15 5 * * 3"}},
    {"2026-12-13 23:45",
     84 * 60,
     {"Thu *-*-* 11:45:00", "Sun *-*-* 23:45:00"},
     {"45 11 * * 4", "45 23 * * 0"}},
    {"2026-12-13 23:45", 1, {}, {}},
    {"2026-12-13 07:00", 21 * 60, {}, {}},
    {"2026-12-13 07:00", 14 * 60, {}, {}},
};

// Intervals that do not, with the nearest ones that do, below and above.
struct NotKept {
    int interval;
    int below;
    int above;
};
const std::vector<NotKept> kNotKept = {
    {5 * 60, 4 * 60, 6 * 60},
    {9 * 60, 8 * 60, 12 * 60},
    {25 * 60, 24 * 60, 28 * 60},
    {48 * 60, 42 * 60, 56 * 60},
    {100 * 60, 84 * 60, 168 * 60},
    {8784 * 60, 168 * 60, 0},
    {128 * 60, 84 * 60, 168 * 60},
    {100, 96, 105},
    {11, 10, 12},
};

TEST(TaskCalendar, IntervalsThatDivideAWeekBecomeCalendarsThatReadBackTheSame) {
    for (const Case& c : kKept) {
        SCOPED_TRACE(std::string(c.start) + " every " + std::to_string(c.interval));
        ASSERT_TRUE(calendarKeeps(c.interval));
        const std::optional<TaskCalendar> calendar = calendarFor(utc(c.start), c.interval);
        ASSERT_TRUE(calendar);
        if (!c.systemd.empty()) {
            EXPECT_EQ(systemdCalendar(*calendar), list(c.systemd));
        }
        if (!c.cron.empty()) {
            EXPECT_EQ(cronTimes(*calendar), list(c.cron));
        }
        EXPECT_EQ(intervalOf(*calendar), c.interval);
        EXPECT_EQ(parseSystemdCalendar(systemdCalendar(*calendar)), calendar);
        EXPECT_EQ(parseCronTimes(cronTimes(*calendar)), calendar);
    }
}

// No calendar keeps them: not a day's times started again each day (seven hours gave gaps of
// three), nor every Nth day of the month (two days ran on the 31st and the 1st).
TEST(TaskCalendar, OtherIntervalsHaveNoCalendarAndTheNearestThatDoAreNamed) {
    for (const NotKept& n : kNotKept) {
        SCOPED_TRACE(n.interval);
        EXPECT_FALSE(calendarKeeps(n.interval));
        EXPECT_FALSE(calendarFor(utc("2026-12-13 10:00"), n.interval));
        const NearestIntervals nearest = nearestKept(n.interval);
        EXPECT_EQ(nearest.below, n.below);
        EXPECT_EQ(nearest.above, n.above);
    }
    EXPECT_EQ(notKeptReason(5 * 60, QStringLiteral("cron")).toStdString(),
              "every 5 hours cannot be kept by cron; the nearest that can: 4 or 6 hours");
    EXPECT_EQ(notKeptReason(8784 * 60, QStringLiteral("cron")).toStdString(),
              "every 8784 hours cannot be kept by cron; the nearest that can: 168 hours");
    EXPECT_EQ(notKeptReason(100, QStringLiteral("cron")).toStdString(),
              "every 100 minutes cannot be kept by cron; the nearest that can: 96 or 105 minutes");
}

// Calendars read back keep an interval only when every gap is that interval: a timer of an
// earlier version, every seven hours as a day's times, has none.
TEST(TaskCalendar, UnevenCalendarsKeepNoInterval) {
    const std::optional<TaskCalendar> dayTimes =
        parseSystemdCalendar({QStringLiteral("*-*-* 02,09,16,23:00:00")});
    ASSERT_TRUE(dayTimes);
    EXPECT_EQ(intervalOf(*dayTimes), 0);
    const std::optional<TaskCalendar> cronDayTimes =
        parseCronTimes({QStringLiteral("0 2,9,16,23 * * *")});
    ASSERT_TRUE(cronDayTimes);
    EXPECT_EQ(intervalOf(*cronDayTimes), 0);
    EXPECT_EQ(intervalOf(*parseSystemdCalendar({QStringLiteral("Mon,Tue *-*-* 02:00:00")})), 0);
    EXPECT_EQ(intervalOf(*parseCronTimes({QStringLiteral("0 2 * * 1,2")})), 0);
}

TEST(TaskCalendar, SchedulesNotWrittenHereAreNotTakenForOnes) {
    for (const QStringList& values :
         {QStringList{}, QStringList{QStringLiteral("daily")},
          QStringList{QStringLiteral("*-*-* 24:00:00")},
          QStringList{QStringLiteral("*-*-01/2 02:00:00")},
          QStringList{QStringLiteral("Mon..Fri *-*-* 02:00:00")},
          QStringList{QStringLiteral("Hol *-*-* 02:00:00")},
          QStringList{QStringLiteral("*-*-* 02:00:00"), QStringLiteral("2026-12-13 02:00:00")}}) {
        EXPECT_FALSE(parseSystemdCalendar(values)) << values.join(u';').toStdString();
    }
    for (const QStringList& times :
         {QStringList{QStringLiteral("*/5 * * * *")}, QStringList{QStringLiteral("0 2 * * 1-5")},
          QStringList{QStringLiteral("60 2 * * *")}, QStringList{QStringLiteral("0 2 1-31/2 * *")},
          QStringList{QStringLiteral("0 2 * * 8")}}) {
        EXPECT_FALSE(parseCronTimes(times)) << times.join(u';').toStdString();
    }
}

// What the hosts make of the lines: systemd (its own calculation) and cron (by its rules) start
// at the same moments, each exactly one interval after the one before, over two weeks.
TEST(TaskCalendar, SystemdAndCronStartExactlyOneIntervalApart) {
    if (!testing::systemdAnalyzeInstalled()) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    const QDateTime base = utc("2026-12-13 03:00");
    for (const Case& c : kKept) {
        if (c.interval < 60) {
            continue;
        }
        SCOPED_TRACE(std::string(c.start) + " every " + std::to_string(c.interval));
        const TaskCalendar calendar = *calendarFor(utc(c.start), c.interval);
        const int iterations = std::max(3, 2 * kWeekMinutes / c.interval);
        const std::vector<QDateTime> bySystemd = testing::systemdAnalyzeStarts(
            systemdCalendar(calendar), base, iterations, QStringLiteral("UTC"));
        ASSERT_EQ(bySystemd.size(), size_t(iterations));
        for (size_t i = 1; i < bySystemd.size(); ++i) {
            EXPECT_EQ(bySystemd[i - 1].secsTo(bySystemd[i]), qint64{c.interval} * 60)
                << bySystemd[i].toString(Qt::ISODate).toStdString();
        }
        EXPECT_EQ(cronStarts(cronTimes(calendar), base, iterations), bySystemd);
    }
}

}  // namespace
}  // namespace tidora::tasklib
