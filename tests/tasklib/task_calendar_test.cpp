#include <QProcess>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tasklib/task_calendar.h"

namespace tidora::tasklib {
namespace {

QDateTime utc(const char* text) {
    QDateTime t = QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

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
    std::vector<const char*> systemd;
    std::vector<const char*> cron;
    int kept;  // the interval the calendar keeps
};

const std::vector<Case> kCases = {
    {"2026-12-13 02:00", 1440, {"*-*-* 02:00:00"}, {"0 2 * * *"}, 1440},
    {"2026-12-13 01:30", 360, {"*-*-* 01,07,13,19:30:00"}, {"30 1,7,13,19 * * *"}, 360},
    {"2026-12-13 00:00",
     90,
     {"*-*-* 00,03,06,09,12,15,18,21:00:00", "*-*-* 01,04,07,10,13,16,19,22:30:00"},
     {"0 0,3,6,9,12,15,18,21 * * *", "30 1,4,7,10,13,16,19,22 * * *"},
     90},
    // Seven hours do not divide a day: the day's sequence starts again from the start's time.
    {"2026-12-13 02:00", 420, {"*-*-* 02,09,16,23:00:00"}, {"0 2,9,16,23 * * *"}, 420},
    {"2026-12-13 23:45", 1, {}, {}, 1},
    {"2026-12-16 05:15", 7 * 1440, {"Wed *-*-* 05:15:00"}, {"15 5 * * 3"}, 7 * 1440},
    {"2026-12-13 02:00", 2 * 1440, {"*-*-01/2 02:00:00"}, {"0 2 1-31/2 * *"}, 2 * 1440},
    {"2026-12-14 06:00", 3 * 1440, {"*-*-02/3 06:00:00"}, {"0 6 2-31/3 * *"}, 3 * 1440},
    // Longer than a day counts in whole days.
    {"2026-12-13 02:00", 25 * 60, {"*-*-* 02:00:00"}, {"0 2 * * *"}, 1440},
};

TEST(TaskCalendar, StartAndIntervalBecomeCalendarsThatReadBackTheSame) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.start) + " every " + std::to_string(c.interval));
        const TaskCalendar calendar = calendarFor(utc(c.start), c.interval);
        if (!c.systemd.empty()) {
            EXPECT_EQ(systemdCalendar(calendar), list(c.systemd));
            EXPECT_EQ(cronTimes(calendar), list(c.cron));
        }
        EXPECT_EQ(intervalOf(calendar), c.kept);
        EXPECT_EQ(parseSystemdCalendar(systemdCalendar(calendar)), calendar);
        EXPECT_EQ(parseCronTimes(cronTimes(calendar)), calendar);
        EXPECT_EQ(nextStart(calendar, utc(c.start).addSecs(-60)), utc(c.start));
    }
}

TEST(TaskCalendar, SchedulesNotWrittenHereAreNotTakenForOnes) {
    for (const QStringList& values :
         {QStringList{}, QStringList{QStringLiteral("daily")},
          QStringList{QStringLiteral("*-*-* 24:00:00")},
          QStringList{QStringLiteral("*-*-* 02:00:00"), QStringLiteral("Mon *-*-* 02:00:00")},
          QStringList{QStringLiteral("*-*-00/3 02:00:00")}}) {
        EXPECT_FALSE(parseSystemdCalendar(values)) << values.join(u';').toStdString();
    }
    for (const QStringList& times :
         {QStringList{QStringLiteral("*/5 * * * *")}, QStringList{QStringLiteral("0 2 * * 1-5")},
          QStringList{QStringLiteral("60 2 * * *")}}) {
        EXPECT_FALSE(parseCronTimes(times)) << times.join(u';').toStdString();
    }
}

// What systemd itself makes of the calendars: the same starts, in the same order.
TEST(TaskCalendar, SystemdComputesTheSameStarts) {
    if (QProcess::execute(QStringLiteral("systemd-analyze"), {QStringLiteral("--version")}) != 0) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    const char* base = "2026-12-13 03:00";
    constexpr int kIterations = 8;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.start) + " every " + std::to_string(c.interval));
        const TaskCalendar calendar = calendarFor(utc(c.start), c.interval);
        QProcess analyze;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        analyze.setProcessEnvironment(env);
        analyze.start(
            QStringLiteral("systemd-analyze"),
            QStringList{
                QStringLiteral("calendar"), QStringLiteral("--iterations=%1").arg(kIterations),
                QStringLiteral("--base-time=") + QLatin1String(base) + QStringLiteral(":00")} +
                systemdCalendar(calendar));
        ASSERT_TRUE(analyze.waitForFinished(30000));
        const QString out = QString::fromUtf8(analyze.readAll());
        ASSERT_EQ(analyze.exitCode(), 0) << out.toStdString();
        std::vector<QDateTime> theirs;
        for (const QString& line : out.split(u'\n')) {
            const qsizetype colon = line.indexOf(QStringLiteral(": "));
            const QString label = line.left(colon).trimmed();
            if (label == u"Next elapse" || label.startsWith(QStringLiteral("Iter."))) {
                QDateTime t = QDateTime::fromString(line.mid(colon + 2).mid(4, 19),
                                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                t.setTimeSpec(Qt::UTC);
                theirs.push_back(t);
            }
        }
        std::sort(theirs.begin(), theirs.end());
        theirs.erase(std::unique(theirs.begin(), theirs.end()), theirs.end());
        ASSERT_GE(theirs.size(), size_t{kIterations});
        QDateTime after = utc(base);
        for (int i = 0; i < kIterations; ++i) {
            after = nextStart(calendar, after);
            EXPECT_EQ(after, theirs[i]) << i;
        }
    }
}

}  // namespace
}  // namespace tidora::tasklib
