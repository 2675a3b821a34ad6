// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDateTime>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagnostics/date_time.h"
#include "fixtures/fake_scheduler_tools.h"
#include "fixtures/systemd_analyze.h"
#include "fixtures/wall_clock.h"
#include "frame/task_scheduler.h"

namespace tidora::frame {
namespace {

using testing::FakeSchedulerTools;
using Calls = std::vector<std::string>;

// The name becomes the stem of the unit files and the tag at the end of the crontab line.
const QString kName = QStringLiteral("Tidora-home-anna-.wine-0a1b2c3d");
// The record holds raw pointers into these strings, so they live at namespace scope for the whole
// run rather than inside record().
const std::u16string kNameText = kName.toStdU16String();
const std::u16string kProgram = u"/usr/local/bin/tidora";
const std::u16string kParameters = u"s";
const std::u16string kEnvironment = u"WINEPREFIX=/home/anna/.wine";
const std::u16string kUser = u"anna";

// The record as the program fills it for a task every six hours from 01:30.
TeTaskItemRecord record() {
    TeTaskItemRecord r{};
    r.sName = kNameText.c_str();
    r.sCreator = kUser.c_str();
    r.sUser = kUser.c_str();
    r.AppFileName = kProgram.c_str();
    r.AppParameters = kParameters.c_str();
    r.sEnvironment = kEnvironment.c_str();
    r.sStartTime = diagnostics::daysFromDateTime(QDateTime(QDate(2026, 12, 13), QTime(1, 30)));
    // Intervals are in minutes: 360 from 01:30 gives starts at 01:30, 07:30, 13:30 and 19:30, the
    // hours the calendar and crontab checks below expect.
    r.sInterval = 360;
    r.sDuration = 360;
    r.tTriggerType = 1;
    r.dDayInterval = 1;
    return r;
}

// A null field gives a null string, so unset pointers can be compared without a crash.
QString text(const char16_t* p) {
    return p ? QString::fromUtf16(p) : QString();
}

class TaskLibrary : public ::testing::Test {
protected:
    // Each test loads the library afresh and frees it in TearDown.
    void SetUp() override { ASSERT_TRUE(LoadTaskScheduler(QStringLiteral(TIDORA_TASK_LIBRARY))); }
    void TearDown() override { FreeTaskScheduler(); }
};

TEST_F(TaskLibrary, ASystemdUserTimerIsWrittenEnabledReadSwitchedAndDeleted) {
    // true makes the fake offer a systemd user instance, so the task becomes a timer; takeCalls
    // returns the commands run since the last take.
    FakeSchedulerTools tools(true);
    const std::string timer = tools.unitFolder() + "/" + kName.toStdString() + ".timer";
    const std::string service = tools.unitFolder() + "/" + kName.toStdString() + ".service";

    // Taken before the set, so the host's first start after it can be matched against the next run
    // read back.
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(we_SetTask(record())) << TaskSchedulerError().toStdString();
    // Started afresh: a start before now of the new calendar is not caught up at once.
    EXPECT_EQ(tools.takeCalls(),
              (Calls{"systemctl --user daemon-reload",
                     "systemctl --user stop " + kName.toStdString() + ".timer",
                     "systemctl --user clean --what=state " + kName.toStdString() + ".timer",
                     "systemctl --user enable --now " + kName.toStdString() + ".timer"}));
    // A timer unit and the service it starts are written to the fake's unit folder.
    EXPECT_TRUE(std::filesystem::exists(timer));
    EXPECT_TRUE(std::filesystem::exists(service));

    TeTaskItemRecord read{};
    ASSERT_TRUE(we_GetTask(kName, read)) << TaskSchedulerError().toStdString();
    EXPECT_EQ(text(read.AppFileName), text(kProgram.c_str()));
    EXPECT_EQ(text(read.AppParameters), QStringLiteral("s"));
    EXPECT_EQ(text(read.sEnvironment), text(kEnvironment.c_str()));
    EXPECT_EQ(read.sInterval, 360);
    EXPECT_TRUE(read.tEnabledFlag);
    EXPECT_EQ(read.tScheduler, kTaskSchedulerSystemdTimer);
    // The next run is the host's, not one worked out here.
    if (testing::systemdAnalyzeInstalled()) {
        // systemd-analyze works out the first start of the same calendar after the moment taken
        // before the set.
        const std::vector<QDateTime> host =
            testing::systemdAnalyzeStarts({QStringLiteral("*-*-* 01,07,13,19:30:00")}, before, 1);
        ASSERT_EQ(host.size(), 1u);
        EXPECT_EQ(diagnostics::dateTimeFromDays(read.tNextRun).toSecsSinceEpoch(),
                  host.front().toSecsSinceEpoch());
    }

    // A disabled timer is still found, with its next run reported as 0.
    ASSERT_TRUE(we_SetTaskEnabled(kName, false));
    EXPECT_FALSE(tools.timerEnabled(kName.toStdString()));
    ASSERT_TRUE(we_GetTask(kName, read));
    EXPECT_FALSE(read.tEnabledFlag);
    EXPECT_EQ(read.tNextRun, 0);
    ASSERT_TRUE(we_SetTaskEnabled(kName, true));
    EXPECT_TRUE(tools.timerEnabled(kName.toStdString()));
    // Clearing the log lets the delete's commands be checked alone.
    tools.takeCalls();

    ASSERT_TRUE(we_Deletetask(kName, 0));
    EXPECT_EQ(tools.takeCalls(),
              (Calls{"systemctl --user disable --now " + kName.toStdString() + ".timer",
                     "systemctl --user daemon-reload"}));
    EXPECT_FALSE(std::filesystem::exists(timer));
    EXPECT_FALSE(std::filesystem::exists(service));
    // After deletion the task is absent: false with an empty error, and deleting again fails.
    EXPECT_FALSE(we_GetTask(kName, read));
    EXPECT_EQ(TaskSchedulerError(), QString()) << "absent is no error";
    EXPECT_FALSE(we_Deletetask(kName, 0));
}

// With the timer file gone the task reads as absent, not as an error, and cannot be enabled.
TEST_F(TaskLibrary, AUnitRemovedByHandIsAbsent) {
    FakeSchedulerTools tools(true);
    ASSERT_TRUE(we_SetTask(record()));
    std::filesystem::remove(tools.unitFolder() + "/" + kName.toStdString() + ".timer");
    TeTaskItemRecord read{};
    EXPECT_FALSE(we_GetTask(kName, read));
    EXPECT_EQ(TaskSchedulerError(), QString());
    EXPECT_FALSE(we_SetTaskEnabled(kName, true));
}

TEST_F(TaskLibrary, SystemctlFailuresAreFailuresWithTheirReason) {
    FakeSchedulerTools tools(true);
    // The fake makes enable fail, and its message reaches TaskSchedulerError.
    tools.failSystemctl("enable");
    EXPECT_FALSE(we_SetTask(record()));
    EXPECT_TRUE(TaskSchedulerError().contains(QStringLiteral("Access denied")))
        << TaskSchedulerError().toStdString();

    // With 0 as second argument the enable failure no longer applies, as the set that follows
    // succeeds.
    tools.failSystemctl("enable", 0);
    ASSERT_TRUE(we_SetTask(record()));
    tools.failSystemctl("disable");
    EXPECT_FALSE(we_SetTaskEnabled(kName, false));
    // A timer that would not stop keeps its units: removed, it would run on unseen.
    EXPECT_FALSE(we_Deletetask(kName, 0));
    EXPECT_TRUE(std::filesystem::exists(tools.unitFolder() + "/" + kName.toStdString() + ".timer"));
    // A failing show makes the read fail with an error, unlike an absent task.
    tools.failSystemctl("show");
    TeTaskItemRecord read{};
    EXPECT_FALSE(we_GetTask(kName, read));
    EXPECT_FALSE(TaskSchedulerError().isEmpty());
}

// What the program asks before it sets a schedule, and after: whether the host keeps an interval
// (a timer keeps all; the crontab those that divide a week, else it names the nearest), and the
// host's next starts, evenly apart.
TEST_F(TaskLibrary, TheHostSaysWhichIntervalsItKeepsAndWhenItStarts) {
    if (!testing::systemdAnalyzeInstalled()) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    // Timers keep any interval and leave below and above at 0; the crontab keeps 7 hours, which
    // divides the 168 hours of a week, but not 5, for which it names 4 and 6.
    for (const bool timers : {true, false}) {
        SCOPED_TRACE(timers ? "timer" : "crontab");
        FakeSchedulerTools tools(timers);
        int32_t below = -1;
        int32_t above = -1;
        EXPECT_TRUE(we_CheckInterval(7 * 60, below, above)) << TaskSchedulerError().toStdString();
        EXPECT_EQ(we_CheckInterval(5 * 60, below, above), timers);
        EXPECT_EQ(below, timers ? 0 : 4 * 60);
        EXPECT_EQ(above, timers ? 0 : 6 * 60);
        if (!timers) {
            EXPECT_EQ(TaskSchedulerError().toStdString(),
                      "every 5 hours cannot be kept by cron; the nearest that can: 4 or 6 hours");
        }
        // A zero interval is refused by both kinds.
        EXPECT_FALSE(we_CheckInterval(0, below, above));

        TeTaskItemRecord r = record();
        r.sInterval = 7 * 60;
        ASSERT_TRUE(we_SetTask(r)) << TaskSchedulerError().toStdString();
        std::vector<double> starts;
        // Thirty next starts are asked of the host; the first must lie ahead and each must follow
        // the last by 7 hours.
        ASSERT_TRUE(we_GetNextRuns(kName, 30, starts)) << TaskSchedulerError().toStdString();
        ASSERT_EQ(starts.size(), 30u);
        EXPECT_GT(diagnostics::dateTimeFromDays(starts.front()), QDateTime::currentDateTime());
        for (size_t i = 1; i < starts.size(); ++i) {
            const QDateTime a = diagnostics::dateTimeFromDays(starts[i - 1]);
            const QDateTime b = diagnostics::dateTimeFromDays(starts[i]);
            // On the wall clock: the calendar is the user's local time.
            EXPECT_EQ(testing::wallClockSeconds(a, b), 7 * 3600)
                << b.toString(Qt::ISODate).toStdString();
        }
        ASSERT_TRUE(we_Deletetask(kName, 0));
        // After deletion no starts are given, the vector is emptied and no error is set.
        EXPECT_FALSE(we_GetNextRuns(kName, 30, starts));
        EXPECT_TRUE(starts.empty());
        EXPECT_EQ(TaskSchedulerError(), QString()) << "absent is no error";
    }
}

// Without a user instance the task is a crontab line; the user's own lines stay as they were.
TEST_F(TaskLibrary, WithoutAUserInstanceTheCrontabCarriesTheTask) {
    FakeSchedulerTools tools(false);
    // The user's own lines, which must stay unchanged ahead of the task's line.
    const std::string own = "# mine\nMAILTO=anna\n0 5 * * 1 /usr/bin/backup --all\n";
    tools.setCrontab(own);

    ASSERT_TRUE(we_SetTask(record())) << TaskSchedulerError().toStdString();
    // Minute 30 and hours 1,7,13,19 come from the 01:30 start and the 6-hour interval; the
    // variable's value and each argument are in single quotes, and the trailing tag names the
    // task.
    const std::string line =
        "30 1,7,13,19 * * * WINEPREFIX='/home/anna/.wine' "
        "'/usr/local/bin/tidora' 's' # tidora-task " +
        kName.toStdString() + "\n";
    EXPECT_EQ(tools.crontab(), own + line);
    // No unit folder is made when the crontab carries the task.
    EXPECT_FALSE(std::filesystem::exists(tools.unitFolder()));

    TeTaskItemRecord read{};
    ASSERT_TRUE(we_GetTask(kName, read));
    EXPECT_EQ(read.tScheduler, kTaskSchedulerCrontab);
    EXPECT_TRUE(read.tEnabledFlag);
    EXPECT_EQ(read.sInterval, 360);
    EXPECT_GT(diagnostics::dateTimeFromDays(read.tNextRun), QDateTime::currentDateTime());

    ASSERT_TRUE(we_SetTaskEnabled(kName, false));
    // Disabling keeps the line but comments it out with the "#off: " prefix.
    EXPECT_EQ(tools.crontab(), own + "#off: " + line);
    ASSERT_TRUE(we_GetTask(kName, read));
    EXPECT_FALSE(read.tEnabledFlag);
    EXPECT_EQ(read.tNextRun, 0);

    ASSERT_TRUE(we_Deletetask(kName, 0));
    // Deletion removes only the task's line.
    EXPECT_EQ(tools.crontab(), own);
    EXPECT_FALSE(we_GetTask(kName, read));

    // When the crontab cannot be opened, setting fails with the tool's message and reading is an
    // error, not an absence.
    tools.failCrontab();
    EXPECT_FALSE(we_SetTask(record()));
    EXPECT_TRUE(TaskSchedulerError().contains(QStringLiteral("cannot open the spool")));
    EXPECT_FALSE(we_GetTask(kName, read));
    EXPECT_FALSE(TaskSchedulerError().isEmpty()) << "a crontab that cannot be read is no absence";
}

// What the library refuses before it touches the host.
TEST_F(TaskLibrary, BadRecordsAreRefusedUntouched) {
    FakeSchedulerTools tools(true);
    const std::u16string badName = u"../evil";
    const std::u16string relative = u"tidora";
    const std::u16string newline = u"/usr/bin/tidora\nExecStartPre=/bin/sh";
    const std::u16string badVariable = u"1WINE=/x";
    const std::u16string quoted = u"/home/o'brien/bin/tidora";
    // Six copies of the good record, each with one bad field: a name with a path, a relative
    // program, a zero interval, a line break in the program, a variable name starting with a
    // digit, and a single quote, the mark the crontab line quotes with.
    std::vector<TeTaskItemRecord> records(6, record());
    records[0].sName = badName.c_str();
    records[1].AppFileName = relative.c_str();
    records[2].sInterval = 0;
    records[3].AppFileName = newline.c_str();
    records[4].sEnvironment = badVariable.c_str();
    records[5].AppFileName = quoted.c_str();
    for (const TeTaskItemRecord& r : records) {
        EXPECT_FALSE(we_SetTask(r));
        EXPECT_FALSE(TaskSchedulerError().isEmpty());
    }
    // Each refusal comes before any command or file: no calls were made and no unit folder exists.
    EXPECT_TRUE(tools.takeCalls().empty());
    EXPECT_FALSE(std::filesystem::exists(tools.unitFolder()));
    // Enabling checks the name as well.
    EXPECT_FALSE(we_SetTaskEnabled(QString::fromStdU16String(badName), true));
}

TEST(TaskLibraryAbsent, EveryCallIsFalse) {
    // With the library missing, loading fails, and each call after it returns false and leaves an
    // error.
    EXPECT_FALSE(LoadTaskScheduler(QStringLiteral("/nonexistent/libtidora-tasks.so")));
    EXPECT_FALSE(TaskSchedulerLoaded());
    TeTaskItemRecord r = record();
    EXPECT_FALSE(we_GetTask(kName, r));
    EXPECT_FALSE(we_SetTask(r));
    EXPECT_FALSE(we_SetTaskEnabled(kName, true));
    EXPECT_FALSE(we_Deletetask(kName, 0));
    std::vector<double> starts;
    EXPECT_FALSE(we_GetNextRuns(kName, 3, starts));
    int32_t below = 0;
    int32_t above = 0;
    EXPECT_FALSE(we_CheckInterval(60, below, above));
    EXPECT_FALSE(TaskSchedulerError().isEmpty());
}

}  // namespace
}  // namespace tidora::frame
