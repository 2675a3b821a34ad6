// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpers/registry_backup.h"

#include <gtest/gtest.h>

#include "fixtures/fake_wineserver.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "helpers/registry_restore.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::helpers {
namespace {

using platform::RegFileKey;
using platform::RegRoot;
using platform::RegValue;

// The App Paths entry is junk under HKLM, and the Run key is junk under HKCU.
const std::string kApp = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\gone.exe";
const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RegistryBackupAndRestore : public ::testing::Test {
protected:
    // The App Paths tree holds an ExpandSz value, a multi-string subkey, a subkey without values
    // and a link to HKLM\Software\Wine. Run holds a binary value with the unusual type 0xffff0007,
    // and .junk exists under both the user and the machine class roots.
    void SetUp() override {
        b.fresh()
            .value("HKLM\\" + kApp, RegValue::fromString("", "C:\\gone\\gone.exe"))
            .value("HKLM\\" + kApp, RegValue::fromString("Path", "%ProgramFiles%\\gone",
                                                         platform::RegType::ExpandSz))
            .value("HKLM\\" + kApp + "\\Sub", RegValue::fromMultiString("List", {"a", "b"}))
            .key("HKLM\\" + kApp + "\\Sub\\Empty")
            .linkKey("HKLM\\" + kApp + "\\Link", "HKLM\\Software\\Wine")
            .value("HKCU\\" + kRun, RegValue::fromString("Gone", "C:\\gone\\gone.exe"))
            .value("HKCU\\" + kRun, RegValue::fromBinary("Odd", {1, 2, 3}, 0xffff0007))
            .value("HKCU\\Software\\Classes\\.junk", RegValue::fromString("", "user"))
            .value("HKLM\\Software\\Classes\\.junk", RegValue::fromString("", "machine"))
            .value("HKLM\\Software\\Classes\\.junk\\ShellNew", RegValue::fromDword("N", 1));
        machine = b.openMachine();
        ASSERT_TRUE(machine);
    }

    // Adds "gone" in a different case from the stored "Gone", and also an absent key and an absent
    // value. The expected keys show the name matched regardless of case and the absent items added
    // nothing.
    RegistryBackup backupOfTheJunk() {
        RegistryBackup backup(*machine);
        backup.addKeyTree(RegRoot::LocalMachine, kApp);
        backup.addValue(RegRoot::CurrentUser, kRun, "gone");
        backup.addValue(RegRoot::CurrentUser, kRun, "Odd");
        backup.addKeyTree(RegRoot::ClassesRoot, ".junk");
        backup.addKeyTree(RegRoot::LocalMachine, "Software\\NoSuchKey");
        backup.addValue(RegRoot::CurrentUser, kRun, "NoSuchValue");
        return backup;
    }

    // Deletes through the machine the way cleaning would. Restore later recreates six keys, which
    // shows the ClassesRoot delete removed .junk under both HKCU and HKLM.
    void deleteTheJunk() {
        ASSERT_TRUE(machine->deleteKeyTree(RegRoot::LocalMachine, kApp));
        ASSERT_TRUE(machine->deleteValue(RegRoot::CurrentUser, kRun, "Gone"));
        ASSERT_TRUE(machine->deleteValue(RegRoot::CurrentUser, kRun, "Odd"));
        ASSERT_TRUE(machine->deleteKeyTree(RegRoot::ClassesRoot, ".junk"));
    }

    // Concatenates both hive files so a test can compare their full text before and after a
    // restore.
    std::string hives() const {
        return testing::readFile(b.prefixDir() + "/system.reg") +
               testing::readFile(b.prefixDir() + "/user.reg");
    }

    testing::TempDir tmp;
    // Declared after tmp because members initialise in declaration order, so the builder's
    // directory exists before the builder is made.
    testing::PrefixBuilder b{tmp / "prefix"};
    std::unique_ptr<platform::winepfx::WinePrefixMachine> machine;
};

// Whole keys with their subkeys but not through a link, single values, and HKCR where its keys
// really are; what is missing is not there.
TEST_F(RegistryBackupAndRestore, TheBackupHoldsWhatCleaningDeletesAsItIs) {
    // Values keep their stored name, type and data, and the linked subtree is not copied.
    // ClassesRoot resolves to the HKCU and HKLM class keys that actually exist.
    const RegistryBackup backup = backupOfTheJunk();
    EXPECT_EQ(backup.unwritable(), "");
    EXPECT_EQ(
        backup.keys(),
        (std::vector<RegFileKey>{
            {RegRoot::LocalMachine,
             kApp,
             {RegValue::fromString("", "C:\\gone\\gone.exe"),
              RegValue::fromString("Path", "%ProgramFiles%\\gone", platform::RegType::ExpandSz)}},
            {RegRoot::LocalMachine,
             kApp + "\\Sub",
             {RegValue::fromMultiString("List", {"a", "b"})}},
            {RegRoot::LocalMachine, kApp + "\\Sub\\Empty", {}},
            {RegRoot::CurrentUser,
             kRun,
             {RegValue::fromString("Gone", "C:\\gone\\gone.exe"),
              RegValue::fromBinary("Odd", {1, 2, 3}, 0xffff0007)}},
            {RegRoot::CurrentUser, "Software\\Classes\\.junk", {RegValue::fromString("", "user")}},
            {RegRoot::LocalMachine,
             "Software\\Classes\\.junk",
             {RegValue::fromString("", "machine")}},
            {RegRoot::LocalMachine,
             "Software\\Classes\\.junk\\ShellNew",
             {RegValue::fromDword("N", 1)}},
        }));
}

// 14 restored items are 6 keys (gone.exe, Sub, Empty, both .junk keys and ShellNew) plus 8 values
// (two under gone.exe, then List, Gone, Odd, the two .junk defaults and N). Run still existed, so
// it is not counted as a restored key.
TEST_F(RegistryBackupAndRestore, RestoreBringsBackWhatWasDeletedOnceAndOnlyOnce) {
    const std::vector<RegFileKey> keys = backupOfTheJunk().keys();
    const auto before = machine->values(RegRoot::LocalMachine, kApp + "\\Sub");
    deleteTheJunk();
    ASSERT_FALSE(machine->keyExists(RegRoot::LocalMachine, kApp));

    const auto writes = machine->hiveWrites();
    // The false argument means not forced, so values that reappeared with other data are kept.
    const RegistryRestoreReport first = RestoreRegistryKeys(*machine, keys, false);
    ASSERT_TRUE(first.result) << first.result.error();
    // Both hives, once each.
    EXPECT_EQ(machine->hiveWrites(), writes + 2);
    EXPECT_TRUE(first.skipped.empty());
    EXPECT_TRUE(first.failed.empty());
    EXPECT_EQ(first.restored.size(), 14u);  // 6 keys (the Run key was there) and 8 values
    EXPECT_EQ(first.unchanged.size(), 0u);
    EXPECT_EQ(first.restored[0].key,
              "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\gone.exe");
    EXPECT_EQ(machine->values(RegRoot::LocalMachine, kApp + "\\Sub"), before);
    EXPECT_EQ(machine->value(RegRoot::CurrentUser, kRun, "Odd"),
              RegValue::fromBinary("Odd", {1, 2, 3}, 0xffff0007));
    EXPECT_EQ(machine->value(RegRoot::CurrentUser, "Software\\Classes\\.junk", "")->text(), "user");
    EXPECT_EQ(machine->value(RegRoot::LocalMachine, "Software\\Classes\\.junk", "")->text(),
              "machine");
    // A second machine reads it from the files.
    std::string error;
    // Opening a second machine on the same prefix shows the restore reached the hive files, not
    // just the open machine's memory.
    auto again = platform::winepfx::WinePrefixMachine::open(b.prefixDir(), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->values(RegRoot::LocalMachine, kApp + "\\Sub"), before);

    const std::string hivesAfter = hives();
    // On the second run everything matches. The 9 unchanged items are the 8 values plus Empty, the
    // only key without values. No hive is written and the hive text stays identical.
    const RegistryRestoreReport second = RestoreRegistryKeys(*machine, keys, false);
    ASSERT_TRUE(second.result);
    EXPECT_TRUE(second.restored.empty());
    EXPECT_EQ(second.unchanged.size(), 9u);  // a key without values, and 8 values
    EXPECT_EQ(machine->hiveWrites(), writes + 2);
    EXPECT_TRUE(hives() == hivesAfter);
}

// A value recreated with other data is skipped with a reason unless the restore is forced.
// Meanwhile Odd is restored with its odd type intact, and forcing then restores only Gone, since
// everything else already matches.
TEST_F(RegistryBackupAndRestore, AValueThereAgainWithOtherDataStaysUnlessForced) {
    const std::vector<RegFileKey> keys = backupOfTheJunk().keys();
    deleteTheJunk();
    ASSERT_TRUE(machine->setValue(RegRoot::CurrentUser, kRun, RegValue::fromString("Gone", "new")));
    const RegistryRestoreReport kept = RestoreRegistryKeys(*machine, keys, false);
    ASSERT_TRUE(kept.result);
    ASSERT_EQ(kept.skipped.size(), 1u);
    EXPECT_EQ(kept.skipped[0].key, "HKCU\\" + kRun);
    EXPECT_EQ(kept.skipped[0].value, "Gone");
    EXPECT_EQ(kept.skipped[0].reason, "exists again with other data");
    EXPECT_EQ(machine->value(RegRoot::CurrentUser, kRun, "Gone")->text(), "new");
    EXPECT_EQ(machine->value(RegRoot::CurrentUser, kRun, "Odd")->type, 0xffff0007u);

    const RegistryRestoreReport forced = RestoreRegistryKeys(*machine, keys, true);
    ASSERT_TRUE(forced.result);
    EXPECT_TRUE(forced.skipped.empty());
    EXPECT_EQ(forced.restored.size(), 1u);
    EXPECT_EQ(machine->value(RegRoot::CurrentUser, kRun, "Gone")->text(), "C:\\gone\\gone.exe");
}

TEST_F(RegistryBackupAndRestore, RestoreIsRefusedWhileTheWineserverRuns) {
    const std::vector<RegFileKey> keys = backupOfTheJunk().keys();
    deleteTheJunk();
    const std::string before = hives();
    std::string error;
    // The options point this machine at tmp/servers, the same directory the fake server below
    // registers in.
    auto watched = platform::winepfx::WinePrefixMachine::open(
        b.prefixDir(), &error, platform::winepfx::WinePrefixOptions{{tmp / "servers"}});
    ASSERT_TRUE(watched) << error;
    // While the fake server is alive, the restore must fail with an error naming the wineserver
    // and leave both hives as they were.
    testing::FakeWineserver server(b.prefixDir(), tmp / "servers");
    const RegistryRestoreReport report = RestoreRegistryKeys(*watched, keys, false);
    EXPECT_FALSE(report.result);
    EXPECT_NE(report.result.error().find("wineserver"), std::string::npos);
    EXPECT_TRUE(report.restored.empty());
    EXPECT_TRUE(hives() == before);
}

}  // namespace
}  // namespace tidora::helpers
