// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/other_user.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "platform/reg_types.h"

namespace tidora::app {
namespace {

namespace fs = std::filesystem;
using platform::RegValue;

const std::string kTemp = "C:\\users\\olga\\Temp";
const std::string kRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A cleaning that changes hives and fills the user data folder (settings, working database with
// its WAL files, history), run by root on a prefix that belongs to someone else.
TEST(CliOwnership, RootCleaningAUsersPrefixLeavesEverythingToTheUser) {
    if (!testing::runningAsRoot()) {
        GTEST_SKIP() << "giving a prefix to another user needs root";
    }
    testing::TempDir tmp;
    testing::PrefixBuilder b(tmp / "prefix");
    b.user("olga")
        .hostHome("")
        .fresh()
        .file(kTemp + "\\a.tmp", "aaaa")
        .value(kRun, RegValue::fromString("Gone", "C:\\Program Files\\gone\\gone.exe"));
    b.write();
    const std::string prefix = b.prefixDir();
    chmod((prefix + "/user.reg").c_str(), 0600);
    chmod((b.unixPath("C:\\users\\olga\\AppData\\Roaming")).c_str(), 0700);
    testing::chownTree(prefix, testing::kOtherUid, testing::kOtherGid);

    setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    const CliRun run = runCli("clean --items 11,110 --prefix '" + prefix + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    ASSERT_NE(testing::readFile(prefix + "/user.reg").find("Software\\\\Microsoft"),
              std::string::npos);
    EXPECT_EQ(testing::readFile(prefix + "/user.reg").find("\"Gone\""), std::string::npos);

    const std::string userData = b.unixPath("C:\\users\\olga\\AppData\\Roaming") + "/tidora";
    ASSERT_TRUE(fs::is_directory(userData));
    size_t userFiles = 0;
    for (auto it = fs::recursive_directory_iterator(prefix); it != fs::end(it); ++it) {
        struct stat st {};
        ASSERT_EQ(lstat(it->path().c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, testing::kOtherUid) << it->path();
        EXPECT_EQ(st.st_gid, testing::kOtherGid) << it->path();
        const fs::path folder = it->path().parent_path();
        if (folder == userData || folder == userData + "/backups") {
            ++userFiles;
            // New files take the mode of the folder they go into, less the execute bits; new
            // folders the mode of theirs.
            EXPECT_EQ(st.st_mode & 07777, S_ISDIR(st.st_mode) ? 0700u : 0600u) << it->path();
        }
    }
    // Settings, working database, history, the registry backups' folder and its backup.
    EXPECT_GE(userFiles, 5u);
    EXPECT_TRUE(fs::is_directory(userData + "/backups"));
    struct stat st {};
    ASSERT_EQ(stat((prefix + "/user.reg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(stat(userData.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

}  // namespace
}  // namespace tidora::app
