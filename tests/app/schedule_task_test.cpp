#include <QDateTime>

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
    std::unique_ptr<TScheduleTask> start() {
        auto task = std::make_unique<TScheduleTask>(
            session->env(), QString::fromStdString(b.prefixDir()), kProgram);
        EXPECT_TRUE(task->Load(QStringLiteral(TIDORA_TASK_LIBRARY)));
        task->RegisterAtStartUp();
        return task;
    }
    std::string unit(const TScheduleTask& task, const char* suffix) {
        return testing::readFile(tools.unitFolder() + "/" + task.Name().toStdString() + suffix);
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
    EXPECT_EQ(f.tools.takeCalls(), (Calls{"systemctl --user daemon-reload",
                                          "systemctl --user enable --now " + name + ".timer"}));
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
    const std::optional<TScheduledTask> read = task->Read(error);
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
    EXPECT_EQ(f.tools.takeCalls(), (Calls{"systemctl --user show " + name +
                                              ".timer --property=UnitFileState,"
                                              "NextElapseUSecRealtime",
                                          "systemctl --user disable --now " + name + ".timer"}));
    EXPECT_FALSE(f.tools.timerEnabled(name));
    QString error;
    EXPECT_EQ(task->Read(error)->intervalMinutes, 1440);
    f.tools.takeCalls();

    std::filesystem::remove_all(f.tools.unitFolder());
    f.start();
    EXPECT_EQ(f.tools.takeCalls(), (Calls{"systemctl --user daemon-reload",
                                          "systemctl --user enable --now " + name + ".timer",
                                          "systemctl --user disable --now " + name + ".timer"}));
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
    TScheduleTask absent(f.session->env(), QString::fromStdString(f.b.prefixDir()), kProgram);
    EXPECT_FALSE(absent.Load(QStringLiteral("/nonexistent/libtidora-tasks.so")));
    absent.RegisterAtStartUp();
    EXPECT_FALSE(absent.TSEnabled());
    EXPECT_TRUE(f.tools.takeCalls().empty());

    f.tools.failSystemctl("enable");
    EXPECT_FALSE(f.start()->TSEnabled());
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

// Switching the schedule off reaches the task at once, not at the next start; a failure says so.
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
}

// A new schedule is stored only once the host took it, and stays off when the schedule is off.
TEST(ScheduleTask, ApplyStoresTheScheduleOnlyWhenTheHostTookIt) {
    ScheduleFixture f;
    const auto task = f.start();
    const std::string name = task->Name().toStdString();
    const QDateTime at(QDate(2026, 12, 13), QTime(1, 30));
    f.tools.failSystemctl("enable", 1);
    QString error;
    EXPECT_FALSE(task->Apply(360, at, 3, error));
    EXPECT_EQ(f.ini().ReadInteger("PLANNING", "Interval", 0), 0);
    EXPECT_EQ(f.ini().ReadInteger("PLANNING", "Regime", -1), -1);

    ASSERT_TRUE(task->SetEnabled(false, error));
    ASSERT_TRUE(task->Apply(360, at, 3, error)) << error.toStdString();
    EXPECT_NE(f.unit(*task, ".timer").find("OnCalendar=*-*-* 01,07,13,19:30:00\n"),
              std::string::npos);
    EXPECT_FALSE(f.tools.timerEnabled(name));
    EXPECT_EQ(f.ini().ReadInteger("PLANNING", "Interval", 0), 360);
    EXPECT_EQ(f.ini().ReadInteger("PLANNING", "Duration", 0), 360);
    EXPECT_EQ(f.ini().ReadInteger("PLANNING", "Regime", -1), 3);
    EXPECT_EQ(f.ini().ReadDatetime("PLANNING", "Time", QDateTime()), at);
}

// The regime the schedule stored decides; what nothing writes ("SH_REGIME") only stands in.
TEST(ScheduleTask, TheScheduledRunCleansByTheSchedulesRegime) {
    ScheduleFixture f;
    struct Case {
        int planned;  // -1: absent
        int shRegime;
        int clRegime;
        int expected;
    };
    for (const Case& c :
         {Case{3, -1, 2, 3}, Case{-1, -1, 2, 2}, Case{-1, 1, 2, 1}, Case{-1, 0, 2, 4},
          Case{0, 1, 2, 1}, Case{7, -1, 4, 4}, Case{-1, 9, 3, 3}, Case{4, 1, 2, 4}}) {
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
            << c.planned << " " << c.shRegime << " " << c.clRegime;
    }
}

}  // namespace
}  // namespace tidora::app
