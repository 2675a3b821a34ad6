// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>
#include <vector>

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

TEST(CronStarts, FieldsCronWouldNotTakeGiveNoStarts) {
    for (const char* times : {"5/10 * * * *", "* * * *", "61 * * * *", "0 0 0 * *", "0 0 * 13 *",
                              "0 0 * * 8", "0 0 * * xyz", "0 0 */0 * *", "0 5-2 * * *"}) {
        EXPECT_FALSE(cronStarts({QLatin1String(times)}, utc("2026-12-13 00:00"), 3)) << times;
    }
}

}  // namespace
}  // namespace tidora::tasklib
