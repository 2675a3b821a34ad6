// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/demo_prefix.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/private_mounts.h"
#include "fixtures/temp_dir.h"
#include "platform/reg_types.h"

namespace tidora::ui {
namespace {

namespace fs = std::filesystem;
using ::tidora::testing::shellQuoted;

const std::string kTemp = "C:\\users\\olga\\Temp";

// The window started as a user starts it, on a prefix whose user data folder lies on a disk of
// its own, in a mount namespace of the run's own.
class WindowFullDisk : public ::testing::Test {
protected:
    WindowFullDisk() : b(tmp / "prefix") {
        b.user("olga").fresh();
        for (int i = 0; i < 600; ++i) {
            b.file(kTemp + "\\junk-" + std::to_string(i) + "-" + std::string(90, 'n') + ".tmp",
                   "x");
        }
        b.write();
        // A demo prefix: the start registers no scheduled task with the host.
        ::tidora::testing::writeFile(b.prefixDir() + "/" + app::kDemoPrefixMarker, "demo\n");
        fs::create_directories(userFolder());
        for (const char* folder : {"home", "data", "run", "servers"}) {
            fs::create_directories(tmp / folder);
        }
        fs::permissions(tmp / "run", fs::perms::owner_all);
    }
    std::string userFolder() const {
        return b.unixPath("C:\\users\\olga\\AppData\\Roaming") + "/tidora";
    }
    std::string cli(const std::string& arguments) const {
        return std::string(TIDORA_CLI_PATH) + " " + arguments + " --prefix " +
               shellQuoted(b.prefixDir());
    }
    // The window's run, with what it printed.
    ::tidora::testing::ShellRun window(const std::vector<std::string>& setup,
                                       const char* run = "analyze") const {
        std::string env = "env TIDORA_TEST_RUN=" + std::string(run);
        for (const auto& [name, folder] : {std::pair{"HOME", "home"},
                                           {"XDG_DATA_HOME", "data"},
                                           {"XDG_RUNTIME_DIR", "run"},
                                           {"TMPDIR", "servers"}}) {
            env += std::string(" ") + name + "=" + shellQuoted(tmp / folder);
        }
        return ::tidora::testing::runWithPrivateMounts(
            setup, env + " " + TIDORA_WINDOW_RUN_PATH + " --prefix " + shellQuoted(b.prefixDir()));
    }

    ::tidora::testing::TempDir tmp;
    ::tidora::testing::PrefixBuilder b;
};

// An analysis whose rows the working database cannot take shows why and gives no report and no
// cleaning index; with room it gives both.
TEST_F(WindowFullDisk, AnAnalysisTheDiskCannotHoldSaysWhyAndGivesNoIndex) {
    if (const auto why = ::tidora::testing::privateMountsUnavailable()) {
        GTEST_SKIP() << *why;
    }
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "room");
        // The settings and the history are made while there is room; what is left then holds a
        // new working database's tables but not the rows of the analysis.
        std::vector<std::string> setup = {::tidora::testing::mountTmpfs(userFolder(), 8192),
                                          cli("history") + " 2>&1"};
        if (full) {
            setup.push_back(::tidora::testing::fillUntilFree(userFolder(), 104));
        }
        const ::tidora::testing::ShellRun run = window(setup);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find("result\t"), std::string::npos) << run.out;
        // The message the worker shows of a failed analysis, and the reason after it.
        EXPECT_EQ(run.out.find("message\tError  Ошибка при попытке сохранить данные анализа") !=
                      std::string::npos,
                  full)
            << run.out;
        EXPECT_EQ(run.out.find("нет свободного места") != std::string::npos, full) << run.out;
        EXPECT_EQ(run.out.find("report\t") != std::string::npos, !full) << run.out;
        EXPECT_EQ(run.out.find("index\t") != std::string::npos, !full) << run.out;
    }
}

// A lock of the user data folder that cannot be made is said so, with the reason, in Russian, and
// the program ends.
TEST_F(WindowFullDisk, ALockThatCannotBeMadeIsSaidSo) {
    if (const auto why = ::tidora::testing::privateMountsUnavailable()) {
        GTEST_SKIP() << *why;
    }
    const ::tidora::testing::ShellRun run =
        window({::tidora::testing::readOnlyTmpfs(userFolder())});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("message\tНе удалось создать файл блокировки " + b.prefixDir() +
                           "/dosdevices/c:/users/olga/AppData/Roaming/tidora/TIDORA2.lock: "
                           "файловая система доступна только для чтения.\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("result\t"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tidora::ui
