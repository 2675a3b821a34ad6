// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"
#include "platform/unique_fd.h"

namespace tidora::platform {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Permission bits are kept with the owner so that one EXPECT_EQ compares all three, and a mismatch
// prints them together.
struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool operator==(const Owner&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Owner& o) {
    // The mode is printed in octal so it reads like the chmod values in the tests; std::dec is
    // restored so later numbers on the same stream are not printed in octal.
    return out << o.uid << ":" << o.gid << " " << std::oct << o.mode << std::dec;
}

// lstat reports a symbolic link itself rather than what it points to. EXPECT_EQ is used because
// ASSERT cannot return from a function that returns a value; on failure the zeroed stat gives an
// owner of zeros.
Owner ownerOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    // Masking with 07777 drops the file-type bits and keeps the setuid, setgid and sticky bits
    // along with the permissions.
    return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

// A set makes the check independent of directory order. Comparing the whole set also catches any
// temporary left behind.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename());
    }
    return names;
}

// A replaced file keeps its own mode (0604). A new file takes its folder's mode without execute
// bits (0750 becomes 0640). A new folder takes the folder's mode as it is (0750).
TEST(HostFiles, NewFilesTakeTheModeOfWhatTheyReplaceOrOfTheirFolder) {
    TempDir dir;
    const std::string folder = dir / "data";
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), 0750);
    writeFile(folder + "/kept.ini", "old");
    chmod((folder + "/kept.ini").c_str(), 0604);
    const uid_t me = geteuid();
    const gid_t group = getegid();

    ASSERT_TRUE(replaceFileContents(folder + "/kept.ini", "new"));
    ASSERT_TRUE(replaceFileContents(folder + "/fresh.ini", "fresh"));
    ASSERT_TRUE(createOwnedFile(folder + "/empty.db"));
    // A second call on a file that already exists still succeeds and leaves its mode at 0640.
    ASSERT_TRUE(createOwnedFile(folder + "/empty.db"));  // there already
    ASSERT_TRUE(createOwnedFolder(folder + "/sub"));
    EXPECT_EQ(readFile(folder + "/kept.ini"), "new");
    EXPECT_EQ(readFile(folder + "/fresh.ini"), "fresh");
    EXPECT_EQ(ownerOf(folder + "/kept.ini"), (Owner{me, group, 0604}));
    EXPECT_EQ(ownerOf(folder + "/fresh.ini"), (Owner{me, group, 0640}));
    EXPECT_EQ(ownerOf(folder + "/empty.db"), (Owner{me, group, 0640}));
    EXPECT_EQ(ownerOf(folder + "/sub"), (Owner{me, group, 0750}));
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"kept.ini", "fresh.ini", "empty.db", "sub"}));

    // A folder everyone shares gives nobody else the right to write what is put into it.
    const std::string shared = dir / "shared";
    std::filesystem::create_directory(shared);
    // The mode 01777 is sticky and world-writable. The test expects a new file to get 0644 and a
    // new folder 0755: write access for group and others is dropped, and the sticky bit is not
    // carried over.
    chmod(shared.c_str(), 01777);
    ASSERT_TRUE(replaceFileContents(shared + "/copy.wch", "x"));
    ASSERT_TRUE(createOwnedFolder(shared + "/sub"));
    EXPECT_EQ(ownerOf(shared + "/copy.wch"), (Owner{me, group, 0644}));
    EXPECT_EQ(ownerOf(shared + "/sub"), (Owner{me, group, 0755}));

    // These fail when the parent folder is missing, and a folder cannot be made where a plain file
    // already has the name.
    EXPECT_FALSE(replaceFileContents(dir / "missing/x.ini", "x"));
    EXPECT_FALSE(createOwnedFolder(dir / "missing/sub"));
    EXPECT_FALSE(createOwnedFolder(folder + "/kept.ini"));
}

TEST(HostFiles, RootWritesAUsersFilesAsTheirs) {
    if (!testing::runningAsRoot()) {
        GTEST_SKIP() << "giving files to another user needs root";
    }
    TempDir dir;
    const std::string folder = dir / "home";
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), 0700);
    writeFile(folder + "/user.reg", "old");
    chmod((folder + "/user.reg").c_str(), 0600);
    // The folder and its file are given to the other user first, so new entries must take that
    // owner rather than root.
    testing::chownTree(folder, testing::kOtherUid, testing::kOtherGid);

    ASSERT_TRUE(replaceFileContents(folder + "/user.reg", "new"));
    ASSERT_TRUE(replaceFileContents(folder + "/new.ini", "x"));
    ASSERT_TRUE(createOwnedFile(folder + "/work.db"));
    ASSERT_TRUE(createOwnedFolder(folder + "/tidora"));
    // The mode 0600 for new.ini and work.db comes from the 0700 folder with its execute bits
    // removed.
    const Owner file{testing::kOtherUid, testing::kOtherGid, 0600};
    EXPECT_EQ(ownerOf(folder + "/user.reg"), file);
    EXPECT_EQ(ownerOf(folder + "/new.ini"), file);
    EXPECT_EQ(ownerOf(folder + "/work.db"), file);
    EXPECT_EQ(ownerOf(folder + "/tidora"), (Owner{testing::kOtherUid, testing::kOtherGid, 0700}));
}

TEST(HostFiles, NothingIsWrittenWhenTheOwnerCannotBeGiven) {
    if (!testing::runningAsRoot()) {
        GTEST_SKIP() << "acting as a third user needs root";
    }
    // A folder everyone may write to, owned by one user, written by another: the new files
    // cannot be given to their owner, so none may appear.
    TempDir dir;
    const std::string folder = dir / "shared";
    std::filesystem::create_directory(folder);
    writeFile(folder + "/user.reg", "old");
    chmod(folder.c_str(), 0777);
    chmod((folder + "/user.reg").c_str(), 0666);
    testing::chownTree(folder, testing::kOtherUid, testing::kOtherGid);
    // The TempDir itself must be reachable by the third user, or every call would fail for a
    // reason that has nothing to do with ownership.
    chmod(dir.path().c_str(), 0755);

    // uid and gid one above the folder's owner give a user who may write into the 0777 folder but
    // cannot hand files to kOtherUid. The lambda's result is passed back as the bool.
    const bool refused = testing::runAs(testing::kOtherUid + 1, testing::kOtherGid + 1, [&] {
        const OpResult replaced = replaceFileContents(folder + "/user.reg", "new");
        const OpResult created = createOwnedFile(folder + "/work.db");
        const OpResult folderMade = createOwnedFolder(folder + "/tidora");
        // Only the replace error is checked for the word "owner"; the other two calls only need to
        // fail.
        return !replaced && replaced.error().find("owner") != std::string::npos && !created &&
               !folderMade;
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(readFile(folder + "/user.reg"), "old");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"user.reg"});
}

TEST(HostFiles, OnlyOurOwnAbandonedTemporariesAreRemoved) {
    TempDir dir;
    const std::string target = dir / "system.reg";
    writeFile(target, "hive");
    // Only target name plus ".tidora-" plus exactly six letters or digits counts as ours. Five
    // characters, an underscore, another file's name, a locked file and a folder all stay.
    const std::set<std::string> kept = {
        "system.reg",
        "system.reg.tidora-backup",  // not a temporary
        "system.reg.tidora-Ab12C",   // not what we name them
        "system.reg.tidora-Ab1_Cd",
        "user.reg.tidora-Ab12Cd",  // another file's
        "system.reg.tidora-InUse1",
        "system.reg.tidora-Folder",
    };
    for (const std::string& name : kept) {
        if (name != "system.reg" && name != "system.reg.tidora-Folder") {
            writeFile(dir / name, "x");
        }
    }
    std::filesystem::create_directory(dir / "system.reg.tidora-Folder");
    // These two match the pattern and are unlocked, so they are the only ones expected to
    // disappear.
    writeFile(dir / "system.reg.tidora-Ab12Cd", "killed midway");
    writeFile(dir / "system.reg.tidora-zzzzzz", "killed midway");
    // A save running meanwhile holds its temporary locked.
    const UniqueFd inUse(open((dir / "system.reg.tidora-InUse1").c_str(), O_RDONLY));
    // An exclusive flock marks the temporary as belonging to a save that is still running.
    ASSERT_EQ(flock(inUse.get(), LOCK_EX), 0);

    removeStaleReplacements(target);
    EXPECT_EQ(namesIn(dir.path()), kept);

    // A live replacement is left alone until it is done, and leaves nothing behind.
    std::string error;
    // The result of ownershipFor is dereferenced without a check, so it must succeed for an
    // ordinary file in the TempDir.
    auto replacement = ReplacementFile::create(target, *ownershipFor(target, &error), &error);
    ASSERT_TRUE(replacement) << error;
    removeStaleReplacements(target);
    EXPECT_TRUE(std::filesystem::exists(replacement->path()));
    ASSERT_TRUE(replacement->write("new hive"));
    ASSERT_TRUE(replacement->commit());
    EXPECT_EQ(readFile(target), "new hive");
    // After commit the target holds the new text, and the set shows that the live temporary is
    // gone too.
    EXPECT_EQ(namesIn(dir.path()), kept);
}

}  // namespace
}  // namespace tidora::platform
