// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"

namespace tidora::app {
namespace {

// The machine report is checked by substrings, so the padding inside each expected string must
// match the tool's aligned columns exactly; the drive given the "cdrom" type is expected to show
// as "optical".
TEST(CliMachine, ReportsTheFixturePrefix) {
    testing::TempDir tmp;
    testing::PrefixBuilder b(tmp / "prefix");
    b.user("olga").windowsVersion(10, 0, 19045, "Windows 10 Pro").fresh();
    b.drive('d', tmp.path(), "cdrom");
    b.write();

    const CliRun run = runCli("machine --prefix '" + (tmp / "prefix") + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    for (const char* expected :
         {"Windows 10 Pro 10.0.19045", "Version code:          10", "64-bit:                yes",
          "User:                  olga", "elevated administrator",
          "Desktop (16):          C:\\users\\olga\\Desktop",
          "SystemX86 (41):        C:\\windows\\syswow64",
          "TEMP:                  C:\\users\\olga\\Temp",
          "Temp path:             C:\\users\\olga\\Temp\\", "D:\\:                   optical",
          "Writable now:          yes",
          "User data folder:      C:\\users\\olga\\AppData\\Roaming\\tidora\\  -> ",
          "Settings file:         C:\\users\\olga\\AppData\\Roaming\\tidora\\tidora.ini  -> "}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
}

// Wine refuses a relative WINEPREFIX: a prefix named relative to the current folder is made
// absolute where the tool takes it, on the command line or from the environment.
TEST(CliMachine, APrefixNamedRelativeToTheCurrentFolderIsThatFolder) {
    testing::TempDir tmp;
    for (const char* prefix : {"games/prefix", "games/home/.wine"}) {
        testing::PrefixBuilder(tmp / prefix).fresh().write();
    }
    // Each case starts in the games folder with WINEPREFIX unset, so only what the case itself
    // adds names the prefix.
    const std::string in = "cd '" + (tmp / "games") + "' && env -u WINEPREFIX ";
    const struct {
        std::string environment;
        const char* arguments;
        // The part of the printed prefix that follows the resolved games folder.
        const char* prefix;
    } cases[] = {
        {in, "machine --prefix prefix", "/prefix"},
        {in, "machine --prefix ./prefix/", "/prefix"},
        {in + "WINEPREFIX=prefix ", "machine", "/prefix"},
        {in + "HOME=home ", "machine", "/home/.wine"},
    };
    // The expected path is canonical, so "./prefix/" must be printed as games + "/prefix",
    // absolute and without its trailing slash.
    const std::string games = std::filesystem::canonical(tmp / "games").string();
    for (const auto& c : cases) {
        const std::string start = c.environment + c.arguments;
        const CliRun run = runCli(c.arguments, true, c.environment);
        EXPECT_EQ(run.exitCode, 0) << start << ": " << run.out;
        EXPECT_NE(run.out.find("Machine: Wine prefix " + games + c.prefix + "\n"),
                  std::string::npos)
            << start << ": " << run.out;
    }
}

TEST(CliMachine, BadInputGivesOneLineAndExitCodeOne) {
    testing::TempDir tmp;
    // The broken folder has both hive files and a drive_c, so it is expected to pass the prefix
    // check and fail only when the hives are parsed.
    testing::writeFile(tmp / "broken/system.reg", "not a hive\n");
    testing::writeFile(tmp / "broken/user.reg", "not a hive\n");
    testing::writeFile(tmp / "broken/drive_c/x", "");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"machine --prefix '" + (tmp / "none") + "'", "no such folder"},
        {"machine --prefix '" + tmp.path() + "'", "not a Wine prefix"},
        {"machine --prefix '" + (tmp / "broken") + "'", "unreadable registry hive"},
        {"machine --frobnicate", "unknown option '--frobnicate'"},
        {"clean-everything", "unknown command 'clean-everything'"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.arguments);
        // A command line the tool does not understand is a usage error.
        const bool usage = c.message.rfind("unknown", 0) == 0;
        EXPECT_EQ(run.exitCode, usage ? 2 : 1) << c.arguments;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << ": " << run.out;
        // The first newline must be the last character, so the output must be exactly one line
        // that ends in a newline.
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
    }
}

}  // namespace
}  // namespace tidora::app
