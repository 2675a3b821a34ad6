// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// Registry backups against a prefix that real Wine made: junk planted by Wine's own regedit
// across the registry items is cleaned, then put back by tidora-cli restore and, apart, by
// Wine's regedit /s; Wine's reg export of the touched keys must then equal the export taken
// before the cleaning. And a cleaning killed at several moments leaves hives Wine reads and a
// backup that is either absent (nothing changed) or complete. Needs Wine; skips without it. The
// cases share one prefix: ctest runs the suite as one test, since wineboot --init takes seconds.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/real_wine_prefix.h"
#include "fixtures/temp_dir.h"
#include "platform/reg_file.h"

namespace tidora::app {
namespace {

namespace fs = std::filesystem;

const char* const kItems = "--items 100,101,106,108,110,112";

// Entries each of those items reports (none of the files exists), with subkeys, a REG_EXPAND_SZ,
// a REG_MULTI_SZ, a REG_QWORD and Wine's default values, written as a user's regedit would.
const char* const kJunk =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
    "\"TidoraGone\"=\"\\\"C:\\\\gone\\\\gone.exe\\\" /tray\"\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
    "\"TidoraGoneToo\"=hex(2):43,00,3a,00,5c,00,67,00,6f,00,6e,00,65,00,5c,00,61,00,2e,00,65,00,"
    "78,00,65,00,00,00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tidoragone.exe]"
    "\r\n@=\"C:\\\\gone\\\\tidoragone.exe\"\r\n"
    "\"Path\"=hex(2):25,00,50,00,72,00,6f,00,67,00,72,00,61,00,6d,00,46,00,69,00,6c,00,65,00,"
    "73,00,25,00,5c,00,67,00,6f,00,6e,00,65,00,00,00\r\n"
    "\"Big\"=hex(b):01,02,03,04,05,06,07,08\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tidoragone.exe"
    "\\Sub]\r\n\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TidoraGone]\r\n"
    "\"DisplayName\"=\"Tidora \\\"gone\\\" app\"\r\n"
    "\"UninstallString\"=\"C:\\\\gone\\\\uninst.exe /S\"\r\n"
    "\"EstimatedSize\"=dword:00000400\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TidoraGone\\"
    "Extra]\r\n\"Blob\"=hex:de,ad,be,ef\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDlls]\r\n"
    "\"C:\\\\gone\\\\tidora.dll\"=dword:00000002\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\"
    ".tidorajunk\\OpenWithList]\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\"
    "MuiCache]\r\n\"C:\\\\gone\\\\gone.exe.FriendlyAppName\"=\"Gone\"\r\n\r\n";

// The keys whose exports must come back as they were.
const char* const kTouchedKeys[] = {
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDlls",
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts",
    "HKCU\\Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache",
};

class RegistryBackupsOnRealWine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (testing::RealWinePrefix::wineInstalled()) {
            wine_ = std::make_unique<testing::RealWinePrefix>();
            booted_ = wine_->init();
        }
    }
    static void TearDownTestSuite() { wine_.reset(); }

    void SetUp() override {
        if (!wine_) {
            GTEST_SKIP() << "Wine is not installed (apt-get install wine wine64); skipped";
        }
        ASSERT_TRUE(booted_) << "wineboot --init failed";
        plantJunk();
    }

    static std::string drive(const std::string& relative) {
        return wine_->dir() + "/drive_c/" + relative;
    }
    // Wine's regedit imports the junk; the server has written the hives when it returns.
    static void plantJunk() {
        testing::writeFile(drive("junk.reg"), kJunk);
        ASSERT_EQ(wine_->run("wine regedit /s 'C:\\junk.reg'"), 0);
        ASSERT_EQ(wine_->run("wineserver -w"), 0);
    }
    // Wine's own export of every touched key, one after the other.
    static std::string exports() {
        std::string all;
        for (const char* key : kTouchedKeys) {
            fs::remove(drive("export.reg"));
            EXPECT_EQ(wine_->run(std::string("wine reg export '") + key + "' 'C:\\export.reg' /y"),
                      0)
                << key;
            all += testing::readFile(drive("export.reg"));
        }
        EXPECT_EQ(wine_->run("wineserver -w"), 0);
        return all;
    }
    static CliRun cli(const std::string& arguments) {
        return runCli(arguments + " --prefix '" + wine_->dir() + "'", true, wine_->environment());
    }
    static std::vector<std::string> backupNames() {
        std::vector<std::string> names;
        const CliRun listed = cli("backups --json");
        EXPECT_EQ(listed.exitCode, 0) << listed.out;
        const auto start = listed.out.find('{');
        const CliRun json{listed.exitCode,
                          start == std::string::npos ? listed.out : listed.out.substr(start)};
        for (const QJsonValue& b : parseJson(json).value("backups").toArray()) {
            names.push_back(b.toObject().value("name").toString().toStdString());
        }
        return names;
    }
    static std::string backupPath(const std::string& name) {
        for (const auto& entry : fs::recursive_directory_iterator(drive("users"))) {
            if (entry.path().filename() == name) {
                return entry.path();
            }
        }
        return {};
    }
    // Wine reads the key from the hive on disk. A query that fails is asked once more of a new
    // server, which reads the unchanged file again: a hive Wine cannot read fails both times,
    // while a fault of Wine's own that a new server does not repeat (seen once in a CI run, on a
    // loaded machine) is shown in the log and does not fail the case.
    static bool wineReads(const std::string& key) {
        const std::string query = "wine reg query '" + key + "'";
        if (wine_->run(query) == 0) {
            return true;
        }
        wine_->run("wineserver -k");
        return wine_->run("wineserver -w") == 0 && wine_->run(query) == 0;
    }
    static std::string hives() {
        return testing::readFile(wine_->dir() + "/system.reg") +
               testing::readFile(wine_->dir() + "/user.reg");
    }

    static inline std::unique_ptr<testing::RealWinePrefix> wine_;
    static inline bool booted_ = false;
};

TEST_F(RegistryBackupsOnRealWine, CleanThenRestoreGivesWinesExportBack) {
    const std::string before = exports();
    const CliRun cleaned = cli(std::string("clean ") + kItems + " --json");
    ASSERT_EQ(cleaned.exitCode, 0) << cleaned.out;
    ASSERT_NE(exports(), before);
    const std::vector<std::string> names = backupNames();
    ASSERT_FALSE(names.empty());

    const CliRun restored = cli("restore " + names.back());
    ASSERT_EQ(restored.exitCode, 0) << restored.out;
    EXPECT_EQ(exports(), before);
    const CliRun again = cli("restore " + names.back());
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_NE(again.out.find(": 0 keys and values written back"), std::string::npos) << again.out;
    EXPECT_EQ(exports(), before);
}

TEST_F(RegistryBackupsOnRealWine, WinesRegeditRestoresTheSame) {
    const std::string before = exports();
    const CliRun cleaned = cli(std::string("clean ") + kItems);
    ASSERT_EQ(cleaned.exitCode, 0) << cleaned.out;
    ASSERT_NE(exports(), before);
    const std::vector<std::string> names = backupNames();
    ASSERT_FALSE(names.empty());
    fs::copy_file(backupPath(names.back()), drive("backup.reg"),
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(wine_->run("wine regedit /s 'C:\\backup.reg'"), 0);
    ASSERT_EQ(wine_->run("wineserver -w"), 0);
    EXPECT_EQ(exports(), before);
}

// SIGKILL at moments spread over a cleaning: each time Wine still reads both hives, and a change
// to them is always covered by a complete backup, while without a backup nothing changed.
TEST_F(RegistryBackupsOnRealWine, AKilledCleaningLeavesWholeHivesAndNoHalfBackup) {
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(cli(std::string("clean ") + kItems).exitCode, 0);
    const auto whole = std::chrono::steady_clock::now() - started;
    const size_t backupsBefore = backupNames().size();
    int changedWithBackup = 0;
    int backedUpOnly = 0;
    int untouched = 0;
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(step);
        plantJunk();
        const std::string planted = hives();
        const size_t before = backupNames().size();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c",
                  ("exec " + wine_->environment() + TIDORA_CLI_PATH + " clean " + kItems +
                   " --prefix '" + wine_->dir() + "' >/dev/null 2>&1")
                      .c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(whole * step / 7);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        const bool changed = hives() != planted;
        EXPECT_TRUE(wineReads("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion"));
        EXPECT_TRUE(wineReads("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion"));
        ASSERT_EQ(wine_->run("wineserver -w"), 0);
        const std::vector<std::string> names = backupNames();
        if (names.size() > before) {
            std::string error;
            const auto keys =
                platform::parseRegFile(testing::readFile(backupPath(names.back())), &error);
            ASSERT_TRUE(keys) << error;
            // Complete: every planted entry is in it.
            size_t values = 0;
            for (const platform::RegFileKey& key : *keys) {
                values += key.values.size();
            }
            EXPECT_EQ(keys->size(), 10u);
            EXPECT_EQ(values, 12u);
            (changed ? changedWithBackup : backedUpOnly) += 1;
        } else {
            EXPECT_FALSE(changed) << "the registry changed without a backup";
            ++untouched;
        }
    }
    std::cout << "killed cleanings: " << untouched << " before the backup, " << backedUpOnly
              << " after it, " << changedWithBackup
              << " after changes, of 8 (a whole cleaning took "
              << std::chrono::duration_cast<std::chrono::milliseconds>(whole).count() << " ms; "
              << backupsBefore << " backups before)\n";
}

}  // namespace
}  // namespace tidora::app
