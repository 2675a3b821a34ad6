// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/demo_prefix.h"
#include "app/schedule_task.h"
#include "fixtures/fake_scheduler_tools.h"
#include "fixtures/fake_wineserver.h"
#include "frame/app_environment.h"
#include "window_fixture.h"

namespace tidora::ui {
namespace {

using testing::WindowFixture;
using ::tidora::testing::FakeSchedulerTools;

std::string timerOf(const FakeSchedulerTools& tools, const app::THCRForm& controller) {
    return tools.unitFolder() + "/" + controller.Schedule()->Name().toStdString() + ".timer";
}

// Each start registers the task (the first creates it) but on a demo prefix, and an uninstall
// start deletes it and ends without a window.
TEST(ScheduledTask, AStartRegistersItAndAnUninstallStartDeletesIt) {
    FakeSchedulerTools tools(true);
    WindowFixture f;
    EXPECT_FALSE(f.controller->Schedule()->TSEnabled()) << "no task library beside the tests";
    f.taskLibrary = TIDORA_TASK_LIBRARY;
    f.restart();
    ASSERT_TRUE(f.controller->Schedule()->TSEnabled());
    const std::string timer = timerOf(tools, *f.controller);
    EXPECT_TRUE(std::filesystem::exists(timer));
    EXPECT_TRUE(tools.timerEnabled(f.controller->Schedule()->Name().toStdString()));

    f.restart({"/uninstall"});
    EXPECT_EQ(f.outcome, app::StartOutcome::Ended);
    EXPECT_EQ(f.controller->View(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(timer));

    // A demo prefix lives in a build folder: its starts register nothing.
    ::tidora::testing::writeFile(f.b.prefixDir() + "/" + app::kDemoPrefixMarker, "demo\n");
    f.restart();
    ASSERT_NE(f.window, nullptr);
    EXPECT_TRUE(f.controller->Schedule()->TSEnabled());
    EXPECT_FALSE(std::filesystem::exists(timer));
}

// Wine refuses a relative WINEPREFIX: a prefix the window is given relative to the current folder
// is that folder's, for the machine it cleans and for the task that cleans it on schedule.
TEST(ScheduledTask, APrefixGivenRelativeToTheCurrentFolderIsThatFolder) {
    FakeSchedulerTools tools(true);
    WindowFixture f;
    f.taskLibrary = TIDORA_TASK_LIBRARY;
    f.prefix = "prefix";
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(f.tmp.path());
    f.restart();
    std::filesystem::current_path(before);
    ASSERT_NE(f.window, nullptr);
    const std::string absolute = std::filesystem::canonical(f.b.prefixDir()).string();
    EXPECT_EQ(f.controller->Machine().description(), "Wine prefix " + absolute);
    const std::string timer = timerOf(tools, *f.controller);
    const std::string service = timer.substr(0, timer.size() - 6) + ".service";
    EXPECT_NE(::tidora::testing::readFile(service).find("WINEPREFIX=" + absolute),
              std::string::npos)
        << ::tidora::testing::readFile(service);
}

// `tidora s` (and an uninstall start) where no display is: the same cleaning, its report on the
// output, the run in the history. While the prefix's wineserver runs the registry entries fail, and
// the exit code says so.
class HeadlessScheduledRun : public ::testing::Test {
protected:
    HeadlessScheduledRun() : f(2) {
        // The window's fixture made the prefix; its program must not hold the single instance.
        f.controller.reset();
    }

    QProcess::ExitStatus run(int& exitCode, const QString& argument = QStringLiteral("s")) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QLatin1String(name));
        }
        env.insert(QStringLiteral("WINEPREFIX"), QString::fromStdString(f.b.prefixDir()));
        env.insert(QStringLiteral("TMPDIR"), QString::fromStdString(f.tmp / "servers"));
        QProcess tidora;
        tidora.setProcessEnvironment(env);
        tidora.start(QStringLiteral(TIDORA_GUI_PATH), {argument});
        EXPECT_TRUE(tidora.waitForFinished(120000));
        out = QString::fromUtf8(tidora.readAllStandardOutput());
        err = QString::fromUtf8(tidora.readAllStandardError());
        exitCode = tidora.exitCode();
        return tidora.exitStatus();
    }
    QJsonArray history() {
        QProcess cli;
        cli.start(QStringLiteral(TIDORA_CLI_PATH),
                  {QStringLiteral("history"), QStringLiteral("--json"), QStringLiteral("--prefix"),
                   QString::fromStdString(f.b.prefixDir())});
        EXPECT_TRUE(cli.waitForFinished(60000));
        return QJsonDocument::fromJson(cli.readAllStandardOutput())
            .object()
            .value(QStringLiteral("entries"))
            .toArray();
    }

    FakeSchedulerTools tools{true};
    WindowFixture f;
    QString out;
    QString err;
};

TEST_F(HeadlessScheduledRun, CleansReportsAndRecordsTheRun) {
    int exitCode = -1;
    ASSERT_EQ(run(exitCode), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(exitCode, 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("scheduled cleaning"))) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Временные файлы"))) << out.toStdString();
    EXPECT_FALSE(f.exists(testing::kTemp + "\\junk0.tmp"));
    const QJsonArray entries = history();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].toObject().value(QStringLiteral("action")).toString(),
              QStringLiteral("Очистка"));
    EXPECT_EQ(entries[0].toObject().value(QStringLiteral("result")).toString(),
              QStringLiteral("проведена"));
}

TEST_F(HeadlessScheduledRun, RegistryEntriesFailWhileTheWineserverRuns) {
    ::tidora::testing::FakeWineserver server(f.b.prefixDir(), f.tmp / "servers");
    int exitCode = -1;
    ASSERT_EQ(run(exitCode), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(exitCode, 4) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("could not be cleaned"))) << err.toStdString();
    EXPECT_FALSE(f.exists(testing::kTemp + "\\junk0.tmp")) << "the files went all the same";
    EXPECT_EQ(history().size(), 1);
}

// While the program runs, the task's start ends at once and cleans nothing.
TEST_F(HeadlessScheduledRun, EndsAtOnceWhileTheProgramRuns) {
    f.start();
    ASSERT_NE(f.window, nullptr);
    int exitCode = -1;
    ASSERT_EQ(run(exitCode), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(exitCode, 0) << err.toStdString();
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    EXPECT_TRUE(f.exists(testing::kTemp + "\\junk0.tmp"));
    EXPECT_TRUE(f.reports.isEmpty());
}

// An uninstall start needs no display either; while the program runs it ends before it deletes.
TEST_F(HeadlessScheduledRun, AnUninstallStartDeletesTheTaskUnlessTheProgramRuns) {
    f.taskLibrary = TIDORA_TASK_LIBRARY;
    f.start();
    const std::string timer = timerOf(tools, *f.controller);
    ASSERT_TRUE(std::filesystem::exists(timer));
    int exitCode = -1;
    ASSERT_EQ(run(exitCode, QStringLiteral("/uninstall")), QProcess::NormalExit);
    EXPECT_EQ(exitCode, 0) << err.toStdString();
    EXPECT_TRUE(std::filesystem::exists(timer));
    f.controller.reset();
    ASSERT_EQ(run(exitCode, QStringLiteral("/uninstall")), QProcess::NormalExit);
    EXPECT_EQ(exitCode, 0) << err.toStdString();
    EXPECT_FALSE(std::filesystem::exists(timer));
}

}  // namespace
}  // namespace tidora::ui
