// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "platform/reg_types.h"

namespace tidora::app {
namespace {

using platform::RegValue;

// The restore output checks rebuild this path as "HKCU\\" plus kRun.substr(5). That drops exactly
// these five characters and puts them back, so the result equals kRun.
const std::string kRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kAppPaths = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";

// b is built from tmp in the initialiser list, so tmp must stay declared before b. Each
// BackupPrefix gets its own temp folder holding both the prefix and the tool's data folder.
struct BackupPrefix {
    BackupPrefix() : b(tmp / "prefix") {
        // The prefix holds one Run value and one App Paths key with two values: the default, named
        // "", and an expand-string Path. All of them point at paths of a program named gone.
        b.fresh()
            .value(kRun, RegValue::fromString("Gone", "C:\\Program Files\\gone\\gone.exe"))
            .value(kAppPaths + "\\gone.exe", RegValue::fromString("", "C:\\gone\\gone.exe"))
            .value(kAppPaths + "\\gone.exe", RegValue::fromString("Path", "%ProgramFiles%\\gone",
                                                                  platform::RegType::ExpandSz));
        b.write();
    }
    CliRun run(const std::string& arguments) const {
        return runCliOnPrefix(b.prefixDir(), tmp / "data", arguments);
    }
    std::string hives() const {
        return testing::readFile(b.prefixDir() + "/user.reg") +
               testing::readFile(b.prefixDir() + "/system.reg");
    }
    testing::TempDir tmp;
    testing::PrefixBuilder b;
};

// A cleaning leaves a backup that 'backups' lists with its history entry and 'restore' puts back:
// once; again it changes nothing; a value there again with other data only with --force.
TEST(CliBackups, ACleaningsBackupIsListedAndRestored) {
    BackupPrefix p;
    const std::string before = p.hives();
    EXPECT_EQ(p.run("backups").out.find("No registry backups"), 0u);
    // After cleaning items 106 and 110, the next check looks through both hive files for any
    // gone.exe still present.
    ASSERT_EQ(p.run("clean --items 106,110").exitCode, 0);
    ASSERT_EQ(p.hives().find("gone.exe"), std::string::npos);

    const CliRun listed = p.run("backups --json");
    ASSERT_EQ(listed.exitCode, 0) << listed.out;
    const QJsonArray backups = parseJson(listed).value("backups").toArray();
    ASSERT_EQ(backups.size(), 1);
    const QJsonObject backup = backups[0].toObject();
    // The counts trace back to the prefix: 2 keys (the Run key and the App Paths gone.exe key) and
    // 3 values (Gone, the default and Path).
    EXPECT_EQ(backup.value("keys").toInt(), 2);
    EXPECT_EQ(backup.value("values").toInt(), 3);
    EXPECT_EQ(backup.value("historyNumber").toInt(), 1);
    EXPECT_GT(backup.value("size").toInt(), 100);
    const std::string name = backup.value("name").toString().toStdString();
    const std::string line = p.run("backups").out;
    // In the text listing, the backup's name is followed by two spaces.
    EXPECT_NE(line.find(name + "  "), std::string::npos) << line;
    // The backup is smaller than 1 Kb: its size says bytes.
    ASSERT_LT(backup.value("size").toInt(), 1024);
    EXPECT_NE(line.find(", " + std::to_string(backup.value("size").toInt()) + " bytes"),
              std::string::npos)
        << line;

    const CliRun restored = p.run("restore " + name);
    EXPECT_EQ(restored.exitCode, 0) << restored.out;
    EXPECT_NE(restored.out.find("4 keys and values written back"), std::string::npos)
        << restored.out;
    EXPECT_NE(restored.out.find("restored  HKCU\\" + kRun.substr(5) + ": \"Gone\""),
              std::string::npos)
        << restored.out;
    // The expected lines are written as the hive files store them, with backslashes doubled and
    // the expand string written as str(2).
    for (const char* back :
         {"\"Gone\"=\"C:\\\\Program Files\\\\gone\\\\gone.exe\"", "App Paths\\\\gone.exe]",
          "\"Path\"=str(2):\"%ProgramFiles%\\\\gone\""}) {
        EXPECT_NE(p.hives().find(back), std::string::npos) << back;
    }
    const std::string afterRestore = p.hives();
    const CliRun again = p.run("restore " + name);
    EXPECT_EQ(again.exitCode, 0) << again.out;
    // A second restore writes nothing and counts the 3 values as already there, and the hives stay
    // byte for byte the same.
    EXPECT_NE(again.out.find("0 keys and values written back, 3 there already"), std::string::npos)
        << again.out;
    EXPECT_TRUE(p.hives() == afterRestore);

    // Rewriting Gone with another path makes its data differ from the backup's. A plain restore
    // then skips it and exits with 4, while --force puts the old path back.
    p.b.value(kRun, RegValue::fromString("Gone", "C:\\new\\gone.exe")).write();
    const CliRun kept = p.run("restore " + name);
    EXPECT_EQ(kept.exitCode, 4) << kept.out;
    EXPECT_NE(kept.out.find("skipped   HKCU\\" + kRun.substr(5) +
                            ": \"Gone\" (exists again with other data; --force overwrites it)"),
              std::string::npos)
        << kept.out;
    EXPECT_EQ(p.run("restore --force " + name).exitCode, 0);
    EXPECT_NE(p.hives().find("C:\\\\Program Files\\\\gone\\\\gone.exe"), std::string::npos);

    // A name with no backup behind it exits with 1. Restore with no name at all exits with 2, the
    // usage-error code.
    const CliRun unknown = p.run("restore 2001-01-01_00-00-00.reg");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.out.find("no backup named 2001-01-01_00-00-00.reg"), std::string::npos)
        << unknown.out;
    EXPECT_EQ(p.run("restore").exitCode, 2);
    // The top-level help has to list both commands, each on a line indented by two spaces and
    // followed by two more.
    const std::string overview = runCli("--help").out;
    for (const char* command : {"backups", "restore"}) {
        EXPECT_NE(overview.find(std::string("\n  ") + command + "  "), std::string::npos)
            << command;
    }
}

// A file that is no backup is refused before anything changes, with the line at fault.
TEST(CliBackups, AMalformedFileRestoresNothing) {
    BackupPrefix p;
    const std::string file = p.tmp / "bad.reg";
    testing::writeFile(file,
                       "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n"
                       "\"x\"=\"1\"\r\n[-HKEY_CURRENT_USER\\Software]\r\n");
    const std::string before = p.hives();
    const CliRun run = p.run("restore '" + file + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("bad.reg was not restored"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("line 5: the file deletes a key"), std::string::npos) << run.out;
    EXPECT_TRUE(p.hives() == before);
}

}  // namespace
}  // namespace tidora::app
