// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/registry_backups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <filesystem>

#include "fixtures/qstring_print.h"
#include "fixtures/temp_dir.h"

namespace tidora::stores {
namespace {

namespace fs = std::filesystem;

TEST(RegistryBackups, WritesWholeFilesNamedByTheirTimeAndKeepsTheNewest) {
    testing::TempDir dir;
    ::chmod(dir.path().c_str(), 0750);
    const QString folder = QString::fromStdString(dir / "backups");
    // With a limit of 3, the checks below show that only the three newest time-named files survive
    // a save.
    RegistryBackups backups(folder, 3);
    EXPECT_TRUE(backups.List().empty());
    // One second earlier, so the time of the newest file is not compared too tightly.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QString error;
    const auto first = backups.SaveBackup("first", &error);
    ASSERT_TRUE(first) << error.toStdString();
    // The new folder is as private as the one it is in.
    struct stat st {};
    ASSERT_EQ(::stat((dir / "backups").c_str(), &st), 0);
    // Masking with 07777 keeps only the permission and special bits of st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0750u);

    // Older backups, a file of another name and a killed writer's temporary.
    testing::writeFile(dir / "backups/2020-01-01_00-00-00.reg", "oldest");
    testing::writeFile(dir / "backups/2020-01-02_00-00-00.reg", "older");
    testing::writeFile(dir / "backups/notes.reg", "mine");
    testing::writeFile(dir / "backups/2020-01-03_00-00-00.reg.tidora-Ab12Cd", "half");
    // This save and the next see the older backups, the other file and the temporary file.
    const auto second = backups.SaveBackup("second", &error);
    ASSERT_TRUE(second) << error.toStdString();
    const auto third = backups.SaveBackup("third!", &error);
    ASSERT_TRUE(third) << error.toStdString();
    // Saves made in quick succession still get different names.
    EXPECT_NE(*first, *second);
    EXPECT_NE(*second, *third);

    const std::vector<RegistryBackupFile> files = backups.List();
    // The two 2020 backups and the leftover temporary file are removed. notes.reg does not have a
    // time name, so it is neither listed nor removed.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, *first);
    EXPECT_EQ(files[1].name, *second);
    EXPECT_EQ(files[2].name, *third);
    EXPECT_GE(files[2].time, before.addSecs(-1));
    // "third!" is 6 bytes long.
    EXPECT_EQ(files[2].size, 6);
    EXPECT_EQ(testing::readFile(files[1].path.toStdString()), "second");
    EXPECT_TRUE(fs::exists(dir / "backups/notes.reg"));
    EXPECT_FALSE(fs::exists(dir / "backups/2020-01-01_00-00-00.reg"));
    EXPECT_FALSE(fs::exists(dir / "backups/2020-01-02_00-00-00.reg"));
    EXPECT_FALSE(fs::exists(dir / "backups/2020-01-03_00-00-00.reg.tidora-Ab12Cd"));
    EXPECT_EQ(backups.Find(*second)->path, files[1].path);
    // Find matches only files listed as backups, so notes.reg is not found.
    EXPECT_FALSE(backups.Find(QStringLiteral("notes.reg")));
}

TEST(RegistryBackups, AFolderThatCannotBeMadeIsAClearError) {
    testing::TempDir dir;
    // A plain file sits where the folder should be, so the folder cannot be made.
    testing::writeFile(dir / "backups", "a file");
    RegistryBackups backups(QString::fromStdString(dir / "backups"), 30);
    QString error;
    EXPECT_FALSE(backups.SaveBackup("data", &error));
    // The error names the path, and the file in the way keeps its content.
    EXPECT_TRUE(error.contains(QStringLiteral("backups"))) << error.toStdString();
    EXPECT_EQ(testing::readFile(dir / "backups"), "a file");
}

}  // namespace
}  // namespace tidora::stores
