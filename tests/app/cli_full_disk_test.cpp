// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonObject>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/core_application.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/private_mounts.h"
#include "fixtures/temp_dir.h"
#include "frame/single_instance.h"
#include "platform/reg_types.h"

namespace tidora::app {
namespace {

namespace fs = std::filesystem;
using platform::RegValue;
using testing::shellQuoted;

const std::string kTemp = "C:\\users\\olga\\Temp";
const std::string kRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Where the disk is full.
enum class FullAt { Nowhere, WorkingDatabase, History, Backups };

// A prefix with enough junk that the working database of an analysis takes some hundred Kb: many
// temporary files of long names and Run values of programs that are gone. The tool's user data
// folder is where each case puts a full disk, in a mount namespace of the run's own.
class CliFullDisk : public ::testing::Test {
protected:
    CliFullDisk() : b(tmp / "prefix") {
        b.user("olga").fresh();
        for (int i = 0; i < 600; ++i) {
            b.file(kTemp + "\\junk-" + std::to_string(i) + "-" + std::string(90, 'n') + ".tmp",
                   "x");
        }
        for (int i = 0; i < 20; ++i) {
            b.value(kRun, RegValue::fromString(
                              "Gone" + std::to_string(i),
                              "C:\\Program Files\\gone" + std::to_string(i) + "\\gone.exe"));
        }
        setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    }
    fs::path userFolder() const {
        return b.unixPath("C:\\users\\olga\\AppData\\Roaming") + "/tidora";
    }
    std::string withPrefix(const std::string& arguments) const {
        return arguments + " --prefix " + shellQuoted(b.prefixDir());
    }
    // The tool's command line for a script.
    std::string cli(const std::string& arguments) const {
        return std::string(TIDORA_CLI_PATH) + " " + withPrefix(arguments);
    }
    // The junk written again and a user data folder the tool never saw.
    void freshPrefix() {
        b.write();
        fs::remove_all(userFolder());
        fs::create_directories(userFolder() / "backups");
        fs::remove_all(tmp / "disk");
        fs::create_directories(tmp / "disk");
    }
    std::string hive() const { return testing::readFile(b.prefixDir() + "/user.reg"); }
    bool junkLeft() const {
        return fs::exists(b.unixPath(kTemp + "\\junk-0-" + std::string(90, 'n') + ".tmp"));
    }

    testing::TempDir tmp;
    testing::PrefixBuilder b;
};

// Every write of the working database, the history or a registry backup that fails for want of
// room fails the run with its reason and exit code: no report, no cleaning index; with room the
// run gives the whole result.
TEST_F(CliFullDisk, AWriteThatFindsTheDiskFullFailsTheRunWithItsReason) {
    if (const auto why = testing::privateMountsUnavailable()) {
        GTEST_SKIP() << *why;
    }
    freshPrefix();
    const QJsonObject whole = parseJson(runCli(withPrefix("analyze --regime 3 --json"), false));
    const auto wholeFiles = whole.value("analysis").toObject().value("files").toInt();
    const auto wholeRegistry = whole.value("analysis").toObject().value("registry").toInt();
    ASSERT_GE(wholeFiles, 600);
    ASSERT_GE(wholeRegistry, 20);

    const struct {
        const char* command;
        FullAt fullAt;
        int exitCode;
        const char* says;  // in the error output
        bool junkLeft;     // the temporary files stay
    } cases[] = {
        {"analyze --regime 3", FullAt::WorkingDatabase, 1, "database or disk is full", true},
        {"clean --regime 3", FullAt::WorkingDatabase, 1, "database or disk is full", true},
        {"clean --regime 3", FullAt::History, 5,
         "the cleaning was not recorded in the history: the history could not be opened: "
         "database or disk is full",
         false},
        {"clean --regime 3", FullAt::Backups, 4, "No space left on device", false},
        // An analysis writes no history and no backup.
        {"analyze --regime 3", FullAt::History, 0, "", true},
        {"analyze --regime 3", FullAt::Nowhere, 0, "", true},
        {"clean --regime 3", FullAt::Nowhere, 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + ", full at " +
                     std::to_string(static_cast<int>(c.fullAt)));
        freshPrefix();
        const std::string hiveBefore = hive();
        std::vector<std::string> setup;
        switch (c.fullAt) {
            case FullAt::Nowhere:
            case FullAt::WorkingDatabase:
                // The settings and the history are made while there is room; what is left then
                // holds a new working database's tables but not the rows of the analysis.
                setup = {testing::mountTmpfs(userFolder(), 8192), cli("history") + " 2>&1"};
                if (c.fullAt == FullAt::WorkingDatabase) {
                    setup.push_back(testing::fillUntilFree(userFolder(), 104));
                }
                break;
            case FullAt::History:
                setup = {testing::fileOnFullDisk(userFolder() / "hist11.wch", tmp / "disk")};
                break;
            case FullAt::Backups:
                setup = {testing::mountTmpfs(userFolder() / "backups", 64),
                         testing::fillUntilFree(userFolder() / "backups", 0)};
                break;
        }
        const bool json = c.exitCode == 0;
        const testing::ShellRun run = testing::runWithPrivateMounts(
            setup,
            cli(std::string(c.command) + (json ? " --json" : "")) + (json ? " 2>/dev/null" : ""));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_EQ(junkLeft(), c.junkLeft);
        // A backup that could not be written leaves the registry as it was.
        if (c.fullAt == FullAt::Backups || c.junkLeft) {
            EXPECT_EQ(hive(), hiveBefore);
        }
        if (c.exitCode == 1) {
            EXPECT_EQ(run.out.find("Индекс очистки"), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find("Отличное"), std::string::npos) << run.out;
        }
        if (json) {
            const QJsonObject analysis = parseJson(run).value("analysis").toObject();
            EXPECT_EQ(analysis.value("files").toInt(), wholeFiles);
            EXPECT_EQ(analysis.value("registry").toInt(), wholeRegistry);
        }
    }
}

// A lock of the user data folder that cannot be made is said so, with the reason, and not taken
// for another Tidora running.
TEST_F(CliFullDisk, ALockThatCannotBeMadeIsSaidSoWithItsReason) {
    if (const auto why = testing::privateMountsUnavailable()) {
        GTEST_SKIP() << *why;
    }
    const struct {
        std::string setup;
        const char* says;
    } cases[] = {
        {testing::readOnlyTmpfs(userFolder()), "Read-only file system"},
        {testing::tmpfsWithoutInodes(userFolder()), "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        freshPrefix();
        const testing::ShellRun run =
            testing::runWithPrivateMounts({c.setup}, cli("analyze --regime 1"));
        EXPECT_EQ(run.exitCode, 1) << run.out;
        // The folder as the tool reaches it, through the prefix's drive C:.
        EXPECT_NE(run.out.find("tidora-cli: the lock file " + b.prefixDir() +
                               "/dosdevices/c:/users/olga/AppData/Roaming/tidora/TIDORA2.lock "
                               "could not be made: " +
                               c.says),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("already running"), std::string::npos) << run.out;
    }

    // A lock another Tidora holds is still that.
    testing::ensureCoreApplication();
    freshPrefix();
    frame::TMDataHandling other(QString::fromStdString(userFolder()), QStringLiteral("TIDORA2"));
    ASSERT_TRUE(other.FirstFlag());
    const CliRun held = runCli(withPrefix("analyze --regime 1"));
    EXPECT_EQ(held.exitCode, 1) << held.out;
    EXPECT_NE(held.out.find("Tidora is already running for this user"), std::string::npos)
        << held.out;
}

}  // namespace
}  // namespace tidora::app
