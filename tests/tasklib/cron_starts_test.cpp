// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <QTimeZone>

#include <gtest/gtest.h>

#include "fixtures/wall_clock.h"
#include "tasklib/cron_starts.h"

namespace tidora::tasklib {
namespace {

using testing::utc;

struct Case {
    std::vector<const char*> lines;
    std::vector<const char*> starts;
};

// After Sunday 2026-12-13 00:00. The rules as crontab(5) and cron's own code have them.
const std::vector<Case> kCases = {
    // Both day fields restricted: either one (crontab(5)'s own example).
    {{"30 4 1,15 * 5"},
     {"2026-12-15 04:30", "2026-12-18 04:30", "2026-12-25 04:30", "2027-01-01 04:30"}},
    // A day field beginning with '*' is unrestricted, stepped or not: both must match.
    {{"0 12 */2 * 5"}, {"2026-12-25 12:00", "2027-01-01 12:00", "2027-01-15 12:00"}},
    {{"0 12 1-31/2 * 5"},
     {"2026-12-13 12:00", "2026-12-15 12:00", "2026-12-17 12:00", "2026-12-18 12:00"}},
    // Sunday is 0 and 7 and "sun".
    {{"0 9 * * 7"}, {"2026-12-13 09:00", "2026-12-20 09:00"}},
    {{"0 9 * * 0"}, {"2026-12-13 09:00", "2026-12-20 09:00"}},
    {{"0 9 * * Sun"}, {"2026-12-13 09:00", "2026-12-20 09:00"}},
    {{"15 8 * feb mon"}, {"2027-02-01 08:15", "2027-02-08 08:15"}},
    {{"0 0 29 2 *"}, {"2028-02-29 00:00"}},
    {{"0 10-14/2 * * *"}, {"2026-12-13 10:00", "2026-12-13 12:00", "2026-12-13 14:00"}},
    // Several lines make one sequence.
    {{"0 9 * * *", "30 8 * * 1"},
     {"2026-12-13 09:00", "2026-12-14 08:30", "2026-12-14 09:00", "2026-12-15 09:00"}},
};

TEST(CronStarts, CronsOwnRules) {
    const QDateTime after = utc("2026-12-13 00:00");
    for (const Case& c : kCases) {
        QStringList lines;
        for (const char* l : c.lines) {
            lines.append(QLatin1String(l));
        }
        SCOPED_TRACE(lines.join(u';').toStdString());
        std::vector<QDateTime> expected;
        for (const char* s : c.starts) {
            expected.push_back(utc(s));
        }
        EXPECT_EQ(cronStarts(lines, after, int(expected.size())), expected);
    }
}

struct ZoneCase {
    const char* zone;
    const char* after;  // local time there
    std::vector<const char*> lines;
    std::vector<const char*> starts;  // local times with their offsets
};

// Across changes to and from summer time, as cron runs them (cron(8): a fixed time skipped runs
// soon after the change, one repeated runs once; a line with '*' in the minute or hour field
// keeps to the clock). Europe/Berlin: 2027-03-28 02:00 -> 03:00, 2027-10-31 03:00 -> 02:00.
// America/New_York: 2027-03-14 02:00 -> 03:00, 2027-11-07 02:00 -> 01:00.
// Australia/Lord_Howe, half an hour: 2027-10-03 02:00 -> 02:30, 2027-04-04 02:00 -> 01:30.
const std::vector<ZoneCase> kZoneCases = {
    // Weekly on Sunday at 02:30, and daily: the skipped start comes when the change ends.
    {"Europe/Berlin",
     "2027-03-20 12:00",
     {"30 2 * * 0"},
     {"2027-03-21T02:30:00+01:00", "2027-03-28T03:00:00+02:00", "2027-04-04T02:30:00+02:00"}},
    {"Europe/Berlin",
     "2027-03-27 12:00",
     {"30 2 * * *"},
     {"2027-03-28T03:00:00+02:00", "2027-03-29T02:30:00+02:00"}},
    // Every six hours as Tidora writes it, and hourly with every hour listed: fixed times too.
    {"Europe/Berlin",
     "2027-03-27 21:00",
     {"30 2,8,14,20 * * *"},
     {"2027-03-28T03:00:00+02:00", "2027-03-28T08:30:00+02:00"}},
    {"Europe/Berlin",
     "2027-03-28 00:30",
     {"15 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23 * * *"},
     {"2027-03-28T01:15:00+01:00", "2027-03-28T03:00:00+02:00", "2027-03-28T03:15:00+02:00"}},
    // Hourly with '*': the skipped hour is not caught up; the first minute after it is its own.
    {"Europe/Berlin",
     "2027-03-28 00:30",
     {"15 * * * *"},
     {"2027-03-28T01:15:00+01:00", "2027-03-28T03:15:00+02:00"}},
    {"Europe/Berlin",
     "2027-03-28 00:30",
     {"0 * * * *"},
     {"2027-03-28T01:00:00+01:00", "2027-03-28T03:00:00+02:00", "2027-03-28T04:00:00+02:00"}},
    // Back in autumn: a fixed time in the repeated hour once, a '*' hour twice.
    {"Europe/Berlin",
     "2027-10-30 12:00",
     {"30 2 * * *"},
     {"2027-10-31T02:30:00+02:00", "2027-11-01T02:30:00+01:00"}},
    {"Europe/Berlin",
     "2027-10-31 01:00",
     {"30 * * * *"},
     {"2027-10-31T01:30:00+02:00", "2027-10-31T02:30:00+02:00", "2027-10-31T02:30:00+01:00",
      "2027-10-31T03:30:00+01:00"}},
    {"America/New_York",
     "2027-03-13 12:00",
     {"30 2 * * 0"},
     {"2027-03-14T03:00:00-04:00", "2027-03-21T02:30:00-04:00"}},
    {"America/New_York",
     "2027-11-06 12:00",
     {"30 1 * * *"},
     {"2027-11-07T01:30:00-04:00", "2027-11-08T01:30:00-05:00"}},
    {"America/New_York",
     "2027-11-07 00:00",
     {"*/30 1 * * *"},
     {"2027-11-07T01:00:00-04:00", "2027-11-07T01:30:00-04:00", "2027-11-07T01:00:00-05:00",
      "2027-11-07T01:30:00-05:00"}},
    {"Australia/Lord_Howe",
     "2027-10-03 00:00",
     {"15 2 * * *", "45 2 * * *"},
     {"2027-10-03T02:30:00+11:00", "2027-10-03T02:45:00+11:00", "2027-10-04T02:15:00+11:00"}},
    {"Australia/Lord_Howe",
     "2027-10-03 00:00",
     {"15 * * * *"},
     {"2027-10-03T00:15:00+10:30", "2027-10-03T01:15:00+10:30", "2027-10-03T03:15:00+11:00"}},
    {"Australia/Lord_Howe",
     "2027-04-04 00:00",
     {"45 1 * * *"},
     {"2027-04-04T01:45:00+11:00", "2027-04-05T01:45:00+10:30"}},
    {"Australia/Lord_Howe",
     "2027-04-04 00:50",
     {"45 * * * *"},
     {"2027-04-04T01:45:00+11:00", "2027-04-04T01:45:00+10:30", "2027-04-04T02:45:00+10:30"}},
};

TEST(CronStarts, AcrossSummerTimeAsCronRunsThem) {
    for (const ZoneCase& c : kZoneCases) {
        QStringList lines;
        for (const char* l : c.lines) {
            lines.append(QLatin1String(l));
        }
        SCOPED_TRACE(std::string(c.zone) + " " + lines.join(u';').toStdString());
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid());
        const QString local = QLatin1String(c.after);
        const QDateTime after(QDate::fromString(local.left(10), Qt::ISODate),
                              QTime::fromString(local.mid(11), Qt::ISODate), zone);
        const std::optional<std::vector<QDateTime>> starts =
            cronStarts(lines, after, int(c.starts.size()));
        ASSERT_TRUE(starts);
        std::vector<std::string> shown;
        for (const QDateTime& t : *starts) {
            shown.push_back(t.toString(Qt::ISODate).toStdString());
        }
        EXPECT_EQ(shown, std::vector<std::string>(c.starts.begin(), c.starts.end()));
    }
}

// The zone is the host's own where the moment is a local time, as for the crontab's lines.
TEST(CronStarts, LocalTimeIsTheHostsZone) {
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    ::tzset();
    const std::optional<std::vector<QDateTime>> starts =
        cronStarts({QStringLiteral("30 2 * * 0")}, QDateTime(QDate(2027, 3, 20), QTime(12, 0)), 2);
    // Local times are read in the zone in force.
    std::vector<std::string> shown;
    for (const QDateTime& t : starts.value_or(std::vector<QDateTime>{})) {
        shown.push_back(t.toUTC().toString(Qt::ISODate).toStdString());
    }
    if (savedZone.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", savedZone);
    }
    ::tzset();
    EXPECT_EQ(shown, (std::vector<std::string>{"2027-03-21T01:30:00Z", "2027-03-28T01:00:00Z"}));
}

TEST(CronStarts, FieldsCronWouldNotTakeGiveNoStarts) {
    for (const char* times : {"5/10 * * * *", "* * * *", "61 * * * *", "0 0 0 * *", "0 0 * 13 *",
                              "0 0 * * 8", "0 0 * * xyz", "0 0 */0 * *", "0 5-2 * * *"}) {
        EXPECT_FALSE(cronStarts({QLatin1String(times)}, utc("2026-12-13 00:00"), 3)) << times;
    }
}

}  // namespace
}  // namespace tidora::tasklib
