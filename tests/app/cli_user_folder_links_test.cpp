// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/sqlite_probe.h"
#include "fixtures/temp_dir.h"
#include "fixtures/tree_snapshot.h"
#include "platform/reg_types.h"
#include "stores/sqlite_db.h"

namespace tidora::app {
namespace {

namespace fs = std::filesystem;
using platform::RegValue;

const std::string kRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The links a run moved aside in the folder: "<name>.damaged-..." entries (with a side file's
// suffix after it) that are links.
int linksAside(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_symlink() &&
            entry.path().filename().string().find(".damaged-") != std::string::npos) {
            ++count;
        }
    }
    return count;
}

// A prefix with a temporary file and a Run value of a program that is gone, so that a cleaning
// writes a registry backup and a history entry; beside it a folder of another owner's files that
// links in the user data folder lead to.
class CliUserFolderLinks : public ::testing::Test {
protected:
    CliUserFolderLinks() : b(tmp / "prefix") {
        b.user("olga")
            .fresh()
            .file("C:\\users\\olga\\Temp\\a.tmp", "aaaa")
            .value(kRun, RegValue::fromString("Gone", "C:\\Program Files\\gone\\gone.exe"));
        b.write();
        fs::create_directories(outside);
        testing::writeFile(outside / "empty", "");
        // An SQLite file of someone else's, and a file named like a backup, both to stay as
        // they are.
        stores::SqliteDb other;
        other.open(QString::fromStdString(outside / "theirs.db"));
        other.exec(QStringLiteral("create table mine(x); insert into mine values (42);"));
        other.close();
        testing::writeFile(outside / "2020-01-01_00-00-00.reg", "someone's file");
        // Settings that, read, would make every cleaning an imitation.
        testing::writeFile(outside / "settings.ini", "[USER]\r\nIMIT=1\r\n");
    }
    CliRun run(const std::string& arguments) const {
        return runCliOnPrefix(b.prefixDir(), tmp / "data", arguments);
    }
    fs::path userFolder() const {
        return b.unixPath("C:\\users\\olga\\AppData\\Roaming") + "/tidora";
    }

    testing::TempDir tmp;
    testing::PrefixBuilder b;
    const fs::path outside = tmp / "outside";
};

// A link where the tool keeps a file or folder of its own is never written through, even by a
// command that only lists: it is moved aside like a damaged file and a file of the tool's own
// takes its place.
TEST_F(CliUserFolderLinks, LinksInTheUserFolderAreMovedAsideAndNothingOutsideChanges) {
    const struct {
        const char* name;    // the entry of the user folder replaced by a link
        const char* target;  // what it leads to, in the outside folder
        const char* command;
    } cases[] = {
        {"hist11.wch", "empty", "history"},
        {"hist11.wch", "theirs.db", "history"},
        {"hist11.wch", "theirs.db", "clean --regime 3"},
        {"hist11.wch-journal", "journal", "clean --regime 3"},
        {"backups", "", "clean --regime 3"},
        {"tidora.ini", "settings.ini", "clean --regime 3"},
        {"tidora.ini", "missing", "clean --regime 3"},
        {"tidora.ini", "", "clean --regime 3"},
        {"tidora.wcd", "theirs.db", "clean --regime 3"},
        {"tidora.wcd", "missing", "clean --regime 3"},
        {"tidora.wcd", "", "clean --regime 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.target + ", " + c.command);
        b.write();  // the junk again, for a cleaning that writes a backup
        fs::remove_all(userFolder());
        fs::create_directories(userFolder());
        fs::create_symlink(outside / c.target, userFolder() / c.name);
        const auto before = testing::treeSnapshot(outside);

        const CliRun done = run(c.command);
        EXPECT_EQ(done.exitCode, 0) << done.out;
        EXPECT_EQ(testing::treeSnapshot(outside), before);
        EXPECT_EQ(linksAside(userFolder()), 1);
        EXPECT_FALSE(fs::is_symlink(userFolder() / c.name));
        const bool cleaned = std::string(c.command) != "history";
        EXPECT_EQ(fs::exists(b.unixPath("C:\\users\\olga\\Temp\\a.tmp")), !cleaned);

        // The history works on from a file of its own.
        const CliRun listed = run("history --json");
        ASSERT_EQ(listed.exitCode, 0) << listed.out;
        EXPECT_EQ(parseJson(listed).value("entries").toArray().size(), cleaned ? 1 : 0);
        EXPECT_EQ(fs::is_directory(fs::symlink_status(userFolder() / "backups")), cleaned);
    }
    EXPECT_EQ(testing::queryOwnConnection(outside / "theirs.db", "select x from mine"), 42);
}

// The user data folder itself replaced by a link: the tool makes a folder of its own.
TEST_F(CliUserFolderLinks, ALinkInPlaceOfTheUserFolderIsMovedAside) {
    fs::create_directories(userFolder().parent_path());
    fs::create_symlink(outside, userFolder());
    const auto before = testing::treeSnapshot(outside);

    const CliRun done = run("clean --regime 3");
    EXPECT_EQ(done.exitCode, 0) << done.out;
    EXPECT_EQ(testing::treeSnapshot(outside), before);
    EXPECT_FALSE(fs::is_symlink(userFolder()));
    EXPECT_TRUE(fs::is_regular_file(userFolder() / "hist11.wch"));
    EXPECT_EQ(linksAside(userFolder().parent_path()), 1);
}

// The history locked by another program for longer than the tool waits: the cleaning is done, but
// the run says its entry is missing and ends with a code of its own.
TEST_F(CliUserFolderLinks, ACleaningTheHistoryCannotRecordSaysSoWithExitCodeFive) {
    ASSERT_EQ(run("history").exitCode, 0);  // creates the history file
    stores::SqliteDb other;
    other.open(QString::fromStdString(userFolder() / "hist11.wch"));
    other.exec(QStringLiteral("BEGIN EXCLUSIVE;"));

    const CliRun text = run("clean --regime 3");
    EXPECT_EQ(text.exitCode, 5) << text.out;
    // The report is Russian, its reason too; the error output says it in English.
    EXPECT_NE(
        text.out.find(" Очистка не записана в историю: историю не удалось открыть: файл занят "
                      "другой программой"),
        std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("tidora-cli: the cleaning was not recorded in the history"),
              std::string::npos)
        << text.out;
    EXPECT_FALSE(fs::exists(b.unixPath("C:\\users\\olga\\Temp\\a.tmp")));

    const CliRun json = runCli("clean --regime 3 --json --prefix '" + b.prefixDir() + "'", false);
    EXPECT_EQ(json.exitCode, 5) << json.out;
    EXPECT_FALSE(parseJson(json).value("historyError").toString().isEmpty()) << json.out;

    // Once the lock is gone, cleanings are recorded again.
    other.exec(QStringLiteral("ROLLBACK;"));
    EXPECT_EQ(run("clean --regime 3").exitCode, 0);
    EXPECT_EQ(parseJson(run("history --json")).value("entries").toArray().size(), 1);
}

}  // namespace
}  // namespace tidora::app
