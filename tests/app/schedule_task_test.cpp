// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDateTime>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_session.h"
#include "app/schedule_task.h"
#include "fixtures/core_application.h"
#include "fixtures/fake_scheduler_tools.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/systemd_analyze.h"
#include "fixtures/temp_dir.h"
#include "frame/app_environment.h"

namespace tidora::app {
namespace {

using testing::FakeSchedulerTools;
using Calls = std::vector<std::string>;

const QString kProgram = QStringLiteral("/usr/local/bin/tidora");

// A prefix with its environment (settings in its user data folder) and the host's fake systemd
// user instance, the task library loaded from the build.
struct ScheduleFixture {
    ScheduleFixture() : b(tmp / "prefix") {
        testing::ensureCoreApplication();
        setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        b.fresh().write();
        std::ostringstream err;
        session = CliSession::open(b.prefixDir(), "tidora", false, err);
        EXPECT_TRUE(session) << err.str();
    }
    frame::TwiniSettings& ini() { return session->env().Ini(); }
    // A start-up's registration, as the controller makes it.
    std::unique_ptr<ScheduleTask> start() {
        auto task = std::make_unique<ScheduleTask>(session->env(),
                                                   QString::fromStdString(b.prefixDir()), kProgram);
        EXPECT_TRUE(task->Load(QStringLiteral(TIDORA_TASK_LIBRARY)));
        task->RegisterAtStartUp();
        return task;
    }
    std::string unit(const ScheduleTask& task, const char* suffix) {
        return testing::readFile(tools.unitFolder() + "/" + task.Name().toStdString() + suffix);
    }
    // The calls that write a timer and start it afresh.
    static Calls written(const std::string& name) {
        return {"systemctl --user daemon-reload", "systemctl --user stop " + name + ".timer",
                "systemctl --user clean --what=state " + name + ".timer",
                "systemctl --user enable --now " + name + ".timer"};
    }

    testing::TempDir tmp;
    FakeSchedulerTools tools{true};
    testing::PrefixBuilder b;
    std::unique_ptr<CliSession> session;
};

TEST(ScheduleTask, TheNameCarriesThePrefix) {
    EXPECT_TRUE(ScheduleTaskName("Tidora", QStringLiteral("/home/anna/.wine"))
                    .startsWith(QStringLiteral("Tidora-home-anna-.wine-")));
    EXPECT_NE(ScheduleTaskName("Tidora", QStringLiteral("/home/anna/.wine")),
              ScheduleTaskName("Tidora", QStringLiteral("/home/anna/.wine2")));
    // Characters a unit name cannot hold differ in the hash.
    EXPECT_NE(ScheduleTaskName("Tidora", QStringLiteral("/games/a b")),
              ScheduleTaskName("Tidora", QStringLiteral("/games/a_b")));
}

// The first start without a "PLANNING" section: a daily task from the moment of that start that
// starts the program with "s" on this prefix, left enabled.
TEST(ScheduleTask, TheFirstStartCreatesADailyTaskFromNowLeftOn) {
    ScheduleFixture f;
    const QDateTime now = QDateTime::currentDateTime();
    const auto task = f.start();
    ASSERT_TRUE(task->TSEnabled());
    const std::string name = task->Name().toStdString();
    EXPECT_EQ(f.tools.takeCalls(), f.written(name));
    const std::string service = f.unit(*task, ".service");
    EXPECT_NE(service.find("ExecStart=\"/usr/local/bin/tidora\" \"s\"\n"), std::string::npos)
        << service;
    EXPECT_NE(service.find("Environment=\"WINEPREFIX=" + f.b.prefixDir() + "\"\n"),
              std::string::npos)
        << service;
    const std::string timer = f.unit(*task, ".timer");
    const std::string at = now.toString(QStringLiteral("HH:mm")).toStdString();
    const std::string later = now.addSecs(60).toString(QStringLiteral("HH:mm")).toStdString();
    EXPECT_TRUE(timer.find("OnCalendar=*-*-* " + at + ":00\n") != std::string::npos ||
                timer.find("OnCalendar=*-*-* " + later + ":00\n") != std::string::npos)
        << timer;
    QString error;
    const std::optional<ScheduledTask> read = task->Read(error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_TRUE(read->enabled);
    EXPECT_EQ(read->intervalMinutes, 1440);
    EXPECT_EQ(read->parameters, QStringLiteral("s"));
}

// "Enabled" 0: an existing task is switched off and keeps its own times, though "Interval" says
// otherwise; an absent one is created and then switched off. A later start switches it on again.
TEST(ScheduleTask, EnabledOffSwitchesTheTaskOffAndAnExistingOneKeepsItsTimes) {
    ScheduleFixture f;
    f.start();
    f.tools.takeCalls();
    f.ini().WriteBool("PLANNING", "Enabled", false);
    f.ini().WriteInteger("PLANNING", "Interval", 60);
    f.ini().Save();
    const auto task = f.start();
    const std::string name = task->Name().toStdString();
    const std::string timer = f.unit(*task, ".timer");
    EXPECT_EQ(f.tools.takeCalls(), (Calls{"systemctl --user is-enabled " + name + ".timer",
                                          "systemctl --user show " + name +
                                              ".timer --property=NextElapseUSecRealtime,"
                                              "NextElapseUSecMonotonic",
                                          "systemctl --user disable --now " + name + ".timer"}));
    EXPECT_FALSE(f.tools.timerEnabled(name));
    QString error;
    EXPECT_EQ(task->Read(error)->intervalMinutes, 1440);
    f.tools.takeCalls();

    std::filesystem::remove_all(f.tools.unitFolder());
    f.start();
    Calls createdOff = ScheduleFixture::written(name);
    createdOff.push_back("systemctl --user disable --now " + name + ".timer");
    EXPECT_EQ(f.tools.takeCalls(), createdOff);
    EXPECT_FALSE(f.tools.timerEnabled(name));
    EXPECT_NE(f.unit(*task, ".timer").find("OnCalendar=*-*-* 00,01,02"), std::string::npos)
        << "created with the settings' hourly interval";

    f.ini().WriteBool("PLANNING", "Enabled", true);
    f.ini().Save();
    f.start();
    EXPECT_TRUE(f.tools.timerEnabled(name));
}

TEST(ScheduleTask, SchedulingIsOffWithoutTheLibraryOrWhenTheTaskCannotBeSet) {
    ScheduleFixture f;
    ScheduleTask absent(f.session->env(), QString::fromStdString(f.b.prefixDir()), kProgram);
    EXPECT_FALSE(absent.Load(QStringLiteral("/nonexistent/libtidora-tasks.so")));
    absent.RegisterAtStartUp();
    EXPECT_FALSE(absent.TSEnabled());
    EXPECT_TRUE(f.tools.takeCalls().empty());

    // A first task the host would not start leaves no units behind.
    f.tools.failSystemctl("enable");
    const auto refused = f.start();
    EXPECT_FALSE(refused->TSEnabled());
    for (const char* suffix : {".timer", ".service"}) {
        EXPECT_FALSE(std::filesystem::exists(f.tools.unitFolder() + "/" +
                                             refused->Name().toStdString() + suffix));
    }
}

// A task that cannot be deleted is switched off instead, so that it cleans no more.
TEST(ScheduleTask, ATaskThatCannotBeDeletedIsSwitchedOff) {
    ScheduleFixture f;
    const auto task = f.start();
    const std::string name = task->Name().toStdString();
    f.tools.takeCalls();
    f.tools.failSystemctl("disable", 1);
    QString error;
    EXPECT_FALSE(task->Remove(error));
    EXPECT_TRUE(error.contains(QStringLiteral("Access denied"))) << error.toStdString();
    EXPECT_EQ(f.tools.takeCalls(), (Calls{"systemctl --user disable --now " + name + ".timer",
                                          "systemctl --user disable --now " + name + ".timer"}));
    EXPECT_FALSE(f.tools.timerEnabled(name));

    EXPECT_TRUE(task->Remove(error)) << error.toStdString();
    EXPECT_FALSE(std::filesystem::exists(f.tools.unitFolder() + "/" + name + ".timer"));
    EXPECT_FALSE(task->Read(error));
    EXPECT_TRUE(error.isEmpty());
}

// Switching the schedule off reaches the task at once, not at the next start; a failure says so
// and leaves the setting as it was, so that the next start does not make the switch after all.
TEST(ScheduleTask, OnAndOffReachTheTaskAtOnce) {
    ScheduleFixture f;
    const auto task = f.start();
    const std::string name = task->Name().toStdString();
    QString error;
    ASSERT_TRUE(task->SetEnabled(false, error)) << error.toStdString();
    EXPECT_FALSE(f.tools.timerEnabled(name));
    EXPECT_FALSE(f.ini().ReadBool("PLANNING", "Enabled", true));
    f.tools.failSystemctl("enable");
    EXPECT_FALSE(task->SetEnabled(true, error));
    EXPECT_TRUE(error.contains(QStringLiteral("Access denied"))) << error.toStdString();
    EXPECT_FALSE(f.tools.timerEnabled(name));
    EXPECT_FALSE(f.ini().ReadBool("PLANNING", "Enabled", true));
    EXPECT_FALSE(task->Planned().enabled);
}

// A new schedule is stored only once the host took it, and stays off when the schedule is off; a
// timer the host would not start leaves the one before it running as it was.
TEST(ScheduleTask, ApplyStoresTheScheduleOnlyWhenTheHostTookIt) {
    ScheduleFixture f;
    const auto task = f.start();
    const std::string name = task->Name().toStdString();
    const std::string timerBefore = f.unit(*task, ".timer");
    const std::string serviceBefore = f.unit(*task, ".service");
    const QDateTime at(QDate(2026, 12, 13), QTime(1, 30));
    f.tools.failSystemctl("enable", 1);
    QString error;
    EXPECT_FALSE(task->Apply(360, at, catalog::CleanRegime::Full, error));
    EXPECT_TRUE(error.contains(QStringLiteral("Access denied"))) << error.toStdString();
    EXPECT_EQ(f.ini().ReadInteger("PLANNING", "Interval", 0), 0);
    EXPECT_EQ(f.ini().ReadInteger("PLANNING", "Regime", -1), -1);
    EXPECT_EQ(task->Planned().intervalMinutes, 1440);
    EXPECT_EQ(f.unit(*task, ".timer"), timerBefore);
    EXPECT_EQ(f.unit(*task, ".service"), serviceBefore);
    EXPECT_TRUE(f.tools.timerEnabled(name));
    EXPECT_EQ(f.tools.takeCalls().back(), "systemctl --user restart " + name + ".timer");

    ASSERT_TRUE(task->SetEnabled(false, error));
    ASSERT_TRUE(task->Apply(360, at, catalog::CleanRegime::Full, error)) << error.toStdString();
    EXPECT_NE(f.unit(*task, ".timer").find("OnCalendar=*-*-* 01,07,13,19:30:00\n"),
              std::string::npos);
    EXPECT_FALSE(f.tools.timerEnabled(name));
    EXPECT_EQ(f.ini().ReadInteger("PLANNING", "Interval", 0), 360);
    EXPECT_EQ(f.ini().ReadInteger("PLANNING", "Duration", 0), 360);
    EXPECT_EQ(f.ini().ReadInteger("PLANNING", "Regime", -1), 3);
    EXPECT_EQ(f.ini().ReadDatetime("PLANNING", "Time", QDateTime()), at);
}

// The starts of the timer's OnCalendar= lines that hold a chain of absolute times in UTC.
std::vector<QDateTime> absoluteStarts(const std::string& timer) {
    std::vector<QDateTime> starts;
    std::istringstream in(timer);
    for (std::string line; std::getline(in, line);) {
        const QString value = QString::fromStdString(line);
        if (!value.startsWith(QStringLiteral("OnCalendar=")) || !value.endsWith(" UTC")) {
            continue;
        }
        const QStringList parts = value.mid(11).split(u' ');  // day, hours:minute:00, UTC
        const QStringList time = parts.value(1).split(u':');
        for (const QString& hour : time.value(0).split(u',')) {
            starts.push_back(QDateTime(QDate::fromString(parts.value(0), Qt::ISODate),
                                       QTime(hour.toInt(), time.value(1).toInt()), Qt::UTC));
        }
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

// Five hours: no calendar keeps it, so the timer holds the next starts counted from the first
// one, and each start of the program (the scheduled ones too) moves them on from there, so that
// neither a restart of the user's systemd nor a reboot ends the chain.
TEST(ScheduleTask, AChainOfStartsIsMovedOnAtEachStartOfTheProgram) {
    ScheduleFixture f;
    const auto task = f.start();
    const std::string name = task->Name().toStdString();
    QString error;
    const QDateTime anchor = QDateTime::currentDateTime().addDays(-3);
    ASSERT_TRUE(task->Apply(5 * 60, anchor, catalog::CleanRegime::Full, error))
        << error.toStdString();
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<QDateTime> starts = absoluteStarts(f.unit(*task, ".timer"));
    ASSERT_GE(starts.size(), 2u);
    EXPECT_GT(starts.front(), now);
    EXPECT_LE(starts.front(), now.addSecs(5 * 3600));
    for (const QDateTime& s : starts) {
        EXPECT_EQ(QDateTime(anchor.date(), QTime(anchor.time().hour(), anchor.time().minute()))
                          .secsTo(s) %
                      (5 * 3600),
                  0);
    }
    const std::optional<ScheduledTask> read = task->Read(error, 3);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->intervalMinutes, 5 * 60);
    if (testing::systemdAnalyzeInstalled()) {
        EXPECT_EQ(read->nextRuns,
                  (std::vector<QDateTime>{starts[0].toLocalTime(), starts[1].toLocalTime(),
                                          starts[2].toLocalTime()}));
    }

    // The starts went by: the timer holds only ones behind now.
    const std::string timerPath = f.tools.unitFolder() + "/" + name + ".timer";
    std::string text = f.unit(*task, ".timer");
    std::string old;
    for (const int back : {3, 2}) {
        const QDateTime past = starts.front().addSecs(-back * 5 * 3600);
        old += "OnCalendar=" + past.toString("yyyy-MM-dd HH:mm:00").toStdString() + " UTC\n";
    }
    text.erase(text.find("OnCalendar="), text.find("Persistent=") - text.find("OnCalendar="));
    text.insert(text.find("Persistent="), old);
    testing::writeFile(timerPath, text);
    f.tools.takeCalls();
    f.start();
    EXPECT_EQ(f.tools.takeCalls(),
              (Calls{"systemctl --user is-enabled " + name + ".timer",
                     "systemctl --user show " + name +
                         ".timer --property=NextElapseUSecRealtime,NextElapseUSecMonotonic",
                     "systemctl --user daemon-reload", "systemctl --user enable " + name + ".timer",
                     "systemctl --user restart " + name + ".timer"}));
    EXPECT_EQ(absoluteStarts(testing::readFile(timerPath)).front(), starts.front());
    EXPECT_NE(testing::readFile(timerPath).find("Persistent=true\n"), std::string::npos);
}

// Whether an interval can be kept is asked before it is set; one the crontab cannot keep is
// refused, naming the nearest ones, and nothing is stored.
TEST(ScheduleTask, TheHostSaysWhichIntervalsItKeeps) {
    ScheduleFixture f;
    const auto task = f.start();
    EXPECT_TRUE(task->CheckInterval(5 * 60).kept) << "a timer keeps every interval";

    FakeSchedulerTools cron(false);
    const auto cronTask = f.start();
    const IntervalCheck five = cronTask->CheckInterval(5 * 60);
    EXPECT_FALSE(five.kept);
    EXPECT_EQ(five.belowMinutes, 4 * 60);
    EXPECT_EQ(five.aboveMinutes, 6 * 60);
    EXPECT_EQ(five.reason.toStdString(),
              "every 5 hours cannot be kept by cron; the nearest that can: 4 or 6 hours");
    EXPECT_TRUE(cronTask->CheckInterval(7 * 60).kept);
    const std::string before = cron.crontab().value_or("");
    QString error;
    EXPECT_FALSE(cronTask->Apply(5 * 60, QDateTime::currentDateTime(),
                                 catalog::CleanRegime::Optimal, error));
    EXPECT_EQ(error, five.reason);
    EXPECT_EQ(cron.crontab().value_or(""), before);
    EXPECT_EQ(f.ini().ReadInteger("PLANNING", "Interval", 0), 0);
}

// The regime the schedule stored decides; what nothing writes ("SH_REGIME") only stands in.
TEST(ScheduleTask, TheScheduledRunCleansByTheSchedulesRegime) {
    ScheduleFixture f;
    using enum catalog::CleanRegime;
    struct Case {
        int planned;  // -1: absent
        int shRegime;
        catalog::CleanRegime clRegime;
        catalog::CleanRegime expected;
    };
    for (const Case& c :
         {Case{3, -1, Optimal, Full}, Case{-1, -1, Optimal, Optimal}, Case{-1, 1, Optimal, Quick},
          Case{-1, 0, Optimal, User}, Case{0, 1, Optimal, Quick}, Case{7, -1, User, User},
          Case{-1, 9, Full, Full}, Case{4, 1, Optimal, User}}) {
        // An empty value reads as an absent one.
        f.ini().WriteString("PLANNING", "Regime", "");
        f.ini().WriteString("ALL", "SH_REGIME", "");
        if (c.planned >= 0) {
            f.ini().WriteInteger("PLANNING", "Regime", c.planned);
        }
        if (c.shRegime >= 0) {
            f.ini().WriteInteger("ALL", "SH_REGIME", c.shRegime);
        }
        EXPECT_EQ(ScheduledCleanRegime(f.ini(), c.clRegime), c.expected)
            << c.planned << " " << c.shRegime << " " << static_cast<int>(c.clRegime);
    }
}

}  // namespace
}  // namespace tidora::app
