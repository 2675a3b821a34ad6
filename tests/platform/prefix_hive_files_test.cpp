// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>

#include <gtest/gtest.h>

#include "fixtures/other_user.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "platform/unique_fd.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::platform::winepfx {
namespace {

namespace fs = std::filesystem;
using testing::PrefixBuilder;

std::set<std::string> prefixFiles(const std::string& prefix) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(prefix)) {
        if (entry.is_regular_file(/*no follow*/)) {
            names.insert(entry.path().filename());
        }
    }
    return names;
}

std::unique_ptr<WinePrefixMachine> openPrefix(const std::string& prefix, std::string& error) {
    return WinePrefixMachine::open(prefix, &error, WinePrefixOptions{{prefix + "/no-servers"}});
}

// Each case puts a FIFO or a symbolic link where one hive should be, opens the prefix on its own
// thread and allows it 10 seconds. Only a FIFO in place of userdef.reg still lets the prefix open.
// Every refusal must name the hive in its error text.
TEST(PrefixHiveFiles, AHiveThatIsNoRegularFileIsRefusedWithoutWaiting) {
    // One row per hive: the file name, whether it becomes a FIFO or a link, and whether opening
    // the prefix is expected to succeed.
    struct Case {
        const char* hive;
        bool fifo;  // else a symbolic link to a good copy
        bool opens;
    };
    const Case cases[] = {
        {"userdef.reg", true, true},  // HKU\.Default is optional
        {"user.reg", true, false},
        {"system.reg", true, false},
        {"user.reg", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hive) + (c.fifo ? " fifo" : " link"));
        // A fresh temporary directory per case, so one case's FIFO or moved hive never reaches the
        // next case.
        testing::TempDir tmp;
        PrefixBuilder b(tmp / "prefix");
        b.fresh().write();
        const std::string hive = b.prefixDir() + "/" + c.hive;
        if (c.fifo) {
            // mkfifo fails on a path that already exists, so the hive the builder wrote is removed
            // first.
            fs::remove(hive);
            ASSERT_EQ(mkfifo(hive.c_str(), 0644), 0);
        } else {
            // The real hive moves aside and the link points at it, so the content read through the
            // link is valid. A refusal can then come only from the hive not being a regular file.
            fs::rename(hive, tmp / "copy.reg");
            fs::create_symlink(tmp / "copy.reg", hive);
        }
        // std::launch::async gives the open its own thread, so an open blocked on the FIFO cannot
        // hang the test. The lambda takes b by reference; get() runs before this iteration ends,
        // so b outlives the thread.
        auto opening = std::async(std::launch::async, [&] {
            std::string error;
            const bool opened = openPrefix(b.prefixDir(), error) != nullptr;
            return std::pair(opened, error);
        });
        // On timeout the failure is recorded and the blocked reader is freed. An open for reading
        // on a FIFO waits for a writer, so opening and at once closing a nonblocking writer lets
        // it return, and get() below can finish.
        if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "opening the prefix waits on " << c.hive;
            // A writer that comes and goes lets the waiting reader through.
            close(open(hive.c_str(), O_WRONLY | O_NONBLOCK));
        }
        // get() waits for the thread to finish, so no thread outlives tmp, which is destroyed at
        // the end of this iteration.
        const auto [opened, error] = opening.get();
        EXPECT_EQ(opened, c.opens) << error;
        if (!c.opens) {
            EXPECT_NE(error.find(c.hive), std::string::npos) << error;
        }
    }
}

// Leftovers of a killed save, named after a hive with a ".tidora-" suffix, must survive opening
// and reading, and be removed by the next write. Names that differ in form, hive or lock state
// must stay.
TEST(PrefixHiveFiles, TemporaryHivesOfAKilledSaveGoAtTheNextWrite) {
    testing::TempDir tmp;
    PrefixBuilder b(tmp / "prefix");
    b.fresh().write();
    const std::string prefix = b.prefixDir();
    const std::set<std::string> hives = {"system.reg", "user.reg", "userdef.reg"};
    // What kill -9 during a save leaves, and what is not ours or not abandoned.
    const std::set<std::string> stale = {"system.reg.tidora-Qx81Zk", "user.reg.tidora-000000",
                                         "userdef.reg.tidora-aBcDeF"};
    // Names that must stay: the backup name, a file another process still locks, a suffix longer
    // than the stale ones, and a file not named after a hive.
    const std::set<std::string> others = {"user.reg.tidora-backup", "user.reg.tidora-Held01",
                                          "user.reg.tidora-toolong1", "notes.reg.tidora-Qx81Zk"};
    // Both groups get the same minimal registry text, so content cannot decide which files are
    // removed; only their names and locks can.
    for (const auto& names : {stale, others}) {
        for (const std::string& name : names) {
            testing::writeFile(prefix + "/" + name, "WINE REGISTRY Version 2\n");
        }
    }
    // An exclusive flock on this file stands for a save still running elsewhere. UniqueFd keeps
    // the lock until the test ends, past the write below.
    const UniqueFd held(open((prefix + "/user.reg.tidora-Held01").c_str(), O_RDONLY));
    ASSERT_EQ(flock(held.get(), LOCK_EX), 0);

    std::string error;
    auto machine = openPrefix(prefix, error);
    ASSERT_TRUE(machine) << error;
    // Reading changes nothing on disk.
    EXPECT_TRUE(machine->keyExists(RegRoot::CurrentUser, "Software"));
    // After a read the directory must hold exactly the three hives plus every planted file.
    std::set<std::string> all = hives;
    all.insert(stale.begin(), stale.end());
    all.insert(others.begin(), others.end());
    EXPECT_EQ(prefixFiles(prefix), all);

    // A LocalMachine value lands in system.reg. Afterwards the stale files of all three hives are
    // gone, not only those of system.reg. The others stay, and the write leaves a
    // system.reg.tidora-backup.
    ASSERT_TRUE(
        machine->setValue(RegRoot::LocalMachine, "Software\\Acme", RegValue::fromDword("N", 1)));
    std::set<std::string> left = hives;
    left.insert(others.begin(), others.end());
    left.insert("system.reg.tidora-backup");
    EXPECT_EQ(prefixFiles(prefix), left);
}

// Owner uid, group id and permission bits compared as one value. The defaulted == lets EXPECT_EQ
// compare them, and operator<< prints both sides when they differ.
struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool operator==(const Owner&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Owner& o) {
    // Prints as uid:gid and the mode in octal, for example 4242:4242 640, then switches the stream
    // back to decimal.
    return out << o.uid << ":" << o.gid << " " << std::oct << o.mode << std::dec;
}

// lstat reads a link's own owner, not its target's. EXPECT rather than ASSERT because the function
// returns a value. On failure the zeroed st gives 0:0 with mode 0.
Owner ownerOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

// Run as root on a prefix owned by another user, writes to both hives must leave each hive and its
// backup owned by that user with the hive's mode: 0640 for system.reg, 0644 for user.reg.
TEST(PrefixHiveFiles, RootWritesAUsersHivesAsTheUsers) {
    if (!testing::runningAsRoot()) {
        GTEST_SKIP() << "giving a prefix to another user needs root";
    }
    testing::TempDir tmp;
    PrefixBuilder b(tmp / "prefix");
    b.fresh().write();
    const std::string prefix = b.prefixDir();
    // The modes are set before chownTree hands the whole tree to the other user.
    chmod((prefix + "/system.reg").c_str(), 0640);
    chmod(prefix.c_str(), 0750);
    testing::chownTree(prefix, testing::kOtherUid, testing::kOtherGid);

    std::string error;
    auto machine = openPrefix(prefix, error);
    ASSERT_TRUE(machine) << error;
    ASSERT_TRUE(
        machine->setValue(RegRoot::LocalMachine, "Software\\Acme", RegValue::fromDword("N", 1)));
    // A second write, to CurrentUser, so that user.reg and its backup are replaced too.
    ASSERT_TRUE(
        machine->setValue(RegRoot::CurrentUser, "Software\\Acme", RegValue::fromDword("N", 2)));
    const Owner user{testing::kOtherUid, testing::kOtherGid, 0644};
    const Owner restricted{testing::kOtherUid, testing::kOtherGid, 0640};
    EXPECT_EQ(ownerOf(prefix + "/system.reg"), restricted);
    EXPECT_EQ(ownerOf(prefix + "/system.reg.tidora-backup"), restricted);
    EXPECT_EQ(ownerOf(prefix + "/user.reg"), user);
    EXPECT_EQ(ownerOf(prefix + "/user.reg.tidora-backup"), user);
}

// A third user, able to write only through open permissions, must be refused. Files it wrote would
// be its own, and only root could give them back. Nothing in the prefix may change.
TEST(PrefixHiveFiles, AHiveThatCannotStayItsOwnersIsNotWritten) {
    if (!testing::runningAsRoot()) {
        GTEST_SKIP() << "acting as a third user needs root";
    }
    // A prefix shared through its permissions: another user may write, but could not give the
    // files back to their owner.
    testing::TempDir tmp;
    PrefixBuilder b(tmp / "prefix");
    b.fresh().write();
    const std::string prefix = b.prefixDir();
    testing::chownTree(prefix, testing::kOtherUid, testing::kOtherGid);
    // The directory and user.reg are opened to everyone, and tmp is made searchable, so the third
    // user can reach and write them.
    chmod(prefix.c_str(), 0777);
    chmod((prefix + "/user.reg").c_str(), 0666);
    chmod(tmp.path().c_str(), 0755);
    const std::string before = testing::readFile(prefix + "/user.reg");
    const std::set<std::string> files = prefixFiles(prefix);

    // runAs runs the lambda as uid and gid one above the owner's. It returns true only if opening
    // works, canWriteRegistry refuses and names the owner, and setValue fails.
    const bool refused = testing::runAs(testing::kOtherUid + 1, testing::kOtherGid + 1, [&] {
        std::string error;
        auto machine = openPrefix(prefix, error);
        if (!machine) {
            return false;
        }
        // Said before the first change, so a cleaning refuses its registry rows with the reason.
        const OpResult allowed = machine->canWriteRegistry();
        const OpResult result =
            machine->setValue(RegRoot::CurrentUser, "Software\\Acme", RegValue::fromDword("N", 1));
        return !allowed && allowed.error().find("belong to user 4242") != std::string::npos &&
               !result;
    });
    EXPECT_TRUE(refused);
    // The file must keep its bytes, and no temporary or backup file may appear.
    EXPECT_EQ(testing::readFile(prefix + "/user.reg"), before);
    EXPECT_EQ(prefixFiles(prefix), files);
}

}  // namespace
}  // namespace tidora::platform::winepfx
