// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/freedesktop_trash.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "platform/winepfx/path_resolver.h"
#include "platform/winepfx/unix_name.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::platform::winepfx {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Tests the freedesktop trash reader and its use by the Wine prefix machine. TrashTest points
    // XDG_DATA_HOME at a temporary data folder and sets TZ to UTC+3 for each test, and ScopedEnv
    // puts both back afterwards. Each test writes items by hand: content under files/ and an info
    // file under info/, plus an optional directorysizes cache. It then checks what list() and
    // summary() report, and what remove() leaves behind. The last tests cover mapping host paths
    // back to Windows paths through the prefix's drives, and the machine's view of the bin, which
    // shows and empties only items deleted from inside the prefix.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
        // tzset makes the C library reread TZ. Without it, a changed zone would not affect
        // local-time conversions of deletion dates.
        tzset();
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
        // Resetting again after restoring keeps the zone change from leaking into later tests.
        tzset();
    }
    // Copying is deleted so that each set is undone exactly once.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Builds a minimal well-formed info file. The path must already be percent-encoded, as the trash
// stores it.
std::string infoText(const std::string& encodedPath,
                     const std::string& date = "2024-03-05T10:20:30") {
    return "[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=" + date + "\n";
}

// The second field of a directorysizes line is compared against the info file's modification time,
// so tests read that time here to write lines that match or deliberately don't.
int64_t mtimeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtime;
}

// Directory order is unspecified, so callers either sort the result or compare only its size.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class TrashTest : public ::testing::Test {
protected:
    // Puts an item into the bin: its content under files/ and its info file.
    void trashFile(const std::string& name, const std::string& content, const std::string& info) {
        writeFile(trash() + "/files/" + name, content);
        writeFile(trash() + "/info/" + name + ".trashinfo", info);
    }
    // Collects the listing by name. emplace fails on a repeated name, which flags a bin listing
    // one item twice. Returning true lets the listing go on.
    std::map<std::string, TrashEntry> listed() const {
        std::map<std::string, TrashEntry> entries;
        EXPECT_TRUE(FreedesktopTrash(trash()).list([&](const TrashEntry& e) {
            EXPECT_TRUE(entries.emplace(e.name, e).second) << e.name;
            return true;
        }));
        return entries;
    }
    // This follows XDG_DATA_HOME as set by dataHome_.
    std::string trash() const { return tmp_ / "data/Trash"; }

    // tmp_ is declared before the ScopedEnv members because their initializers read it. In reverse
    // order the environment would be restored before the folder goes.
    testing::TempDir tmp_;
    ScopedEnv dataHome_{"XDG_DATA_HOME", tmp_ / "data"};
    // Three hours east of UTC, so reading deletion dates as UTC would show.
    ScopedEnv zone_{"TZ", "XYZ-3"};
};

TEST_F(TrashTest, HomeTrashFollowsTheDataHome) {
    // With an absolute XDG_DATA_HOME, the home trash is its Trash subfolder.
    EXPECT_EQ(FreedesktopTrash::homeTrashDir(), trash());
    {
        // A relative data home is invalid and falls back to the home folder.
        const ScopedEnv relative("XDG_DATA_HOME", "relative/data");
        const ScopedEnv home("HOME", tmp_ / "home");
        EXPECT_EQ(FreedesktopTrash::homeTrashDir(), tmp_ / "home/.local/share/Trash");
    }
}

TEST_F(TrashTest, ListsItemsWithDecodedPathTimeAndSize) {
    trashFile("a b.txt", "12345", infoText("/home/u/a%20b.txt"));
    // Neither the name nor the decoded path is valid UTF-8. %E9 decodes to the raw byte, which the
    // entry keeps as is.
    trashFile("caf\xE9", "xy", infoText("/tmp/caf%E9", "1999-12-31T23:59:59"));
    // A folder without a directorysizes line is walked; the link inside adds nothing, however
    // large its target.
    writeFile(tmp_ / "outside/big", std::string(1000, 'x'));
    writeFile(trash() + "/files/walked/one", "123");
    writeFile(trash() + "/files/walked/sub/two", "4567");
    // The link points at a 1000-byte file outside the bin. The folder size must still stay at 3 +
    // 4 = 7.
    fs::create_symlink(tmp_ / "outside/big", trash() + "/files/walked/sub/link");
    writeFile(trash() + "/info/walked.trashinfo", infoText("/home/u/walked"));
    // A current line is believed; a stale one (its info file changed since) is not.
    writeFile(trash() + "/files/my dir/f", "abc");
    writeFile(trash() + "/info/my dir.trashinfo", infoText("/home/u/my%20dir"));
    writeFile(trash() + "/files/stale/f", "abcdef");
    writeFile(trash() + "/info/stale.trashinfo", infoText("/home/u/stale"));
    // The "my dir" line carries the info file's current time, so it is trusted.
    const int64_t mtime = mtimeOf(trash() + "/info/my dir.trashinfo");
    // Each cache line reads "size mtime encoded-name". The "stale" line's time is ten seconds off
    // the info file's, so it is ignored.
    writeFile(trash() + "/directorysizes",
              "999 " + std::to_string(mtime) + " my%20dir\n555 " +
                  std::to_string(mtimeOf(trash() + "/info/stale.trashinfo") - 10) + " stale\n");

    const auto entries = listed();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries.at("a b.txt").originalPath, "/home/u/a b.txt");
    EXPECT_EQ(entries.at("a b.txt").size, 5u);
    EXPECT_FALSE(entries.at("a b.txt").folder);
    // 2024-03-05T10:20:30 at UTC+3.
    EXPECT_EQ(entries.at("a b.txt").deletionTime, fileTimeFromUnix(1709623230));
    EXPECT_EQ(entries.at("caf\xE9").originalPath, "/tmp/caf\xE9");
    // 1999-12-31T23:59:59 at UTC+3 is 20:59:59 UTC, which is 946684800 - 10801 = 946673999
    // seconds.
    EXPECT_EQ(entries.at("caf\xE9").deletionTime, fileTimeFromUnix(946673999));
    // 3 + 4 bytes from the two files. The link adds nothing.
    EXPECT_EQ(entries.at("walked").size, 7u);
    EXPECT_TRUE(entries.at("walked").folder);
    // Taken from the matching cache line rather than the 3 bytes on disk.
    EXPECT_EQ(entries.at("my dir").size, 999u);
    // The stale cache line is ignored, so the folder is walked and its 6 bytes counted.
    EXPECT_EQ(entries.at("stale").size, 6u);

    const auto summary = FreedesktopTrash(trash()).summary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->count, 5u);
    // The summary adds the same sizes as the listing: 5 + 2 + 7 + 999 + 6 = 1019.
    EXPECT_EQ(summary->size, 5u + 2 + 7 + 999 + 6);
}

TEST_F(TrashTest, SkipsOrphansAndMalformedInfoAndRemovingLeavesThem) {
    // Each entry is an info file that must make its item unlistable. Causes include a missing or
    // wrong group, a missing or relative path, a bad or cut percent escape, a decoded NUL, and a
    // missing or invalid date. A date with a blank instead of "T" or with hour 24 also counts.
    const std::vector<std::pair<const char*, std::string>> malformed = {
        {"empty", ""},
        {"no group", "Path=/a\nDeletionDate=2024-03-05T10:20:30\n"},
        {"other group", "[Desktop Entry]\nPath=/a\nDeletionDate=2024-03-05T10:20:30\n"},
        {"no path", "[Trash Info]\nDeletionDate=2024-03-05T10:20:30\n"},
        {"relative path", infoText("a/b")},
        {"bad escape", infoText("/a%G1")},
        {"cut escape", infoText("/a%4")},
        {"nul byte", infoText("/a%00b")},
        {"no date", "[Trash Info]\nPath=/a\n"},
        {"month 13", infoText("/a", "2024-13-01T00:00:00")},
        {"30 February", infoText("/a", "2024-02-30T10:00:00")},
        {"blank separator", infoText("/a", "2024-03-05 10:20:30")},
        {"hour 24", infoText("/a", "2024-03-05T24:00:00")},
        {"nul in the file",
         std::string("[Trash Info]\nPath=/a\0b\nDeletionDate=2024-03-05T10:20:30\n", 56)},
    };
    for (const auto& [name, text] : malformed) {
        trashFile(name, "junk", text);
    }
    trashFile("good", "ok", infoText("/home/u/good"));
    // Content with no info file, and below it an info file with no content. Neither may be listed.
    writeFile(trash() + "/files/no info", "orphan");
    writeFile(trash() + "/info/no file.trashinfo", infoText("/home/u/no%20file"));
    // An info file that is a link is not read, even when what it points at is well formed.
    writeFile(tmp_ / "outside/real.trashinfo", infoText("/home/u/linked"));
    writeFile(trash() + "/files/linked", "x");
    fs::create_symlink(tmp_ / "outside/real.trashinfo", trash() + "/info/linked.trashinfo");

    const auto entries = listed();
    // Of all the items written, only "good" is complete and well formed.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->first, "good");

    // Only what is listed goes: the rest is no item we can show, so it is not ours to remove.
    const auto files = namesIn(trash() + "/files");
    const auto infos = namesIn(trash() + "/info");
    FreedesktopTrash bin(trash());
    const OpResult emptied = bin.remove();
    EXPECT_TRUE(emptied.ok()) << emptied.error();
    EXPECT_EQ(namesIn(trash() + "/files").size(), files.size() - 1);
    EXPECT_EQ(namesIn(trash() + "/info").size(), infos.size() - 1);
    EXPECT_FALSE(fs::exists(trash() + "/files/good"));
    EXPECT_FALSE(fs::exists(trash() + "/info/good.trashinfo"));
    EXPECT_TRUE(fs::exists(trash() + "/files/no info"));
    EXPECT_TRUE(fs::exists(trash() + "/info/no file.trashinfo"));
    EXPECT_TRUE(fs::exists(trash() + "/files/month 13"));
    // The link in info/ pointed here. The file it pointed at must survive.
    EXPECT_TRUE(fs::exists(tmp_ / "outside/real.trashinfo"));
}

TEST_F(TrashTest, EmptyingRemovesLinksButNeverWhatTheyPointAt) {
    writeFile(tmp_ / "outside/keep.txt", "precious");
    writeFile(tmp_ / "outside/dir/inner.txt", "precious too");
    const std::string tree = trash() + "/files/tree";
    writeFile(tree + "/a.txt", "a");
    fs::create_symlink(tmp_ / "outside/keep.txt", tree + "/to-file");
    fs::create_symlink(tmp_ / "outside/dir", tree + "/to-dir");
    // A folder that went read-only, with content, must still go.
    writeFile(tree + "/locked/b.txt", "b");
    // The folder keeps read and search rights but loses write, so its entry can't be unlinked
    // until the folder is made writable again.
    fs::permissions(tree + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
    writeFile(trash() + "/info/tree.trashinfo", infoText("/home/u/tree"));
    // An item that is itself a link to a folder.
    fs::create_symlink(tmp_ / "outside/dir", trash() + "/files/dirlink");
    writeFile(trash() + "/info/dirlink.trashinfo", infoText("/home/u/dirlink"));
    writeFile(trash() + "/directorysizes",
              "3 " + std::to_string(mtimeOf(trash() + "/info/tree.trashinfo")) + " tree\n");

    // "tree" and "dirlink" are both listed, so both are removed.
    ASSERT_EQ(listed().size(), 2u);
    FreedesktopTrash bin(trash());
    const OpResult emptied = bin.remove();
    EXPECT_TRUE(emptied.ok()) << emptied.error();

    EXPECT_EQ(readFile(tmp_ / "outside/keep.txt"), "precious");
    EXPECT_EQ(readFile(tmp_ / "outside/dir/inner.txt"), "precious too");
    EXPECT_TRUE(namesIn(trash() + "/files").empty());
    EXPECT_TRUE(namesIn(trash() + "/info").empty());
    // The cache may be deleted or left empty, but no line may survive its item.
    EXPECT_FALSE(fs::exists(trash() + "/directorysizes") &&
                 !readFile(trash() + "/directorysizes").empty());
    const auto summary = bin.summary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->count, 0u);
    EXPECT_EQ(summary->size, 0u);
}

// A bin that doesn't exist counts as empty, and removing from it succeeds.
TEST_F(TrashTest, AMissingBinIsEmptyAndAnUnreadableOneFails) {
    FreedesktopTrash missing(trash());
    const auto summary = missing.summary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->count, 0u);
    EXPECT_TRUE(missing.remove().ok());

    // A regular file where the bin should be makes summary, list and remove all fail, unlike a
    // missing bin.
    writeFile(trash(), "not a folder");
    FreedesktopTrash broken(trash());
    EXPECT_FALSE(broken.summary());
    EXPECT_FALSE(broken.list([](const TrashEntry&) { return true; }));
    EXPECT_FALSE(broken.remove().ok());
}

TEST_F(TrashTest, OriginalLocationsMapThroughTheDrives) {
    testing::PrefixBuilder b(tmp_ / "prefix");
    // Drive D maps to the ddrive folder and drive Z to the host root. The C drive comes from
    // fresh().
    b.fresh().drive('d', tmp_ / "ddrive", "hd").drive('z', "/", "");
    b.folder("C:\\users\\anna\\Temp");
    b.write();
    fs::create_directories(tmp_ / "ddrive/sub");
    const PathResolver withZ(b.prefixDir());
    const std::string prefix = b.prefixDir();
    const std::string temp = b.unixPath("C:\\users\\anna\\Temp");

    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {temp + "/report.txt", "C:\\users\\anna\\Temp\\report.txt"},
        // Through the drive's dosdevices entry, the item itself gone.
        {prefix + "/dosdevices/c:/users/anna/Temp/gone.txt", "C:\\users\\anna\\Temp\\gone.txt"},
        {prefix + "/dosdevices/c:", "C:\\"},
        {tmp_ / "ddrive/sub/x.doc", "D:\\sub\\x.doc"},
        {"/srv/data//./x.txt", "Z:\\srv\\data\\x.txt"},
        {"/srv/caf\xE9", "Z:\\srv\\" + unixNameToText("caf\xE9")},
        {"/srv/a\\b", "Z:\\srv\\" + unixNameToText("a\\b")},
        {"relative/x", std::nullopt},
        {"", std::nullopt},
    };
    // A relative or empty host path has no Windows form.
    for (const auto& [unix, windows] : cases) {
        EXPECT_EQ(withZ.toWindows(unix), windows) << unix;
    }

    // Without drive Z, a host path outside every drive has no Windows form, while paths under
    // drive C still map.
    fs::remove(prefix + "/dosdevices/z:");
    const PathResolver withoutZ(prefix);
    EXPECT_EQ(withoutZ.toWindows("/srv/data/x.txt"), std::nullopt);
    EXPECT_EQ(withoutZ.toWindows(temp + "/r.txt"), "C:\\users\\anna\\Temp\\r.txt");
}

TEST_F(TrashTest, MachineShowsAndEmptiesWhatWasDeletedFromThePrefixOnly) {
    // The prefix is reached through a link, as ~/.wine often is; Desktop leads into the home.
    testing::PrefixBuilder b(tmp_ / "real-prefix");
    b.hostHome(tmp_ / "home").fresh().drive('z', "/", "");
    b.folder("C:\\users\\anna\\Temp");
    b.write();
    // The prefix is opened through this link, while some info files name the real folder. Both
    // spellings must be recognised as the prefix.
    fs::create_directory_symlink(tmp_ / "real-prefix", tmp_ / "prefix");
    const std::string prefix = tmp_ / "prefix";
    const std::string temp = prefix + "/drive_c/users/anna/Temp";
    trashFile("report.txt", "1234", infoText(temp + "/report.txt"));
    trashFile("old", "", infoText(tmp_ / "real-prefix/drive_c/old"));
    writeFile(trash() + "/files/saves/s1", "123456789");
    // The deletion went through the drive's dosdevices link, so the path is mapped back to
    // C:\saves.
    writeFile(trash() + "/info/saves.trashinfo", infoText(prefix + "/dosdevices/c:/saves"));
    // Thrown away in the host's file manager, in another prefix, or named only like ours.
    trashFile("notes", "123456", infoText("/srv/caf%E9/notes"));
    trashFile("desk.txt", "x", infoText(tmp_ / "home/desk.txt"));
    trashFile("other.txt", "x", infoText(tmp_ / "other-prefix/drive_c/other.txt"));
    // This path shares the prefix's text but is a sibling folder, so it is not inside the prefix.
    trashFile("near.txt", "x", infoText(prefix + "-backup/near.txt"));
    // The ".." climbs out of the prefix, so after normalising the path is not inside it.
    trashFile("up.txt", "x", infoText(prefix + "/../up.txt"));
    writeFile(trash() + "/files/hostdir/h", "hh");
    writeFile(trash() + "/info/hostdir.trashinfo", infoText("/srv/hostdir"));
    // Cache lines with size 9 for one prefix item and one host item. Both are current, so both are
    // trusted.
    const std::string sizesOf = [&] {
        std::string lines;
        for (const char* name : {"saves", "hostdir"}) {
            lines += "9 " + std::to_string(mtimeOf(trash() + "/info/" + name + ".trashinfo")) +
                     " " + name + "\n";
        }
        return lines;
    }();
    writeFile(trash() + "/directorysizes", sizesOf);
    std::string error;
    auto m = WinePrefixMachine::open(prefix, &error, WinePrefixOptions{{tmp_ / "servers"}});
    ASSERT_TRUE(m) << error;

    std::map<std::string, RecycledItem> items;
    // The map is keyed by Windows path, so iterating it gives the locations sorted.
    EXPECT_TRUE(m->listRecycleBin([&](const RecycledItem& item) {
        items.emplace(item.originalPath, item);
        return true;
    }));
    std::vector<std::string> locations;
    for (const auto& [location, item] : items) {
        locations.push_back(location);
    }
    EXPECT_EQ(locations, (std::vector<std::string>{"C:\\old", "C:\\saves",
                                                   "C:\\users\\anna\\Temp\\report.txt"}));
    const RecycledItem& report = items.at("C:\\users\\anna\\Temp\\report.txt");
    EXPECT_EQ(report.name, "report.txt");
    EXPECT_EQ(report.size, 4u);
    // The date is 2024-03-05T10:20:30 at UTC+3, the same instant as in the listing test.
    EXPECT_EQ(report.deletionTime, fileTimeFromUnix(1709623230));

    const auto summary = m->recycleBinSummary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->count, 3u);
    // report.txt has 4 bytes, "saves" has 9 from its cache line and "old" is empty.
    EXPECT_EQ(summary->size, 4u + 9);

    const OpResult emptied = m->emptyRecycleBin();
    EXPECT_TRUE(emptied.ok()) << emptied.error();
    EXPECT_EQ(m->recycleBinSummary()->count, 0u);
    auto files = namesIn(trash() + "/files");
    std::sort(files.begin(), files.end());
    // Emptying removed only the three prefix items. Every item deleted elsewhere keeps its file
    // and its info.
    EXPECT_EQ(files, (std::vector<std::string>{"desk.txt", "hostdir", "near.txt", "notes",
                                               "other.txt", "up.txt"}));
    EXPECT_EQ(namesIn(trash() + "/info").size(), files.size());
    // The cache loses the line of the removed "saves" folder and keeps the "hostdir" line
    // unchanged.
    EXPECT_EQ(readFile(trash() + "/directorysizes"),
              "9 " + std::to_string(mtimeOf(trash() + "/info/hostdir.trashinfo")) + " hostdir\n");
}

}  // namespace
}  // namespace tidora::platform::winepfx
