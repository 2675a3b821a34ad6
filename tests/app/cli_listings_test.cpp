// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/tree_snapshot.h"
#include "platform/reg_types.h"

namespace tidora::app {
namespace {

namespace fs = std::filesystem;
using platform::RegValue;

const std::string kRun = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kUninstall = "Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The listings the shell's completion runs, and the forms people read.
const char* const kListings[] = {
    "catalog",         "catalog --names", "autorun",          "autorun --json",
    "autorun --names", "backups",         "backups --json",   "backups --names",
    "programs",        "programs --json", "programs --names",
};

// Autorun entries and programs whose names hold what ends a line or a shell word, an entry name
// that two run keys share and a program KEY that two uninstall keys share. The programs'
// uninstallers are gone, so 'uninstall' finds them but starts nothing.
class CliListings : public ::testing::Test {
protected:
    CliListings() : b(tmp / "prefix") {
        b.user("olga").fresh();
        for (const char* name : {"Tray", "new\nline", "tab\there", "`x` $(y); z"}) {
            b.value("HKCU" + kRun, RegValue::fromString(name, "C:\\tray.exe"));
        }
        b.value("HKLM" + kRun, RegValue::fromString("Tray", "C:\\tray.exe"));
        int programs = 0;
        for (const std::string& key : {"HKLM\\Software\\" + kUninstall + "Dup",
                                       "HKLM\\Software\\Wow6432Node\\" + kUninstall + "Dup",
                                       "HKLM\\Software\\" + kUninstall + "key\nbreak"}) {
            b.value(key,
                    RegValue::fromString("DisplayName", "Program " + std::to_string(++programs)))
                .value(key, RegValue::fromString("UninstallString", "C:\\gone\\uninstall.exe"));
        }
        b.write();
        setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    }
    CliRun run(const std::string& arguments) const {
        return runCliOnPrefix(b.prefixDir(), tmp / "data", arguments);
    }
    CliRun runWith(QStringList arguments) const {
        return runCliWith(arguments << QStringLiteral("--prefix")
                                    << QString::fromStdString(b.prefixDir()));
    }
    // The words of a --names listing.
    std::vector<std::string> names(const char* command) const {
        const CliRun listed = runWith({QString::fromLatin1(command), QStringLiteral("--names")});
        EXPECT_EQ(listed.exitCode, 0) << listed.out;
        std::vector<std::string> words;
        for (size_t start = 0, end; (end = listed.out.find('\0', start)) != std::string::npos;
             start = end + 1) {
            words.push_back(listed.out.substr(start, end - start));
        }
        return words;
    }
    fs::path userFolder() const {
        return b.unixPath("C:\\users\\olga\\AppData\\Roaming") + "/tidora";
    }

    testing::TempDir tmp;
    testing::PrefixBuilder b;
};

// On a prefix Tidora never saw, no listing makes a user data folder, settings, working database
// or history.
TEST_F(CliListings, ListingsCreateNothing) {
    const auto before = testing::treeSnapshot(b.prefixDir());
    for (const char* listing : kListings) {
        SCOPED_TRACE(listing);
        const CliRun listed = run(listing);
        EXPECT_EQ(listed.exitCode, 0) << listed.out;
        EXPECT_EQ(testing::treeSnapshot(b.prefixDir()), before);
    }
    EXPECT_FALSE(fs::exists(userFolder()));
}

// A history SQLite cannot read is neither moved aside nor replaced by a listing, which says it
// lists the backups without their entries.
TEST_F(CliListings, ADamagedHistoryStaysAsItIs) {
    testing::writeFile((userFolder() / "hist11.wch").string(), "no database, someone's bytes");
    const auto before = testing::treeSnapshot(userFolder());
    for (const char* listing : kListings) {
        SCOPED_TRACE(listing);
        const CliRun listed = run(listing);
        EXPECT_EQ(listed.exitCode, 0) << listed.out;
        EXPECT_EQ(testing::treeSnapshot(userFolder()), before);
        if (listing == std::string("backups")) {
            EXPECT_NE(listed.out.find("the history cannot be read"), std::string::npos)
                << listed.out;
        }
    }
}

// While Tidora runs for the user every listing answers; what changes the prefix still waits.
TEST_F(CliListings, ListingsAnswerWhileTidoraRuns) {
    fs::create_directories(userFolder());
    QProcess tidora;
    tidora.start(QStringLiteral(TIDORA_PEER_PATH),
                 {QString::fromStdString(userFolder()), QStringLiteral("4"), QStringLiteral("x"),
                  QStringLiteral("hold")});
    ASSERT_TRUE(tidora.waitForReadyRead(20000));
    ASSERT_EQ(tidora.readAllStandardOutput(), "first\n");
    for (const char* listing : kListings) {
        SCOPED_TRACE(listing);
        const CliRun listed = run(listing);
        EXPECT_EQ(listed.exitCode, 0) << listed.out;
    }
    const CliRun change = runWith({"autorun", "off", "new\nline"});
    EXPECT_EQ(change.exitCode, 1);
    EXPECT_NE(change.out.find("Tidora is already running"), std::string::npos) << change.out;
    tidora.kill();
    tidora.waitForFinished();
}

// --names prints the words the other commands take back, each ended by a NUL: an autorun entry
// as the switch that changes it and its NAME (with its key where the name is shared), a program
// as its KEY (the whole path where the KEY is shared). Each one, given back, names its entry.
TEST_F(CliListings, EveryNameListedIsTakenBack) {
    const std::string hkcuRun = "HKCU" + kRun + "\\";
    const std::vector<std::string> switches = names("autorun");
    const std::vector<std::string> expected = {"off", hkcuRun + "Tray",
                                               "off", "new\nline",
                                               "off", "tab\there",
                                               "off", "`x` $(y); z",
                                               "off", "HKLM" + kRun + "\\Tray"};
    EXPECT_EQ(std::multiset(switches.begin(), switches.end()),
              std::multiset(expected.begin(), expected.end()));
    // Each NAME names its entry alone: the other switch finds it as it is.
    ASSERT_EQ(switches.size() % 2, 0u);
    for (size_t i = 0; i < switches.size(); i += 2) {
        SCOPED_TRACE(switches[i + 1]);
        const CliRun same = runWith({"autorun", "on", QString::fromStdString(switches[i + 1])});
        EXPECT_EQ(same.exitCode, 0) << same.out;
        EXPECT_NE(same.out.find(": already on"), std::string::npos) << same.out;
    }
    // Switched off by its words, an entry is listed with the switch that turns it back on.
    ASSERT_EQ(runWith({"autorun", "off", "new\nline"}).exitCode, 0);
    const std::vector<std::string> switchedOff = names("autorun");
    const auto entry = std::find(switchedOff.begin(), switchedOff.end(), "new\nline");
    ASSERT_NE(entry, switchedOff.end());
    EXPECT_EQ(*(entry - 1), "on");

    const std::vector<std::string> keys = names("programs");
    EXPECT_EQ(std::set(keys.begin(), keys.end()),
              (std::set<std::string>{"HKLM\\Software\\" + kUninstall + "Dup",
                                     "HKLM\\Software\\Wow6432Node\\" + kUninstall + "Dup",
                                     "key\nbreak"}));
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const CliRun uninstall = runWith({"uninstall", QString::fromStdString(key)});
        EXPECT_EQ(uninstall.exitCode, 4) << uninstall.out;
        EXPECT_NE(uninstall.out.find(": not started (error 2)"), std::string::npos)
            << uninstall.out;
    }

    EXPECT_EQ(runWith({"autorun", "--names", "--json"}).exitCode, 2);
    EXPECT_EQ(runWith({"autorun", "off", "Tray", "--names"}).exitCode, 2);
}

}  // namespace
}  // namespace tidora::app
