// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/wineserver.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "fixtures/fake_wineserver.h"
#include "fixtures/other_user.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::platform::winepfx {
namespace {

// An empty folder stands for a /proc that shows no process.
std::string noProcesses(const testing::TempDir& tmp) {
    std::filesystem::create_directories(tmp / "proc");
    return tmp / "proc";
}

TEST(Wineserver, RunningOnlyWhileTheLockIsHeld) {
    testing::TempDir tmp;
    const std::string prefix = tmp / "prefix";
    std::filesystem::create_directories(prefix);
    const std::vector<std::string> roots{tmp.path()};
    const std::string proc = noProcesses(tmp);

    EXPECT_FALSE(findWineserver(prefix, roots, proc).running);

    // A folder left by a server that ended: the lock file is there but nobody holds it.
    const std::string ended =
        tmp / (".wine-" + std::to_string(getuid()) + "/" + testing::wineserverFolderName(prefix));
    testing::writeFile(ended + "/lock", "");
    EXPECT_FALSE(findWineserver(prefix, roots, proc).running);

    {
        testing::FakeWineserver server(prefix, tmp.path());
        const WineserverState state = findWineserver(prefix, roots, proc);
        EXPECT_TRUE(state.running);
        EXPECT_TRUE(state.certain);
        ASSERT_TRUE(state.pid.has_value());
        EXPECT_EQ(*state.pid, server.pid());

        // Another prefix's server says nothing about this one.
        const std::string other = tmp / "other";
        std::filesystem::create_directories(other);
        EXPECT_FALSE(findWineserver(other, roots, "/proc").running);
    }
    EXPECT_FALSE(findWineserver(prefix, roots, proc).running);
    EXPECT_FALSE(findWineserver(prefix, roots, "/proc").running);

    // A lock held in another user's folder is not the prefix owner's server: nobody else can
    // run it, and another user must not be able to block the cleaning with it.
    if (testing::runningAsRoot()) {
        testing::FakeWineserver foreign(prefix, tmp.path(), "wine-Other1");
        testing::chownTree(tmp / "wine-Other1", testing::kOtherUid, testing::kOtherGid);
        EXPECT_FALSE(findWineserver(prefix, roots, proc).running);
    }
}

TEST(Wineserver, FoundWhereverWineKeepsItsFolder) {
    struct Case {
        const char* name;
        const char* root;     // below the test folder: where the server's folder is
        const char* folder;   // the server's per-user folder there
        const char* pointer;  // what the prefix's `wineserver` file says, or null
        bool searchRoot;      // whether the root is among the searched ones
        bool processes;       // whether the running processes are looked at
    };
    const std::string uidFolder = ".wine-" + std::to_string(getuid());
    const std::string runtimeFolder = "run/user/" + std::to_string(getuid());
    const Case cases[] = {
        {"the owner's runtime folder", runtimeFolder.c_str(), "wine", nullptr, true, false},
        {"Debian's under $TMPDIR", "tmpdir", "wine-Ab12Cd", "wine-Ab12Cd", true, false},
        {"named by the prefix only", "tmpdir", "server-home", "server-home", true, false},
        {"stock Wine's per-user folder", "tmp", uidFolder.c_str(), nullptr, true, false},
        {"started with another $TMPDIR", "elsewhere", "wine-Zz99Yy", "wine-Zz99Yy", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir tmp;
        const std::string prefix = tmp / "prefix";
        std::filesystem::create_directories(prefix);
        for (const char* root : {"tmpdir", "tmp", "elsewhere"}) {
            std::filesystem::create_directories(tmp / root);
        }
        if (c.pointer) {
            testing::writeFile(prefix + "/wineserver", c.pointer);
        }
        std::vector<std::string> roots{tmp / "tmpdir", tmp / "tmp"};
        const std::string proc = c.processes ? "/proc" : noProcesses(tmp);

        testing::FakeWineserver server(prefix, tmp / c.root, c.folder);
        const WineserverState state = findWineserver(prefix, roots, proc, tmp / "run/user");
        EXPECT_TRUE(state.running);
        EXPECT_TRUE(state.certain);
        EXPECT_EQ(state.pid, server.pid());
        EXPECT_EQ(state.evidence.find("lock") != std::string::npos, c.searchRoot) << state.evidence;
    }
}

TEST(Wineserver, WithTmpdirSetAMachineRefusesRegistryChanges) {
    testing::TempDir tmp;
    testing::PrefixBuilder b(tmp / "prefix");
    b.fresh().write();
    std::filesystem::create_directories(tmp / "session-tmp");
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", (tmp / "session-tmp").c_str(), 1);
    std::string error;
    const auto machine = WinePrefixMachine::open(b.prefixDir(), &error);
    old ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
    ASSERT_TRUE(machine) << error;
    ASSERT_TRUE(machine->canWriteRegistry());

    testing::FakeWineserver server(b.prefixDir(), tmp / "session-tmp");
    const OpResult allowed = machine->canWriteRegistry();
    EXPECT_FALSE(allowed);
    EXPECT_NE(allowed.error().find("session-tmp"), std::string::npos) << allowed.error();
    EXPECT_FALSE(
        machine->setValue(RegRoot::CurrentUser, "Software\\Acme", RegValue::fromDword("N", 1)));
}

}  // namespace
}  // namespace tidora::platform::winepfx
