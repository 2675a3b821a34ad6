// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/fake_scheduler_tools.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/systemd_analyze.h"
#include "fixtures/temp_dir.h"
#include "fixtures/wall_clock.h"

namespace tidora::app {
namespace {

using testing::FakeSchedulerTools;

struct SchedulePrefix {
    explicit SchedulePrefix(bool userInstance) : tools(userInstance), b(tmp / "prefix") {
        b.fresh().write();
    }
    CliRun run(const std::string& arguments) const {
        return runCliOnPrefix(b.prefixDir(), tmp / "data", "schedule " + arguments);
    }
    QJsonObject shown() const {
        const CliRun r = run("--json");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return parseJson(r);
    }
    testing::TempDir tmp;
    FakeSchedulerTools tools;
    testing::PrefixBuilder b;
};

TEST(CliSchedule, SetShowSwitchAndRemoveTheTimer) {
    SchedulePrefix p(true);
    const QJsonObject before = p.shown();
    EXPECT_EQ(before.value("state").toString(), "absent");
    const std::string name = before.value("name").toString().toStdString();

    const CliRun set = p.run("set --every 6 --at 1:30 --regime 3");
    ASSERT_EQ(set.exitCode, 0) << set.out;
    EXPECT_NE(set.out.find("State:     on (systemd user timer)"), std::string::npos) << set.out;
    EXPECT_NE(set.out.find("Interval:  every 6 hours"), std::string::npos) << set.out;
    EXPECT_NE(set.out.find("Regime:    3 (Полная очистка)"), std::string::npos) << set.out;
    const std::string timer = testing::readFile(p.tools.unitFolder() + "/" + name + ".timer");
    EXPECT_NE(timer.find("OnCalendar=*-*-* 01,07,13,19:30:00\n"), std::string::npos) << timer;

    const QJsonObject on = p.shown();
    EXPECT_EQ(on.value("state").toString(), "on");
    EXPECT_EQ(on.value("scheduler").toString(), "systemd user timer");
    EXPECT_EQ(on.value("intervalMinutes").toInt(), 360);
    EXPECT_EQ(on.value("regime").toInt(), 3);
    EXPECT_EQ(on.value("parameters").toString(), "s");
    EXPECT_TRUE(on.value("program").toString().endsWith("/src/ui/tidora"));
    EXPECT_EQ(on.value("environment").toString(),
              QString::fromStdString("WINEPREFIX=" + p.b.prefixDir()));
    // As the host computes it.
    if (testing::systemdAnalyzeInstalled()) {
        const std::vector<QDateTime> host = testing::systemdAnalyzeStarts(
            {"*-*-* 01,07,13,19:30:00"}, QDateTime::currentDateTime(), 1);
        ASSERT_EQ(host.size(), 1u);
        EXPECT_EQ(on.value("nextRun").toString(),
                  host.front().toLocalTime().toString("yyyy-MM-dd HH:mm"));
    }

    // Off reaches the timer at once; a failure says why.
    ASSERT_EQ(p.run("off").exitCode, 0);
    EXPECT_FALSE(p.tools.timerEnabled(name));
    EXPECT_EQ(p.shown().value("state").toString(), "off");
    p.tools.failSystemctl("enable");
    const CliRun refused = p.run("on");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find("Access denied"), std::string::npos) << refused.out;

    const CliRun removed = p.run("remove");
    ASSERT_EQ(removed.exitCode, 0) << removed.out;
    EXPECT_FALSE(std::filesystem::exists(p.tools.unitFolder() + "/" + name + ".timer"));
    EXPECT_EQ(p.shown().value("state").toString(), "absent");
}

TEST(CliSchedule, WithoutAUserInstanceTheCrontabCarriesIt) {
    SchedulePrefix p(false);
    const CliRun set = p.run("set --every 24 --at 03:15");
    ASSERT_EQ(set.exitCode, 0) << set.out;
    EXPECT_NE(set.out.find("State:     on (crontab)"), std::string::npos) << set.out;
    const std::string crontab = p.tools.crontab().value_or("");
    EXPECT_EQ(crontab.rfind("15 3 * * * WINEPREFIX='" + p.b.prefixDir() + "' '", 0), 0u) << crontab;
    EXPECT_NE(crontab.find("/src/ui/tidora' 's' # tidora-task Tidora-"), std::string::npos)
        << crontab;
    ASSERT_EQ(p.run("off").exitCode, 0);
    EXPECT_EQ(p.tools.crontab().value_or("").rfind("#off: 15 3 * * *", 0), 0u);
}

// A task line the user commented out by hand shows as off, with no next run and the interval its
// line keeps; 'on' makes exactly that line active again.
TEST(CliSchedule, ALineCommentedOutByHandIsOffUntilSwitchedOn) {
    SchedulePrefix p(false);
    ASSERT_EQ(p.run("set --every 24 --at 03:15").exitCode, 0);
    const std::string active = p.tools.crontab().value_or("");
    const std::string user = "# the user's own\n0 5 * * * /bin/true\n";
    p.tools.setCrontab(user + "# " + active);
    const CliRun shown = p.run("");
    EXPECT_EQ(shown.exitCode, 0) << shown.out;
    for (const char* line :
         {"State:     off (crontab)\n", "Next run:  none\n", "Interval:  every 24 hours\n"}) {
        EXPECT_NE(shown.out.find(line), std::string::npos) << line << shown.out;
    }
    const CliRun on = p.run("on");
    ASSERT_EQ(on.exitCode, 0) << on.out;
    EXPECT_NE(on.out.find("State:     on (crontab)\n"), std::string::npos) << on.out;
    EXPECT_EQ(p.tools.crontab(), user + active);
}

// The next starts the schedule shows, as local times.
std::vector<QDateTime> shownRuns(const QJsonObject& shown) {
    std::vector<QDateTime> runs;
    for (const QJsonValue& v : shown.value("nextRuns").toArray()) {
        runs.push_back(QDateTime::fromString(v.toString(), "yyyy-MM-dd HH:mm"));
    }
    return runs;
}

// Hours between two local times: on the wall clock for a calendar, which the host reads in local
// time, or in real time for a chain of starts.
qint64 hoursApart(const QDateTime& a, const QDateTime& b, bool wallClock) {
    return (wallClock ? testing::wallClockSeconds(a, b) : a.secsTo(b)) / 3600;
}

// What the schedule shows is what the host does: every 7 hours comes every 7 hours (a day's
// times started again each day gave gaps of 3 and 7 hours), and every 48 or 8784 hours, which no
// calendar keeps (they ran on the 31st and the 1st, and on the 13th of every month), come that far
// apart from the first start on.
TEST(CliSchedule, TheHostStartsItEveryIntervalItShows) {
    if (!testing::systemdAnalyzeInstalled()) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    for (const bool timers : {true, false}) {
        SchedulePrefix p(timers);
        for (const int hours : {7, 48, 8784}) {
            if (!timers && hours != 7) {
                continue;
            }
            SCOPED_TRACE(std::to_string(hours) + (timers ? " h, timer" : " h, crontab"));
            const CliRun set = p.run("set --every " + std::to_string(hours) + " --at 10:00");
            ASSERT_EQ(set.exitCode, 0) << set.out;
            EXPECT_NE(set.out.find("Interval:  every " + std::to_string(hours) + " hours\n"),
                      std::string::npos)
                << set.out;
            EXPECT_NE(set.out.find("Then:      "), std::string::npos) << set.out;
            const QJsonObject shown = p.shown();
            EXPECT_EQ(shown.value("intervalMinutes").toInt(), hours * 60);
            const std::vector<QDateTime> runs = shownRuns(shown);
            ASSERT_GE(runs.size(), 2u);
            EXPECT_EQ(runs.size(), hours == 8784 ? 2u : 5u)
                << "a chain's timer holds its starts for eight weeks, and two at least";
            EXPECT_EQ(shown.value("nextRun").toString(), shown.value("nextRuns")[0].toString());
            const QDateTime today10(QDate::currentDate(), QTime(10, 0));
            for (size_t i = 0; i < runs.size(); ++i) {
                EXPECT_GT(runs[i], QDateTime::currentDateTime().addSecs(-60));
                const QDateTime before = i == 0 ? today10 : runs[i - 1];
                EXPECT_EQ(hoursApart(before, runs[i], hours == 7) % hours, 0)
                    << runs[i].toString(Qt::ISODate).toStdString();
                if (i > 0) {
                    EXPECT_EQ(hoursApart(before, runs[i], hours == 7), hours);
                }
            }
        }
    }
}

// Without a user instance an interval no crontab line keeps is refused, naming the nearest ones
// that are kept, and nothing changes.
TEST(CliSchedule, TheCrontabRefusesIntervalsItCannotKeep) {
    SchedulePrefix p(false);
    for (const auto& [every, why] :
         {std::pair{"5",
                    "every 5 hours cannot be kept by cron; the nearest that can: 4 or 6 hours"},
          {"48", "every 48 hours cannot be kept by cron; the nearest that can: 42 or 56 hours"},
          {"8784", "every 8784 hours cannot be kept by cron; the nearest that can: 168 hours"}}) {
        const CliRun r = p.run(std::string("set --every ") + every + " --at 10:00");
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_NE(r.out.find(std::string("tidora-cli: ") + why + "\n"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(p.tools.crontab());
    EXPECT_EQ(p.shown().value("state").toString(), "absent");
}

// A timer whose starts are not evenly apart, as an earlier version wrote every 7 hours, is not
// shown as keeping an interval; its next runs show what it does.
TEST(CliSchedule, AnUnevenScheduleIsShownAsOne) {
    if (!testing::systemdAnalyzeInstalled()) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    SchedulePrefix p(true);
    ASSERT_EQ(p.run("set --every 24 --at 2:00").exitCode, 0);
    const std::string name = p.shown().value("name").toString().toStdString();
    const std::string timerPath = p.tools.unitFolder() + "/" + name + ".timer";
    std::string timer = testing::readFile(timerPath);
    const std::string daily = "OnCalendar=*-*-* 02:00:00\n";
    ASSERT_NE(timer.find(daily), std::string::npos) << timer;
    timer.replace(timer.find(daily), daily.size(), "OnCalendar=*-*-* 02,09,16,23:00:00\n");
    testing::writeFile(timerPath, timer);

    const CliRun shown = p.run("");
    EXPECT_EQ(shown.exitCode, 0) << shown.out;
    EXPECT_EQ(shown.out.find("every 7 hours"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Interval:  uneven"), std::string::npos) << shown.out;
    const QJsonObject o = p.shown();
    EXPECT_EQ(o.value("intervalMinutes").toInt(), 0);
    const std::vector<QDateTime> runs = shownRuns(o);
    ASSERT_EQ(runs.size(), 5u);
    std::set<qint64> gaps;
    for (size_t i = 1; i < runs.size(); ++i) {
        gaps.insert(hoursApart(runs[i - 1], runs[i], true));
    }
    EXPECT_EQ(gaps, (std::set<qint64>{3, 7})) << "what the host does";
}

TEST(CliSchedule, BadArgumentsChangeNothing) {
    SchedulePrefix p(true);
    for (const char* arguments :
         {"set", "set --every 0", "set --every 9000", "set --every six", "--every 6",
          "set --every 6 --at 25:00", "set --every 6 --regime 5", "on --json", "bogus", "on off",
          "off --regime 2"}) {
        const CliRun r = p.run(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments << ": " << r.out;
    }
    EXPECT_TRUE(p.tools.takeCalls().empty());
    const CliRun help = runCli("--help");
    EXPECT_NE(help.out.find("schedule"), std::string::npos);
}

}  // namespace
}  // namespace tidora::app
