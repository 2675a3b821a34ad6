// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "catalog/catalog_items.h"
#include "engine/temp_files_clean_item.h"
#include "engine_fixture.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/shell_link_bytes.h"

namespace tidora::engine {
namespace {

namespace fs = std::filesystem;
using ::tidora::testing::PrefixBuilder;
using ::tidora::testing::writeFile;

// Tests that a temp-files cleaning stays inside the prefix when the folder it cleans is a symbolic
// link, or becomes one while it runs. The first test races a thread that keeps exchanging the Temp
// folder with a link to an outside tree holding the same file names. After each round it restores
// the real folder, checks that no outside file vanished, and checks that each row's state matches
// whether its file is gone. The second test links Temp and the desktop out of the prefix, and
// checks that only a broken shortcut is deleted there.
const std::string kTemp = "C:\\users\\anna\\Temp";

// Uses symlink_status so that a link counts as present by itself, even when its target is missing,
// instead of being followed.
bool present(const std::string& unixPath) {
    return fs::exists(fs::symlink_status(unixPath));
}

// The relative names of a junk tree: files at the top and in a few dozen folders, so that a
// cleaning opens the search folder again and again.
std::vector<std::string> junkNames() {
    std::vector<std::string> names;
    // 40 folders, each with one top-level file and 20 inner files, give 840 names and 40 separate
    // folders for the cleaning to open.
    for (int folder = 0; folder < 40; ++folder) {
        names.push_back("top" + std::to_string(folder) + ".tmp");
        for (int file = 0; file < 20; ++file) {
            names.push_back("d" + std::to_string(folder) + "/f" + std::to_string(file) + ".tmp");
        }
    }
    return names;
}

TEST(SearchFolderLinks, TempSwappedForALinkWhileItIsCleanedNeverLosesAnythingOutside) {
    testing::EngineFixture f;
    PrefixBuilder b(f.tmp / "prefix");
    b.hostHome(f.tmp / "home").fresh().folder(kTemp);
    const auto machine = b.openMachine();
    catalog::SetCatalogOS(true, 6, 1, 7);
    const std::string temp = b.unixPath(kTemp);
    const std::string decoy = temp + ".decoy";
    // Another tree, with the very names of the junk, that the swapped-in link leads to.
    const std::string precious = f.tmp / "precious";
    const std::vector<std::string> names = junkNames();
    for (const std::string& name : names) {
        writeFile(precious + "/" + name, "precious");
    }
    // The decoy starts as a link to the precious tree, so each exchange below moves that link onto
    // the Temp path and the real folder onto the decoy path.
    fs::create_directory_symlink(precious, decoy);

    TtempFilesCleanItem item(*machine, nullptr, 1, 1, 11, "TempFiles");
    item.VarList = QStringList{QString::fromStdString(kTemp)};
    f.attach(item);
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    // Runs at least two rounds, and keeps going until three seconds have passed, so the race has
    // many chances to hit the moment a folder is opened.
    while (rounds < 2 || std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        ++rounds;
        for (const std::string& name : names) {
            writeFile(temp + "/" + name, "junk");
        }
        // Clears the previous round's rows, so the size check sees exactly this round's 840 finds.
        item.ClearQueryData("Files_T");
        ASSERT_TRUE(item.AnalysisRun(0));
        ASSERT_EQ(f.rows("Files_T", "NAME", 11).size(), names.size());

        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            while (!stop) {
                // Exchanges the two names atomically in a tight loop. After an odd number of
                // swaps, the Temp path is the link.
                renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE);
            }
        });
        item.Run(0);
        stop = true;
        swapper.join();
        struct stat st {};
        // If the swapper stopped on an odd count, one more exchange puts the real folder back for
        // the checks and the next round.
        if (lstat(temp.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            ASSERT_EQ(renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE),
                      0);
        }

        size_t lost = 0;
        for (const std::string& name : names) {
            lost += !present(precious + "/" + name);
        }
        ASSERT_EQ(lost, 0u) << "files outside the prefix deleted in round " << rounds;
        // A row marked deleted is gone from the Temp folder; a failed one is still there.
        for (const auto& [name, state] : f.rows("Files_T", "NAME", 11)) {
            const std::string path = b.unixPath(name.toStdString());
            // State 2 must hold exactly when the file is absent from the real Temp folder.
            EXPECT_EQ(state == 2, !present(path)) << name.toStdString() << " state " << state;
        }
    }
}

TEST(SearchFolderLinks, OutsideThePrefixOnlyBrokenShortcutsGo) {
    testing::EngineFixture f;
    PrefixBuilder b(f.tmp / "prefix");
    const std::string home = f.tmp / "home";
    // Temp linked to the user's Downloads, Desktop linked to the home as Wine does.
    b.hostHome(home).fresh().folder("C:\\users\\anna\\AppData").link(kTemp, home + "/Downloads");
    for (const char* name : {"setup.exe", "photo.jpg", "old.tmp", "sub/inner.tmp"}) {
        writeFile(home + "/Downloads/" + name, "keep");
    }
    writeFile(home + "/notes.txt", "keep");
    writeFile(home + "/broken.lnk", ::tidora::testing::shellLinkBytes("C:\\gone\\x.exe"));
    writeFile(home + "/good.lnk", ::tidora::testing::shellLinkBytes("C:\\windows\\notepad.exe"));
    b.file("C:\\windows\\notepad.exe", "MZ");
    const auto machine = b.openMachine();
    catalog::SetCatalogOS(true, 6, 1, 7);

    // A broad mask on a linked folder: skipped, nothing counted, found or deleted.
    TtempFilesCleanItem temp(*machine, nullptr, 1, 1, 11, "TempFiles");
    temp.VarList = QStringList{QString::fromStdString(kTemp)};
    f.attach(temp);
    // With a broad mask on a linked Temp folder, EvaluateCount(1) reports nothing to count.
    EXPECT_FALSE(temp.EvaluateCount(1));
    ASSERT_TRUE(temp.AnalysisRun(0));
    EXPECT_TRUE(f.rows("Files_T", "NAME", 11).empty());
    temp.Run(0);

    TtempFilesCleanItem desktop(*machine, nullptr, 1, 1, 18, "DesktopLinks");
    f.attach(desktop);
    ASSERT_TRUE(desktop.AnalysisRun(0));
    const auto rows = f.rows("Files_T", "NAME", 18);
    ASSERT_EQ(rows.size(), 1u);
    // Desktop resolves into the host home, but the row keeps the Windows path. Only the shortcut
    // whose target C:\gone\x.exe is missing is listed.
    EXPECT_EQ(rows[0].first.toStdString(), "C:\\users\\anna\\Desktop\\broken.lnk");
    desktop.Run(0);
    EXPECT_EQ(f.rows("Files_T", "NAME", 18)[0].second, 2);
    EXPECT_FALSE(present(home + "/broken.lnk"));

    // Every file under the linked Downloads, the plain note, and the shortcut whose notepad.exe
    // target exists all survive both runs.
    for (const char* name : {"Downloads/setup.exe", "Downloads/photo.jpg", "Downloads/old.tmp",
                             "Downloads/sub/inner.tmp", "notes.txt", "good.lnk"}) {
        EXPECT_TRUE(present(home + "/" + name)) << name;
    }
}

}  // namespace
}  // namespace tidora::engine
