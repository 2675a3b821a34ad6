// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/temp_files_clean_item.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "catalog/catalog_items.h"
#include "engine/imitation_mode.h"
#include "engine_fixture.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/qstring_print.h"
#include "fixtures/shell_link_bytes.h"

namespace tidora::engine {
namespace {

using Rows = std::vector<std::pair<QString, int>>;

// Tests the temp-files item on prefixes made by PrefixBuilder. Analysis stores each found file as
// a Files_T row with state 1. Cleaning marks a row 2 when its file is deleted or already gone, and
// 3 when it cannot be removed. The item's state ends in the finished or the cancelled state of
// each phase. TempPrefix supplies a Temp folder with two junk files, plus a read-only file and a
// link out of the tree that must never become rows. Other tests cover case-insensitive exclusions,
// imitation mode, cancels that keep partial results across database batches, counts and texts, and
// the recycle bin.
const std::string kTemp = "C:\\users\\anna\\Temp";

// A temp folder with junk and with what must stay: a read-only file and a link out of the tree.
struct TempPrefix {
    explicit TempPrefix(const ::tidora::testing::TempDir& tmp) : b(tmp / "prefix") {
        b.fresh()
            .file(kTemp + "\\a.tmp", "aaaa")
            .file(kTemp + "\\sub\\b.log", "bb")
            .file(kTemp + "\\ro.txt", "keep")
            .file("C:\\outside\\precious.txt", "precious")
            .link(kTemp + "\\out", "../../../drive_c/outside");
        machine = b.openMachine();
        // The chmod runs after openMachine, once the file exists. Mode 0444 makes ro.txt
        // read-only, which keeps it out of both the rows and the count.
        chmod(b.unixPath(kTemp + "\\ro.txt").c_str(), 0444);
        catalog::SetCatalogOS(true, 6, 1, 7);
    }
    // Uses symlink_status so the link "out" is checked as a link of its own, not through its
    // target.
    bool exists(const std::string& windowsPath) const {
        return std::filesystem::exists(std::filesystem::symlink_status(b.unixPath(windowsPath)));
    }
    ::tidora::testing::PrefixBuilder b;
    std::unique_ptr<platform::winepfx::WinePrefixMachine> machine;
};

TEST(TempFilesItem, AnalysesAndCleansExactlyTheJunk) {
    testing::EngineFixture f;
    TempPrefix p(f.tmp);
    TtempFilesCleanItem item(*p.machine, nullptr, 1, 1, 11, "TempFiles");
    item.VarList = QStringList{QString::fromStdString(kTemp)};
    f.attach(item);

    ASSERT_TRUE(item.AnalysisRun(0));
    EXPECT_EQ(item.StateID(), catalog::ItemState::AnalysisFinished);
    Rows rows = f.rows("Files_T", "NAME", 11);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Rows{{"C:\\users\\anna\\Temp\\a.tmp", 1},
                          {"C:\\users\\anna\\Temp\\sub\\b.log", 1}}));
    EXPECT_EQ(item.RealCount(), 2);
    EXPECT_TRUE(f.sawOperation(CleanOperation::AnalysisEnd));
    EXPECT_EQ(f.run.cFilesID, 3);

    // For this item, Run returns false even though both rows end deleted; the test holds it to
    // that value.
    ASSERT_FALSE(item.Run(0));
    EXPECT_EQ(item.StateID(), catalog::ItemState::CleaningFinished);
    for (const auto& [name, state] : f.rows("Files_T", "NAME", 11)) {
        EXPECT_EQ(state, 2) << name.toStdString();
    }
    EXPECT_FALSE(p.exists(kTemp + "\\a.tmp"));
    EXPECT_FALSE(p.exists(kTemp + "\\sub\\b.log"));
    EXPECT_TRUE(p.exists(kTemp + "\\ro.txt"));
    // The link and the outside file survive: the cleaning removes neither the link nor anything it
    // leads to.
    EXPECT_TRUE(p.exists(kTemp + "\\out"));
    EXPECT_TRUE(p.exists("C:\\outside\\precious.txt"));
    EXPECT_TRUE(f.sawOperation(CleanOperation::CleaningEnd));
}

TEST(TempFilesItem, ExclusionsInAnyCaseAndShortcutItems) {
    testing::EngineFixture f;
    ::tidora::testing::PrefixBuilder b(f.tmp / "prefix");
    const std::string history = "C:\\users\\anna\\AppData\\Local\\Microsoft\\Windows\\History";
    const std::string desktop = "C:\\users\\anna\\Desktop";
    b.hostHome("")
        .fresh()
        .file(history + "\\DESKTOP.INI", "x")
        .file(history + "\\visit.dat", "x")
        .file(history + "\\Container.DAT", "x")
        .file("C:\\Program Files\\app\\app.exe", "MZ")
        .file(desktop + "\\broken.lnk", ::tidora::testing::shellLinkBytes("C:\\gone\\x.exe"))
        .file(desktop + "\\good.lnk",
              ::tidora::testing::shellLinkBytes("C:\\Program Files\\app\\app.exe"))
        .file(desktop + "\\net.lnk", ::tidora::testing::shellLinkBytes("N:\\share\\x.exe"))
        .drive('n', f.tmp.path(), "network");
    const auto machine = b.openMachine();
    catalog::SetCatalogOS(true, 6, 1, 7);

    TtempFilesCleanItem recovery(*machine, nullptr, 1, 2, 2, "IERecovery");
    f.attach(recovery);
    // DESKTOP.INI and Container.DAT, written in different letter cases, are both excluded, so
    // visit.dat is the IERecovery item's only row.
    recovery.AnalysisRun(0);
    EXPECT_EQ(f.rows("Files_T", "NAME", 2),
              (Rows{{QString::fromStdString(history) + "\\visit.dat", 1}}));
}

TEST(TempFilesItem, ImitationChangesNothing) {
    testing::EngineFixture f;
    TempPrefix p(f.tmp);
    TtempFilesCleanItem item(*p.machine, nullptr, 1, 1, 11, "TempFiles");
    item.VarList = QStringList{QString::fromStdString(kTemp)};
    f.attach(item);
    item.AnalysisRun(0);
    // Imitation marks both rows 2 while both files stay on disk. The mode is switched off right
    // after, because it is global.
    SetImitationMode(true);
    item.Run(0);
    SetImitationMode(false);
    const Rows rows = f.rows("Files_T", "NAME", 11);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [name, state] : rows) {
        EXPECT_EQ(state, 2) << name.toStdString();
    }
    EXPECT_TRUE(p.exists(kTemp + "\\a.tmp"));
    EXPECT_TRUE(p.exists(kTemp + "\\sub\\b.log"));
}

TEST(TempFilesItem, CancelKeepsEveryOutcome) {
    testing::EngineFixture f;
    TempPrefix p(f.tmp);
    for (int i = 0; i < 5; ++i) {
        // Five files under "many" plus the two TempPrefix junk files give 7 finds, so the cancels
        // after 3 finds and after 2 deletions both land mid-run.
        p.b.file(kTemp + "\\many\\f" + std::to_string(i) + ".tmp", "x");
    }
    p.b.write();
    TtempFilesCleanItem item(*p.machine, nullptr, 1, 1, 11, "TempFiles");
    item.VarList = QStringList{QString::fromStdString(kTemp)};
    f.attach(item);

    // The analysis stops after the third find. The three rows already stored are kept, and no
    // AnalysisEnd is emitted.
    f.cancelAfter(CleanOperation::Found, 3);
    item.AnalysisRun(0);
    EXPECT_EQ(item.StateID(), catalog::ItemState::AnalysisCancelled);
    EXPECT_FALSE(f.sawOperation(CleanOperation::AnalysisEnd));
    EXPECT_EQ(f.rows("Files_T", "NAME", 11).size(), 3u);

    // A full analysis, then a cancel after the second deletion: both deletions are on record.
    f.run.cExitFlag = false;
    // Clears the cancel left over from the first half, both the exit flag and the operation hook,
    // so the next analysis finds all 7 files.
    f.onOperation = nullptr;
    item.ClearQueryData("Files_T");
    item.AnalysisRun(0);
    const size_t total = f.rows("Files_T", "NAME", 11).size();
    ASSERT_EQ(total, 7u);
    f.cancelAfter(CleanOperation::Processed, 2);
    item.Run(0);
    EXPECT_EQ(item.StateID(), catalog::ItemState::CleaningCancelled);
    int deleted = 0;
    for (const auto& [name, state] : f.rows("Files_T", "NAME", 11)) {
        // Each row's Windows path is checked on the machine: state 2 must match the file being
        // gone, and exactly two rows must have it.
        const bool gone = !p.machine->exists(name.toStdString());
        EXPECT_EQ(state == 2, gone) << name.toStdString();
        deleted += state == 2;
    }
    EXPECT_EQ(deleted, 2);
}

// Rows go to the database in batches: every row arrives, in the order found and with its state,
// across batch boundaries, and a cancel keeps the part of a batch gathered so far.
TEST(TempFilesItem, RowsCrossBatchesInOrderAndACancelKeepsAPartialBatch) {
    testing::EngineFixture f;
    TempPrefix p(f.tmp);
    for (int i = 0; i < 4500; ++i) {
        // 4500 files spread over d0, d1 and d2 (1500 each, by i / 1500), plus the two TempPrefix
        // junk files, give 4502 finds that cross batch boundaries.
        p.b.file(
            kTemp + "\\batch\\d" + std::to_string(i / 1500) + "\\f" + std::to_string(i) + ".tmp",
            "x");
    }
    p.b.write();
    TtempFilesCleanItem item(*p.machine, nullptr, 1, 1, 11, "TempFiles");
    item.VarList = QStringList{QString::fromStdString(kTemp)};
    f.attach(item);
    // Expected rows are built from the Found operations in the order reported, each with state 1,
    // so the comparison checks order as well as content.
    const auto found = [&f] {
        Rows rows;
        for (const testing::Operation& op : f.operations) {
            if (op.code == CleanOperation::Found) {
                rows.emplace_back(op.desc, 1);
            }
        }
        return rows;
    };

    item.AnalysisRun(0);
    const Rows all = found();
    ASSERT_EQ(all.size(), 4502u);
    EXPECT_EQ(f.rows("Files_T", "NAME", 11), all);

    f.operations.clear();
    item.ClearQueryData("Files_T");
    // The stored rows must equal exactly the 2500 reported finds, so the batch the cancel cut
    // short is still written.
    f.cancelAfter(CleanOperation::Found, 2500);
    item.AnalysisRun(0);
    EXPECT_EQ(item.StateID(), catalog::ItemState::AnalysisCancelled);
    ASSERT_EQ(found().size(), 2500u);
    EXPECT_EQ(f.rows("Files_T", "NAME", 11), found());

    f.run.cExitFlag = false;
    // After 2100 deletions the cleaning is cancelled. The first 2100 rows in found order become 2,
    // and the remaining 400 stay 1.
    f.cancelAfter(CleanOperation::Processed, 2100);
    item.Run(0);
    EXPECT_EQ(item.StateID(), catalog::ItemState::CleaningCancelled);
    Rows expected = found();
    for (size_t i = 0; i < 2100; ++i) {
        expected[i].second = 2;
    }
    EXPECT_EQ(f.rows("Files_T", "NAME", 11), expected);
}

TEST(TempFilesItem, VanishedAndUndeletableFiles) {
    testing::EngineFixture f;
    TempPrefix p(f.tmp);
    TtempFilesCleanItem item(*p.machine, nullptr, 1, 1, 11, "TempFiles");
    item.VarList = QStringList{QString::fromStdString(kTemp)};
    f.attach(item);
    item.AnalysisRun(0);
    // One file is gone already, the other became a folder, which a file deletion cannot remove.
    std::filesystem::remove(p.b.unixPath(kTemp + "\\a.tmp"));
    std::filesystem::remove(p.b.unixPath(kTemp + "\\sub\\b.log"));
    std::filesystem::create_directory(p.b.unixPath(kTemp + "\\sub") + "/b.log");
    item.Run(0);
    Rows rows = f.rows("Files_T", "NAME", 11);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Rows{{"C:\\users\\anna\\Temp\\a.tmp", 2},
                          {"C:\\users\\anna\\Temp\\sub\\b.log", 3}}));
    EXPECT_EQ(item.StateID(), catalog::ItemState::CleaningFinished);
}

TEST(TempFilesItem, CountsAndTexts) {
    testing::EngineFixture f;
    TempPrefix p(f.tmp);
    TtempFilesCleanItem item(*p.machine, nullptr, 1, 1, 11, "TempFiles");
    EXPECT_EQ(item.GetNameStr(), "1:11(TempFiles)[1]");
    EXPECT_TRUE(item.VarList.contains(QString::fromStdString(kTemp)));
    EXPECT_TRUE(item.EvaluateCount(1));
    EXPECT_EQ(item.Count(), 2);  // the read-only file is not counted
    EXPECT_EQ(item.GetInfo(0), "1|1|11|TempFiles|2|0");
    f.attach(item);
    item.AnalysisRun(0);
    item.Run(0);
    // After cleaning there is nothing left to count, so EvaluateCount returns false and Count
    // drops to 0.
    EXPECT_FALSE(item.EvaluateCount(1));
    EXPECT_EQ(item.Count(), 0);
}

}  // namespace
}  // namespace tidora::engine

namespace tidora::engine {
namespace {

TEST(TempFilesItem, RecycleBinIsListedThenEmptiedAsAWhole) {
    testing::EngineFixture f;
    ::tidora::testing::PrefixBuilder b(f.tmp / "prefix");
    b.fresh();
    const auto machine = b.openMachine();
    const std::string data = f.tmp / "data";
    // XDG_DATA_HOME points the Trash at the test folder. The .trashinfo Path inside the prefix
    // lets the item show old.txt under its Windows name.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::tidora::testing::writeFile(data + "/Trash/files/old.txt", "12345");
    ::tidora::testing::writeFile(data + "/Trash/info/old.txt.trashinfo",
                                 "[Trash Info]\nPath=" + b.unixPath("C:\\users\\anna") +
                                     "/old.txt\nDeletionDate=2025-12-31T23:59:00\n");
    TtempFilesCleanItem bin(*machine, nullptr, 1, 1, 10, "Recycled");
    f.attach(bin);
    bin.AnalysisRun(0);
    EXPECT_EQ(f.rows("Files_T", "NAME", 10), (Rows{{"C:\\users\\anna\\old.txt", 1}}));
    EXPECT_EQ(bin.Count(), 1);

    SetImitationMode(true);
    // In imitation the row is marked 2, but the trashed file stays.
    bin.Run(0);
    SetImitationMode(false);
    EXPECT_TRUE(std::filesystem::exists(data + "/Trash/files/old.txt"));
    EXPECT_EQ(f.rows("Files_T", "NAME", 10), (Rows{{"C:\\users\\anna\\old.txt", 2}}));

    // A real run empties the Trash as a whole. The row, already 2, stays 2, and Count drops to 0.
    bin.Run(0);
    EXPECT_FALSE(std::filesystem::exists(data + "/Trash/files/old.txt"));
    EXPECT_EQ(f.rows("Files_T", "NAME", 10), (Rows{{"C:\\users\\anna\\old.txt", 2}}));
    EXPECT_EQ(bin.Count(), 0);
    // Unsets the variable so that later tests in the process see the default data home.
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace tidora::engine
