// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/systemd_analyze.h"
#include "fixtures/wall_clock.h"
#include "tasklib/start_chain.h"

namespace tidora::tasklib {
namespace {

using testing::utc;

// secsTo counts real elapsed seconds, so a clock change in the user's zone cannot hide an uneven
// gap.
void expectEvenlyApart(const std::vector<QDateTime>& starts, int intervalMinutes) {
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i - 1].secsTo(starts[i]), qint64{intervalMinutes} * 60)
            << starts[i].toString(Qt::ISODate).toStdString();
    }
}

// The next starts after now, counted from the anchor; the first never before it.
TEST(StartChain, StartsAfterTheMomentCountedFromTheAnchor) {
    const QDateTime anchor = utc("2026-12-13 10:00");
    const std::vector<QDateTime> five = chainStarts(anchor, 5 * 60, utc("2026-12-13 15:00"));
    ASSERT_GE(five.size(), 2u);
    // With the anchor at 10:00 and five hours, 15:00 is itself a start but not after the moment,
    // so the first start is 20:00.
    EXPECT_EQ(five.front(), utc("2026-12-13 20:00")) << "strictly after the moment";
    expectEvenlyApart(five, 5 * 60);
    // The count stops at 256, fewer than eight weeks of five-hour starts would give.
    EXPECT_EQ(five.size(), 256u) << "eight weeks would be more";

    const std::vector<QDateTime> early = chainStarts(anchor, 5 * 60, utc("2026-12-12 23:00"));
    // A moment before the anchor gives the anchor itself as the first start.
    EXPECT_EQ(early.front(), anchor);

    // Eight weeks hold no second start: two all the same.
    const std::vector<QDateTime> leap = chainStarts(anchor, 8784 * 60, utc("2027-01-01 00:00"));
    // 8784 hours are 366 days, so the first start after the moment comes a year on, and a second
    // follows although it lies beyond eight weeks.
    EXPECT_EQ(leap, (std::vector<QDateTime>{utc("2027-12-14 10:00"), utc("2028-12-14 10:00")}));

    const std::vector<QDateTime> nine = chainStarts(anchor, 9 * 60, utc("2026-12-13 10:00"));
    EXPECT_EQ(nine.front(), utc("2026-12-13 19:00"));
    // Starts fall k * 540 minutes after the moment, and they fit within eight weeks (80640
    // minutes) for k up to 149.
    EXPECT_EQ(nine.size(), 149u) << "all those within eight weeks";
    expectEvenlyApart(nine, 9 * 60);
}

TEST(StartChain, TheTimersLinesHoldTheStartsAndGiveThemBack) {
    const std::vector<QDateTime> starts = {utc("2026-12-13 15:00"), utc("2026-12-13 20:00"),
                                           utc("2026-12-14 01:00"), utc("2026-12-14 06:00")};
    // Starts on one day that share minute and second become one line, with their hours joined by
    // commas, all in UTC.
    const QStringList values = absoluteCalendar(starts);
    EXPECT_EQ(values, (QStringList{QStringLiteral("2026-12-13 15,20:00:00 UTC"),
                                   QStringLiteral("2026-12-14 01,06:00:00 UTC")}));
    EXPECT_EQ(parseAbsoluteCalendar(values), starts);
    EXPECT_EQ(chainInterval(starts), 5 * 60);

    // Every 100 minutes the minute changes from start to start, so grouping cannot merge them, yet
    // the round trip stays exact.
    const std::vector<QDateTime> minutes = chainStarts(utc("2026-12-13 10:00"), 100, starts[0]);
    const std::optional<std::vector<QDateTime>> back =
        parseAbsoluteCalendar(absoluteCalendar(minutes));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, minutes);
    EXPECT_EQ(chainInterval(*back), 100);

    EXPECT_EQ(chainInterval({starts[0]}), 0);
    // Gaps of five hours and then ten hours keep no interval, so the result is 0.
    EXPECT_EQ(chainInterval({starts[0], starts[1], starts[3]}), 0);
    // Refused inputs: no value, a time without UTC, wildcards, an impossible day, and an absolute
    // value mixed with a recurring one.
    for (const QStringList& other :
         {QStringList{}, QStringList{QStringLiteral("2026-12-13 15:00:00")},
          QStringList{QStringLiteral("*-*-* 15:00:00")},
          QStringList{QStringLiteral("2026-02-30 15:00:00 UTC")},
          QStringList{QStringLiteral("2026-12-13 15:00:00 UTC"), QStringLiteral("daily")}}) {
        EXPECT_FALSE(parseAbsoluteCalendar(other)) << other.join(u';').toStdString();
    }
}

// systemd starts the timer at the chain's starts, exactly the interval apart in real time, also
// where the user's clock goes back an hour (Berlin, 2026-10-25).
TEST(StartChain, SystemdStartsATimerOfTheseLinesExactlyOneIntervalApart) {
    if (!testing::systemdAnalyzeInstalled()) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    for (const int interval : {5 * 60, 9 * 60, 48 * 60, 100}) {
        SCOPED_TRACE(interval);
        const QDateTime after = utc("2026-10-20 12:00");
        const std::vector<QDateTime> starts = chainStarts(utc("2026-10-01 06:30"), interval, after);
        // systemd is asked for exactly as many starts as the chain holds.
        const int iterations = int(starts.size());
        // The run in the Berlin zone crosses that zone's autumn clock change, where local hours
        // repeat.
        for (const char* zone : {"UTC", "Europe/Berlin"}) {
            SCOPED_TRACE(zone);
            const std::vector<QDateTime> bySystemd = testing::systemdAnalyzeStarts(
                absoluteCalendar(starts), after, iterations, QLatin1String(zone));
            EXPECT_EQ(bySystemd, starts);
            expectEvenlyApart(bySystemd, interval);
        }
    }
}

}  // namespace
}  // namespace tidora::tasklib
