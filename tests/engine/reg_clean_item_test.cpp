// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/reg_clean_item.h"

#include <array>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "catalog/catalog_items.h"
#include "engine/imitation_mode.h"
#include "engine_fixture.h"
#include "fixtures/fake_wineserver.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/qstring_print.h"
#include "platform/reg_file.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::engine {
namespace {

using platform::RegRoot;
using platform::RegValue;
using Rows = std::vector<std::pair<QString, int>>;

const std::string kRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kAppPaths = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";

// Junk next to valid look-alikes: a Run value for a program that is gone, and ones that start a
// program that exists, one found by its bare name, one on a network drive; an App Paths entry
// for a missing program next to a valid one; an empty vendor key next to a used one.
struct RegistryPrefix {
    explicit RegistryPrefix(const ::tidora::testing::TempDir& tmp,
                            const std::string& folder = "prefix")
        : b(tmp / folder) {
        b.fresh()
            .file("C:\\Program Files\\app\\app.exe", "MZ")
            .file("C:\\windows\\system32\\tool.exe", "MZ")
            .drive('n', tmp.path(), "network")
            .value(kRun,
                   RegValue::fromString("Gone", "\"C:\\Program Files\\gone\\gone.exe\" /tray"))
            .value(kRun, RegValue::fromString("App", "\"C:\\Program Files\\app\\app.exe\" -min"))
            .value(kRun, RegValue::fromString("Bare", "tool.exe /quiet"))
            .value(kRun, RegValue::fromString("Net", "N:\\share\\agent.exe"))
            .value(kAppPaths + "\\gone.exe", RegValue::fromString("", "C:\\gone\\gone.exe"))
            .value(kAppPaths + "\\app.exe",
                   RegValue::fromString("", "C:\\Program Files\\app\\app.exe"))
            .key("HKCU\\Software\\EmptyVendor")
            .value("HKCU\\Software\\UsedVendor", RegValue::fromDword("x", 1));
        b.write();
        std::string error;
        machine = platform::winepfx::WinePrefixMachine::open(
            b.prefixDir(), &error, platform::winepfx::WinePrefixOptions{{tmp / "servers"}});
        catalog::SetCatalogOS(true, 6, 1, 7);
    }
    std::string hives() const {
        return ::tidora::testing::readFile(b.prefixDir() + "/user.reg") +
               ::tidora::testing::readFile(b.prefixDir() + "/system.reg");
    }
    ::tidora::testing::PrefixBuilder b;
    std::unique_ptr<platform::winepfx::WinePrefixMachine> machine;
};

// The Run and App Paths items of the prefix, attached and analysed, and the error messages the
// run shows from then on.
struct AnalysedRunAndAppPaths {
    AnalysedRunAndAppPaths(testing::EngineFixture& f, const RegistryPrefix& p)
        : autorun(*p.machine, nullptr, 2, 1, 110, "RegAutoRun"),
          appPaths(*p.machine, nullptr, 2, 1, 106, "RegAppPaths") {
        f.run.cErrorMsgProc = [this](const QString& text) { messages.push_back(text); };
        for (TRegCleanItem* item : both()) {
            f.attach(*item);
            item->AnalysisRun(0);
        }
    }
    std::array<TRegCleanItem*, 2> both() { return {&autorun, &appPaths}; }

    TRegCleanItem autorun;
    TRegCleanItem appPaths;
    std::vector<QString> messages;
};

TEST(RegItem, FindsAndRemovesOnlyTheInvalidEntries) {
    testing::EngineFixture f;
    RegistryPrefix p(f.tmp);
    ASSERT_TRUE(p.machine);

    TRegCleanItem autorun(*p.machine, nullptr, 2, 1, 110, "RegAutoRun");
    TRegCleanItem appPaths(*p.machine, nullptr, 2, 1, 106, "RegAppPaths");
    TRegCleanItem empty(*p.machine, nullptr, 2, 1, 109, "RegNotApps");
    for (TRegCleanItem* item : {&autorun, &appPaths, &empty}) {
        f.attach(*item);
        ASSERT_TRUE(item->AnalysisRun(0));
        EXPECT_EQ(item->StateID(), catalog::ItemState::AnalysisFinished);
    }
    f.backUpRegistry(*p.machine);
    EXPECT_EQ(f.rows("Regs_T", "VALUE", 110), (Rows{{"Gone", 1}}));
    EXPECT_EQ(f.rows("Regs_T", "NAME", 106),
              (Rows{{"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\gone.exe", 1}}));
    // The keys the system itself leaves empty (Policies, Registered Applications) are no junk.
    EXPECT_EQ(f.rows("Regs_T", "NAME", 109), (Rows{{"Software\\EmptyVendor", 1}}));

    for (TRegCleanItem* item : {&autorun, &appPaths, &empty}) {
        item->Run(0);
        EXPECT_EQ(item->StateID(), catalog::ItemState::CleaningFinished);
        for (const auto& [name, state] : f.rows("Regs_T", "NAME", item->iD)) {
            EXPECT_EQ(state, 2) << name.toStdString();
        }
    }
    const std::string run = kRun.substr(5);
    EXPECT_FALSE(p.machine->value(RegRoot::CurrentUser, run, "Gone"));
    for (const char* kept : {"App", "Bare", "Net"}) {
        EXPECT_TRUE(p.machine->value(RegRoot::CurrentUser, run, kept)) << kept;
    }
    const std::string appPathsKey = kAppPaths.substr(5);
    EXPECT_FALSE(p.machine->keyExists(RegRoot::LocalMachine, appPathsKey + "\\gone.exe"));
    EXPECT_TRUE(p.machine->keyExists(RegRoot::LocalMachine, appPathsKey + "\\app.exe"));
    EXPECT_FALSE(p.machine->keyExists(RegRoot::CurrentUser, "Software\\EmptyVendor"));
    EXPECT_TRUE(p.machine->keyExists(RegRoot::CurrentUser, "Software\\UsedVendor"));
}

// Wine registers the MS Serif bitmap font of the code page without shipping its file: the fonts
// item leaves that value alone, in any letter case, and still reports a font that is gone.
TEST(RegItem, TheFontWineRegistersWithoutItsFileIsNoJunk) {
    testing::EngineFixture f;
    RegistryPrefix p(f.tmp);
    ASSERT_TRUE(p.machine);
    const std::string fonts = "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
    p.b.value(fonts, RegValue::fromString("ms serif", "serifer.fon"))
        .value(fonts, RegValue::fromString("Gone (TrueType)", "gone.ttf"))
        .write();
    TRegCleanItem item(*p.machine, nullptr, 2, 1, 105, "RegFonts");
    f.attach(item);
    ASSERT_TRUE(item.AnalysisRun(0));
    EXPECT_EQ(f.rows("Regs_T", "VALUE", 105), (Rows{{"Gone (TrueType)", 1}}));
}

// A link key is judged where its target lives: an empty key reached through a link too is
// reported once, by its own path, and a link whose target is gone not at all. A row naming a link
// is marked deleted only once the link itself is gone from the hive.
TEST(RegItem, LinkKeysAreNeverEmptyKeysOfTheirOwn) {
    testing::EngineFixture f;
    RegistryPrefix p(f.tmp);
    ASSERT_TRUE(p.machine);
    p.b.key("HKLM\\Software\\Lonely")
        .linkKey("HKLM\\Software\\Wow6432Node\\Lonely", "HKLM\\Software\\Lonely")
        .linkKey("HKCU\\Software\\Dangling", "HKCU\\Software\\Nowhere")
        .write();
    TRegCleanItem empty(*p.machine, nullptr, 2, 1, 109, "RegNotApps");
    f.attach(empty);
    f.backUpRegistry(*p.machine);
    empty.AnalysisRun(0);
    EXPECT_EQ(f.rows("Regs_T", "NAME", 109),
              (Rows{{"Software\\EmptyVendor", 1}, {"Software\\Lonely", 1}}));

    {
        const auto lock = f.db.LockConnection();
        lock.db().exec(
            "insert into Regs_T (ID, CLEAN_ID, HOMEKEY, NAME, STATE, ACTIVE, P_ID) "
            "values (100, 109, 1, 'Software\\Dangling', 1, 1, 1);");
    }
    empty.Run(0);
    EXPECT_EQ(
        f.rows("Regs_T", "NAME", 109),
        (Rows{{"Software\\EmptyVendor", 2}, {"Software\\Lonely", 2}, {"Software\\Dangling", 2}}));
    const std::string hives = p.hives();
    for (const char* gone : {"[Software\\\\Lonely]", "[Software\\\\Dangling]"}) {
        EXPECT_EQ(hives.find(gone), std::string::npos) << gone;
    }
}

TEST(RegItem, ImitationAndALockedRegistryChangeNoHiveByte) {
    testing::EngineFixture f;
    RegistryPrefix p(f.tmp);
    ASSERT_TRUE(p.machine);
    AnalysedRunAndAppPaths items(f, p);
    f.backUpRegistry(*p.machine);
    const std::string before = p.hives();

    SetImitationMode(true);
    items.autorun.Run(0);
    SetImitationMode(false);
    EXPECT_EQ(f.rows("Regs_T", "VALUE", 110), (Rows{{"Gone", 2}}));
    EXPECT_TRUE(p.hives() == before);

    {
        ::tidora::testing::FakeWineserver server(p.b.prefixDir(), f.tmp / "servers");
        f.db.connectToSQLite(1, QString::fromStdString(f.tmp / "work.wcd"), false);
        for (TRegCleanItem* item : items.both()) {
            item->AnalysisRun(0);
            item->Run(0);
            EXPECT_EQ(item->StateID(), catalog::ItemState::CleaningFinished);
            for (const auto& [name, state] : f.rows("Regs_T", "NAME", item->iD)) {
                EXPECT_EQ(state, 3) << name.toStdString();
            }
        }
    }
    EXPECT_TRUE(p.hives() == before);
    ASSERT_EQ(items.messages.size(), 1u);
    EXPECT_NE(items.messages[0].indexOf("wineserver"), -1) << items.messages[0].toStdString();
    EXPECT_TRUE(f.backups.List().empty());
}

// The rows of all registry items are saved into one backup before the first change; each item
// then writes each hive it changed once, and only then marks its rows.
TEST(RegItem, BacksUpEverythingFirstAndSavesEachHiveOncePerItem) {
    testing::EngineFixture f;
    RegistryPrefix p(f.tmp);
    ASSERT_TRUE(p.machine);
    const std::string gone = kAppPaths + "\\gone.exe";
    p.b.value(gone,
              RegValue::fromString("Path", "%ProgramFiles%\\gone", platform::RegType::ExpandSz))
        .value(gone + "\\Sub", RegValue::fromMultiString("List", {"a", "b"}))
        .write();
    TRegCleanItem autorun(*p.machine, nullptr, 2, 1, 110, "RegAutoRun");
    TRegCleanItem appPaths(*p.machine, nullptr, 2, 1, 106, "RegAppPaths");
    TRegCleanItem empty(*p.machine, nullptr, 2, 1, 109, "RegNotApps");
    for (TRegCleanItem* item : {&autorun, &appPaths, &empty}) {
        f.attach(*item);
        item->AnalysisRun(0);
    }
    int backupCalls = 0;
    const auto writes = p.machine->hiveWrites();
    f.backUpRegistry(*p.machine);
    f.run.cBackupRegistry = [&, backUp = f.run.cBackupRegistry] {
        ++backupCalls;
        EXPECT_EQ(p.machine->hiveWrites(), writes);
        return backUp();
    };
    const std::vector<unsigned long long> perItem = [&] {
        std::vector<unsigned long long> counts;
        for (TRegCleanItem* item : {&autorun, &appPaths, &empty}) {
            const auto before = p.machine->hiveWrites();
            item->Run(0);
            counts.push_back(p.machine->hiveWrites() - before);
        }
        return counts;
    }();
    EXPECT_EQ(perItem, (std::vector<unsigned long long>{1, 1, 1}));
    EXPECT_EQ(backupCalls, 1);

    const auto files = f.backups.List();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, f.run.cRegistryBackupName);
    std::string error;
    const auto keys =
        platform::parseRegFile(::tidora::testing::readFile(files[0].path.toStdString()), &error);
    ASSERT_TRUE(keys) << error;
    const std::string appPathsKey = kAppPaths.substr(5) + "\\gone.exe";
    EXPECT_EQ(
        *keys,
        (std::vector<platform::RegFileKey>{
            {RegRoot::CurrentUser,
             kRun.substr(5),
             {RegValue::fromString("Gone", "\"C:\\Program Files\\gone\\gone.exe\" /tray")}},
            {RegRoot::LocalMachine,
             appPathsKey,
             {RegValue::fromString("", "C:\\gone\\gone.exe"),
              RegValue::fromString("Path", "%ProgramFiles%\\gone", platform::RegType::ExpandSz)}},
            {RegRoot::LocalMachine,
             appPathsKey + "\\Sub",
             {RegValue::fromMultiString("List", {"a", "b"})}},
            {RegRoot::CurrentUser, "Software\\EmptyVendor", {}},
        }));
}

// No backup, no change: the rows fail with the reason, and the hives stay as they were.
TEST(RegItem, WithoutABackupNothingChanges) {
    testing::EngineFixture f;
    RegistryPrefix p(f.tmp);
    ASSERT_TRUE(p.machine);
    AnalysedRunAndAppPaths items(f, p);
    // A file holds the name of the backups folder.
    ::tidora::testing::writeFile(f.tmp / "backups", "not a folder");
    f.backUpRegistry(*p.machine);
    const std::string before = p.hives();
    for (TRegCleanItem* item : items.both()) {
        item->Run(0);
        EXPECT_EQ(item->StateID(), catalog::ItemState::CleaningFinished);
        const Rows rows = f.rows("Regs_T", "NAME", item->iD);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].second, 3);
    }
    EXPECT_TRUE(p.hives() == before);
    ASSERT_EQ(items.messages.size(), 1u);
    EXPECT_TRUE(
        items.messages[0].startsWith("Записи реестра не удалены: не удалось сохранить резервную "
                                     "копию удаляемых записей"))
        << items.messages[0].toStdString();
    EXPECT_NE(items.messages[0].indexOf("backups"), -1) << items.messages[0].toStdString();
}

// Rows that cannot all be read back (a damaged page of the working database) are not backed up
// in part, nor as nothing to back up: the backup fails, and the item changes nothing.
TEST(RegItem, RowsThatCannotAllBeReadGetNoBackup) {
    testing::EngineFixture f;
    RegistryPrefix p(f.tmp);
    ASSERT_TRUE(p.machine);
    AnalysedRunAndAppPaths items(f, p);
    {
        // The autorun item's row a few hundred times more, long enough to fill many pages.
        const auto lock = f.db.LockConnection();
        lock.db().exec(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 600) "
            "insert into Regs_T select Regs_T.ID + 1000 * n.i, CLEAN_ID, HOMEKEY, NAME, TYPE, "
            "VALUE, W_VALUE, STATE, ACTIVE, P_ID, printf('%.2000c', 'x') from Regs_T, n "
            "where CLEAN_ID = 110;");
    }
    f.db.Disconnect();
    const std::string file = f.tmp / "work.wcd";
    const auto pages = std::filesystem::file_size(file) / 4096;
    ASSERT_GT(pages, 100u);
    {
        std::fstream damaged(file, std::ios::in | std::ios::out | std::ios::binary);
        damaged.seekp(static_cast<std::streamoff>(pages * 3 / 4 * 4096));
        damaged << std::string(4096, '\xff');
    }
    f.db.ReconnectToBase(0);
    ASSERT_TRUE(f.db.IsConnected());
    const std::string before = p.hives();

    QString name;
    EXPECT_FALSE(BackupRegistryRows(*p.machine, f.db, {110}, &f.backups, &name).ok());
    EXPECT_TRUE(name.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(f.tmp / "backups"));
    f.backUpRegistry(*p.machine);
    items.autorun.Run(0);
    EXPECT_TRUE(p.hives() == before);
}

// A hive that cannot be saved keeps its file as it was, and the item's rows in it fail; what
// went into another hive that saved is deleted.
TEST(RegItem, RowsOfAHiveThatCannotBeSavedFail) {
    testing::EngineFixture f;
    RegistryPrefix p(f.tmp);
    ASSERT_TRUE(p.machine);
    // One item over both hives: empty keys of the user's and of the machine's.
    p.b.key("HKLM\\Software\\EmptyMachineVendor").write();
    TRegCleanItem empty(*p.machine, nullptr, 2, 1, 109, "RegNotApps");
    f.attach(empty);
    empty.AnalysisRun(0);
    ASSERT_EQ(f.rows("Regs_T", "NAME", 109).size(), 2u);
    const std::string userHive = p.b.prefixDir() + "/user.reg";
    const std::string userText = ::tidora::testing::readFile(userHive);
    f.backUpRegistry(*p.machine);
    f.run.cBackupRegistry = [&, backUp = f.run.cBackupRegistry] {
        const platform::OpResult made = backUp();
        // After the backup, a folder takes user.reg's name, so the hive cannot be replaced.
        std::filesystem::rename(userHive, userHive + ".moved");
        std::filesystem::create_directory(userHive);
        return made;
    };
    empty.Run(0);
    std::filesystem::remove(userHive);
    std::filesystem::rename(userHive + ".moved", userHive);
    EXPECT_TRUE(::tidora::testing::readFile(userHive) == userText);
    const Rows rows = f.rows("Regs_T", "NAME", 109);
    for (const auto& [name, state] : rows) {
        EXPECT_EQ(state, name.contains("Machine") ? 2 : 3) << name.toStdString();
    }
    EXPECT_FALSE(p.machine->keyExists(RegRoot::LocalMachine, "Software\\EmptyMachineVendor"));
    EXPECT_TRUE(p.machine->keyExists(RegRoot::CurrentUser, "Software\\EmptyVendor"));
}

// A hive another program replaced after the analysis, where the kernel's notifications do not
// tell (a folder above the prefix swapped for a copy), is not saved over: its rows fail and the
// user is told why; the next item reads the hive anew and cleans it.
TEST(RegItem, AHiveReplacedUnseenIsNotSavedOverAndTheUserIsTold) {
    testing::EngineFixture f;
    RegistryPrefix p(f.tmp, "home/prefix");
    ASSERT_TRUE(p.machine);
    AnalysedRunAndAppPaths items(f, p);
    const std::string userHive = p.b.prefixDir() + "/user.reg";
    const std::string userText = ::tidora::testing::readFile(userHive);
    f.backUpRegistry(*p.machine);
    f.run.cBackupRegistry = [&, backUp = f.run.cBackupRegistry] {
        const platform::OpResult made = backUp();
        ::tidora::testing::swapForACopy(f.tmp / "home", f.tmp / "home-old");
        return made;
    };
    items.autorun.Run(0);
    items.appPaths.Run(0);
    for (const auto& [item, state] : {std::pair{&items.autorun, 3}, {&items.appPaths, 2}}) {
        const Rows rows = f.rows("Regs_T", "NAME", item->iD);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].second, state) << rows[0].first.toStdString();
    }
    EXPECT_TRUE(::tidora::testing::readFile(userHive) == userText);
    ASSERT_EQ(items.messages.size(), 1u);
    EXPECT_TRUE(items.messages[0].startsWith(
        "Не все записи реестра удалены: не удалось сохранить файл реестра.\r\n"))
        << items.messages[0].toStdString();
    EXPECT_NE(items.messages[0].indexOf("another program"), -1) << items.messages[0].toStdString();
}

TEST(RegItem, ItemsWithoutACheckAndCancel) {
    testing::EngineFixture f;
    RegistryPrefix p(f.tmp);
    ASSERT_TRUE(p.machine);
    p.b.key("HKLM\\SYSTEM\\CurrentControlSet\\services\\x").write();
    TRegCleanItem services(*p.machine, nullptr, 2, 1, 114, "RegServices");
    f.attach(services);
    ASSERT_EQ(services.VarList.size(), 1);
    services.AnalysisRun(0);
    EXPECT_EQ(services.StateID(), catalog::ItemState::AnalysisFinished);
    EXPECT_TRUE(f.rows("Regs_T", "NAME", 114).empty());

    // A cancel during the search: the item stops with what it stored so far.
    TRegCleanItem empty(*p.machine, nullptr, 2, 1, 109, "RegNotApps");
    f.attach(empty);
    f.operations.clear();
    f.cancelAfter(CleanOperation::Found, 1);
    empty.AnalysisRun(0);
    EXPECT_EQ(empty.StateID(), catalog::ItemState::AnalysisCancelled);
    EXPECT_EQ(f.rows("Regs_T", "NAME", 109).size(), 1u);
    EXPECT_FALSE(f.sawOperation(CleanOperation::AnalysisEnd));
}

}  // namespace
}  // namespace tidora::engine
