// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/wine_prefix_machine.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>

#include <gtest/gtest.h>

#include "fixtures/fake_wineserver.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "platform/windows_version_code.h"

namespace tidora::platform::winepfx {
namespace {

using testing::PrefixBuilder;

// The registry key that holds the user's own folder settings, with %VAR% references left
// unexpanded; tests write into it and into the key below to show which of the two wins.
constexpr const char* kUserShellFolders =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
// The second folder key; a value here loses to one for the same folder in the key above.
constexpr const char* kShellFolders =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Each test gets a fresh temporary folder holding the prefix at "prefix" and a "servers" folder.
// The tests that start a FakeWineserver also give it that "servers" folder, so a fake server
// started there is the one the machine sees.
class WinePrefixMachineTest : public ::testing::Test {
protected:
    // Writes the builder's files before opening, so every change to the builder must come before
    // this call. A failed open hands back a null machine, which the caller must check with
    // ASSERT_TRUE.
    std::unique_ptr<WinePrefixMachine> open(const PrefixBuilder& builder) {
        builder.write();
        std::string error;
        auto machine =
            WinePrefixMachine::open(prefix(), &error, WinePrefixOptions{{tmp_ / "servers"}});
        // EXPECT rather than ASSERT because this helper returns a value; the failure is reported
        // with the machine's error text.
        EXPECT_TRUE(machine) << error;
        return machine;
    }
    // Every helper and test finds user.reg and system.reg through this one path.
    std::string prefix() const { return tmp_ / "prefix"; }

    // A fresh prefix whose HKCU\Software\Acme holds Keep = "yes"; its user.reg as written goes
    // into userHive_.
    std::unique_ptr<WinePrefixMachine> openAcme() {
        PrefixBuilder b(prefix());
        b.fresh();
        b.value("HKCU\\Software\\Acme", RegValue::fromString("Keep", "yes"));
        auto machine = open(b);
        // Taken after the builder wrote the file and the machine opened it, so a later byte
        // comparison catches any rewrite by the machine.
        userHive_ = testing::readFile(prefix() + "/user.reg");
        return machine;
    }
    // Neither user.reg nor what the machine reads of that prefix changed.
    void expectAcmeUntouched(const WinePrefixMachine& m) const {
        // Compares raw bytes, so a rewrite that kept the same values still fails.
        EXPECT_TRUE(testing::readFile(prefix() + "/user.reg") == userHive_);
        // Reads through the machine, so a change held in memory but never saved also fails this
        // helper.
        EXPECT_EQ(m.value(RegRoot::CurrentUser, "Software\\Acme", "Keep")->text(), "yes");
    }

    testing::TempDir tmp_;
    // Empty until openAcme runs; expectAcmeUntouched is only meaningful after it.
    std::string userHive_;
};

TEST_F(WinePrefixMachineTest, SpecialFoldersAndEnvironmentComeFromThePrefixRegistry) {
    PrefixBuilder b(prefix());
    b.user("anna").windowsVersion(10, 0, 19045, "Windows 10 Pro").fresh();
    // The user moved the desktop; User Shell Folders wins over the cached Shell Folders value.
    b.value(kUserShellFolders,
            RegValue::fromString("Desktop", "%USERPROFILE%\\Schreibtisch", RegType::ExpandSz));
    b.value(kShellFolders, RegValue::fromString("Desktop", "C:\\users\\anna\\Desktop"));
    // No value anywhere: Windows' default for the version.
    b.removeValue(kUserShellFolders, "Cache").removeValue(kShellFolders, "Cache");
    b.value("HKCU\\Environment",
            RegValue::fromString("TEMP", "%USERPROFILE%\\MyTemp", RegType::ExpandSz));
    // TEMP and TMP are both set, yet tempPath gives D:\tmp\: TMP is taken over TEMP, and a
    // trailing backslash is added.
    b.value("HKCU\\Environment", RegValue::fromString("TMP", "D:\\tmp"));
    // The user's Path is appended to the system one; the checks below expect the system32 folder
    // first and ;C:\tools at the end.
    b.value("HKCU\\Environment", RegValue::fromString("Path", "C:\\tools"));
    auto m = open(b);
    ASSERT_TRUE(m);

    EXPECT_EQ(m->userName(), "anna");
    EXPECT_EQ(m->specialFolder(40), "C:\\users\\anna");
    EXPECT_EQ(m->specialFolder(16), "C:\\users\\anna\\Schreibtisch");
    EXPECT_EQ(m->specialFolder(32),
              "C:\\users\\anna\\AppData\\Local\\Microsoft\\Windows\\INetCache");
    EXPECT_EQ(m->specialFolder(26), "C:\\users\\anna\\AppData\\Roaming");
    EXPECT_EQ(m->specialFolder(35), "C:\\ProgramData");
    EXPECT_EQ(m->specialFolder(36), "C:\\windows");
    EXPECT_EQ(m->specialFolder(37), "C:\\windows\\system32");
    EXPECT_EQ(m->specialFolder(41), "C:\\windows\\syswow64");
    EXPECT_EQ(m->specialFolder(38), "C:\\Program Files");
    EXPECT_EQ(m->specialFolder(45), "C:\\ProgramData\\Microsoft\\Windows\\Templates");
    EXPECT_EQ(m->specialFolder(10), "");  // the recycle bin is virtual
    // A number the machine does not know also yields an empty string rather than an error.
    EXPECT_EQ(m->specialFolder(9999), "");

    // Variable names match case-insensitively, and the ExpandSz value comes back with
    // %USERPROFILE% already expanded.
    EXPECT_EQ(m->environmentVariable("temp"), "C:\\users\\anna\\MyTemp");
    EXPECT_EQ(m->tempPath(), "D:\\tmp\\");
    // The three known variables expand; the unknown %x% stays as written, percent signs included.
    EXPECT_EQ(m->expandEnvironment("%LOCALAPPDATA%|%ProgramFiles(x86)%|%ALLUSERSPROFILE%|%x%"),
              "C:\\users\\anna\\AppData\\Local|C:\\Program Files (x86)|C:\\ProgramData|%x%");
    const std::string path = m->environmentVariable("PATH").value_or("");
    EXPECT_EQ(path.find("C:\\windows\\system32;"), 0u) << path;
    // ";C:\tools" is 9 characters, so this compares the tail of the merged path.
    EXPECT_EQ(path.substr(path.size() - 9), ";C:\\tools") << path;

    const WindowsVersion v = m->windowsVersion();
    EXPECT_EQ(v.major, 10u);
    EXPECT_EQ(v.build, 19045u);
    EXPECT_EQ(v.productName, "Windows 10 Pro");
    // windowsVersionCode reports 10 for this 10.0 build.
    EXPECT_EQ(windowsVersionCode(v), 10);
    // The builder did not ask for a 64-bit prefix, so this is its default; the 32-bit test turns
    // it off explicitly.
    EXPECT_TRUE(m->is64Bit());
    // Nothing in this test sets the user category; a prefix user is reported as an elevated admin.
    EXPECT_EQ(m->userCategory(), UserCategory::ElevatedAdmin);
}

TEST_F(WinePrefixMachineTest, OlderAndThirtyTwoBitPrefixes) {
    PrefixBuilder b(prefix());
    b.win64(false).fresh();  // Wine's default Windows 7
    b.removeValue(kUserShellFolders, "Cookies").removeValue(kShellFolders, "Cookies");
    auto m = open(b);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->is64Bit());
    // The same folder number that gave syswow64 on a 64-bit prefix gives system32 here.
    EXPECT_EQ(m->specialFolder(41), "C:\\windows\\system32");
    // With Cookies gone from both keys, the version's default under AppData\Roaming is used.
    EXPECT_EQ(m->specialFolder(33),
              "C:\\users\\anna\\AppData\\Roaming\\Microsoft\\Windows\\Cookies");
    EXPECT_EQ(windowsVersionCode(m->windowsVersion()), 7);
    // A 32-bit prefix has no ProgramFiles(x86), so the variable is absent rather than empty.
    EXPECT_FALSE(m->environmentVariable("ProgramFiles(x86)"));

    // The code page: what the prefix stores, else what Wine derives from the host's locale.
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(m->ansiCodePage(), 1251);
    unsetenv("LC_ALL");
    // LC_ALL is unset again by now, so 1250 can only come from the stored ACP value.
    ASSERT_TRUE(m->setValue(RegRoot::LocalMachine,
                            "System\\CurrentControlSet\\Control\\Nls\\CodePage",
                            RegValue::fromString("ACP", "1250")));
    EXPECT_EQ(m->ansiCodePage(), 1250);

    // Wine's own version setting is what programs see.
    ASSERT_TRUE(m->setValue(RegRoot::CurrentUser, "Software\\Wine",
                            RegValue::fromString("Version", "win81")));
    // "win81" is read as version 6.3: minor becomes 3, and windowsVersionCode reports 6 for it.
    EXPECT_EQ(m->windowsVersion().minor, 3u);
    EXPECT_EQ(windowsVersionCode(m->windowsVersion()), 6);
}

TEST_F(WinePrefixMachineTest, RegistryRootsMergeAndLinks) {
    PrefixBuilder b(prefix());
    b.fresh();
    // An empty value name is the key's default value.
    b.value("HKLM\\Software\\Classes\\.txt", RegValue::fromString("", "txtfile"));
    b.value("HKLM\\Software\\Classes\\.txt", RegValue::fromString("Content Type", "text/plain"));
    b.key("HKLM\\Software\\Classes\\.txt\\ShellNew");
    b.value("HKCU\\Software\\Classes\\.txt", RegValue::fromString("", "MyEditor.txt"));
    b.key("HKCU\\Software\\Classes\\.txt\\OpenWithList");
    b.value("HKU\\.Default\\Control Panel\\Desktop", RegValue::fromString("Wallpaper", "x.bmp"));
    b.value("HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts",
            RegValue::fromDword("LogPixels", 96));
    b.value("HKLM\\Software\\Target\\Sub", RegValue::fromDword("N", 7));
    b.linkKey("HKLM\\Software\\Alias", "HKLM\\Software\\Target");
    auto m = open(b);
    ASSERT_TRUE(m);

    // HKCR: the user's value wins, the machine's others show through, subkeys are the union.
    EXPECT_EQ(m->value(RegRoot::ClassesRoot, ".txt", "")->text(), "MyEditor.txt");
    // Key and value names match case-insensitively: ".TXT" and "content type" find what was
    // written as ".txt" and "Content Type".
    EXPECT_EQ(m->value(RegRoot::ClassesRoot, ".TXT", "content type")->text(), "text/plain");
    // Two values, not three: the user's default replaces the machine's, and the machine's Content
    // Type is added.
    EXPECT_EQ(m->values(RegRoot::ClassesRoot, ".txt")->size(), 2u);
    // The user's OpenWithList and the machine's ShellNew together.
    EXPECT_EQ(*m->subkeyNames(RegRoot::ClassesRoot, ".txt"),
              (std::vector<std::string>{"OpenWithList", "ShellNew"}));

    // Written as ".Default", found as ".DEFAULT".
    EXPECT_EQ(m->value(RegRoot::Users, ".DEFAULT\\Control Panel\\Desktop", "Wallpaper")->text(),
              "x.bmp");
    // The user's hive appears under HKU by its SID, so the fresh prefix's HKCU\Environment is
    // reachable there.
    EXPECT_TRUE(m->keyExists(RegRoot::Users, std::string(testing::kUserSid) + "\\Environment"));
    // HKU's root lists exactly the two hives the prefix has.
    EXPECT_EQ(*m->subkeyNames(RegRoot::Users, ""),
              (std::vector<std::string>{".DEFAULT", std::string(testing::kUserSid)}));
    // HKCC maps onto HKLM's current hardware profile key, which the builder filled above.
    EXPECT_EQ(m->value(RegRoot::CurrentConfig, "Software\\Fonts", "LogPixels")->dword(), 96u);
    // HKEY_PERFORMANCE_DATA opens but holds nothing; DynData holds no keys at all.
    EXPECT_TRUE(m->keyExists(RegRoot::PerformanceData, ""));
    EXPECT_FALSE(m->keyExists(RegRoot::DynData, "Anything"));

    // A link key is followed when opened, and deleting it removes the link, not its target.
    EXPECT_EQ(m->value(RegRoot::LocalMachine, "Software\\Alias\\Sub", "N")->dword(), 7u);
    // Software\Alias was written as a link to Software\Target, so the value N set under Target\Sub
    // appeared under Alias above.
    ASSERT_TRUE(m->deleteKeyTree(RegRoot::LocalMachine, "Software\\Alias"));
    EXPECT_FALSE(m->keyExists(RegRoot::LocalMachine, "Software\\Alias"));
    EXPECT_TRUE(m->keyExists(RegRoot::LocalMachine, "Software\\Target\\Sub"));

    // HKCR writes go where the key lives; deleting it there removes it from both hives.
    ASSERT_TRUE(
        m->setValue(RegRoot::ClassesRoot, ".txt", RegValue::fromString("PerceivedType", "text")));
    // .txt exists in both hives, and the new value landed in the user's copy.
    EXPECT_TRUE(m->value(RegRoot::CurrentUser, "Software\\Classes\\.txt", "PerceivedType"));
    ASSERT_TRUE(m->deleteKeyTree(RegRoot::ClassesRoot, ".txt"));
    EXPECT_FALSE(m->keyExists(RegRoot::LocalMachine, "Software\\Classes\\.txt"));
    EXPECT_FALSE(m->keyExists(RegRoot::CurrentUser, "Software\\Classes\\.txt"));
}

// Wine's server loads a key name of at most 256 UTF-16 units and drops a key with a longer one,
// which its next save loses for good; Windows allows 255. A root with no place in the hives says
// which root it is.
TEST_F(WinePrefixMachineTest, AKeyWineWouldDropOrNoHiveHoldsIsRefusedAndSaysWhy) {
    auto m = openAcme();
    ASSERT_TRUE(m);
    const std::string smile = "\xF0\x9F\x98\x80";  // two UTF-16 units
    // The check counts UTF-16 units: the emoji is one code point but two units and four UTF-8
    // bytes. 253 e plus the emoji is 255 units (257 bytes) and is accepted; 254 e plus it is 256
    // units (258 bytes) and is refused. A too-long part anywhere in the path refuses the whole
    // write, so the 300-character key and its Below subkey never appear.
    const struct {
        std::string name;
        bool created;
    } names[] = {
        {std::string(255, 'k'), true},
        {std::string(253, 'e') + smile, true},
        {std::string(256, 'k'), false},
        {std::string(254, 'e') + smile, false},
        {std::string(300, 'k') + "\\Below", false},
    };
    for (const auto& n : names) {
        const std::string key = "Software\\Acme\\" + n.name;
        const OpResult created =
            m->setValue(RegRoot::CurrentUser, key, RegValue::fromDword("N", 1));
        // The name's length is printed on failure, since the names themselves are too long to
        // read.
        EXPECT_EQ(static_cast<bool>(created), n.created) << n.name.size();
        EXPECT_EQ(m->keyExists(RegRoot::CurrentUser, key), n.created) << n.name.size();
        if (!n.created) {
            EXPECT_NE(created.error().find("more than the 255 a key name may have"),
                      std::string::npos)
                << created.error();
        }
    }
    // Removes the two keys that were created, so user.reg and the value read by
    // expectAcmeUntouched match what openAcme saw.
    ASSERT_TRUE(m->deleteKeyTree(RegRoot::CurrentUser, "Software\\Acme\\" + names[0].name));
    ASSERT_TRUE(m->deleteKeyTree(RegRoot::CurrentUser, "Software\\Acme\\" + names[1].name));

    const std::string sid(testing::kUserSid);
    // Three writes no hive can hold: HKU's own root, a SID that is not one of the prefix's hives,
    // and the performance root. Each error says which root was refused and, for HKU, which hives
    // exist.
    const struct {
        RegRoot root;
        const char* key;
        std::string says;
    } outside[] = {
        {RegRoot::Users, "",
         "HKEY_USERS holds no values of its own, only the users' hives (.DEFAULT and " + sid + ")"},
        {RegRoot::Users, "S-1-5-21-9\\Software",
         "HKEY_USERS\\S-1-5-21-9 is no hive of this prefix, which has .DEFAULT and " + sid},
        {RegRoot::PerformanceData, "Counters", "HKEY_PERFORMANCE_DATA is empty"},
    };
    for (const auto& o : outside) {
        const OpResult refused = m->setValue(o.root, o.key, RegValue::fromDword("N", 1));
        EXPECT_FALSE(refused) << o.key;
        EXPECT_NE(refused.error().find(o.says), std::string::npos) << refused.error();
    }
    // None of the refused writes, nor the two keys created and then deleted, left user.reg
    // different.
    expectAcmeUntouched(*m);
}

// HKCC is the current hardware profile's key, which Wine creates when a program opens the root and
// it is missing: a write into HKCC creates it too.
TEST_F(WinePrefixMachineTest, AWriteIntoTheConfigurationRootCreatesItsMissingKey) {
    PrefixBuilder b(prefix());
    b.fresh();
    auto m = open(b);
    ASSERT_TRUE(m);
    const std::string profile = "System\\CurrentControlSet\\Hardware Profiles\\Current";
    // A fresh prefix lacks the profile key; a write through HKCC must create it.
    ASSERT_FALSE(m->keyExists(RegRoot::LocalMachine, profile));
    const OpResult written = m->setValue(RegRoot::CurrentConfig, "Software\\Tidora",
                                         RegValue::fromString("Where", "here"));
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(m->value(RegRoot::CurrentConfig, "Software\\Tidora", "Where")->text(), "here");
    std::string error;
    // A second machine reading the files shows the write reached HKLM's profile key on disk, not
    // only the first machine's memory.
    const auto again = WinePrefixMachine::open(prefix(), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->value(RegRoot::LocalMachine, profile + "\\Software\\Tidora", "Where")->text(),
              "here");
}

TEST_F(WinePrefixMachineTest, WritesPersistKeepABackupAndFollowTheDisk) {
    auto m = openAcme();
    ASSERT_TRUE(m);

    // Covers each value type: a non-ASCII string with quotes and a backslash that the hive file
    // must escape, ExpandSz, multi-string, DWORD, QWORD and a 100-byte binary.
    const std::vector<RegValue> written = {
        RegValue::fromString("Sz", "\xD0\x9F\xD1\x80\xD0\xB8 \"q\" \\"),
        RegValue::fromString("Expand", "%TEMP%\\x", RegType::ExpandSz),
        RegValue::fromMultiString("Multi", {"a", "b"}),
        RegValue::fromDword("Dword", 0xDEADBEEF),
        RegValue::fromQword("Qword", 0x0123456789ABCDEFULL),
        RegValue::fromBinary("Bin", std::vector<uint8_t>(100, 0xAB)),
    };
    for (const RegValue& v : written) {
        // No hold is active, so each write goes to user.reg before the next begins.
        ASSERT_TRUE(m->setValue(RegRoot::CurrentUser, "Software\\Acme\\New", v));
    }
    ASSERT_TRUE(m->deleteValue(RegRoot::CurrentUser, "Software\\Acme", "Keep"));
    // The value is gone after the first delete, so a second delete fails; so does deleting a key
    // that never existed.
    EXPECT_FALSE(m->deleteValue(RegRoot::CurrentUser, "Software\\Acme", "Keep"));
    EXPECT_FALSE(m->deleteKeyTree(RegRoot::CurrentUser, "Software\\NoSuchKey"));

    // A second machine reading the files sees every value as it was written.
    std::string error;
    auto again = WinePrefixMachine::open(prefix(), &error);
    ASSERT_TRUE(again) << error;
    // The values come back equal and in the order they were written.
    EXPECT_EQ(*again->values(RegRoot::CurrentUser, "Software\\Acme\\New"), written);
    EXPECT_FALSE(again->value(RegRoot::CurrentUser, "Software\\Acme", "Keep"));
    // The backup matches user.reg as it was before this machine's first write, not after any of
    // the later ones.
    EXPECT_TRUE(testing::readFile(prefix() + "/user.reg.tidora-backup") == userHive_);

    // A change made on disk by someone else is seen by the next read.
    ASSERT_TRUE(
        again->setValue(RegRoot::CurrentUser, "Software\\Acme", RegValue::fromDword("X", 5)));
    EXPECT_EQ(m->value(RegRoot::CurrentUser, "Software\\Acme", "X")->dword(), 5u);
}

// Wine replaces a hive by renaming a new file over it; people and scripts also write one in
// place or remove it and write it again, or swap the whole prefix folder. A machine that is open
// all along reads what is there now at its next read.
TEST_F(WinePrefixMachineTest, EveryWayAHiveChangesOnDiskIsSeenByTheNextRead) {
    PrefixBuilder b(prefix());
    b.fresh().value("HKCU\\Software\\Acme", RegValue::fromDword("Step", 0));
    auto m = open(b);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->value(RegRoot::CurrentUser, "Software\\Acme", "Step")->dword(), 0u);

    const std::string userReg = prefix() + "/user.reg";
    // Each way replaces user.reg with text taken from a separate prefix, so the new file is a
    // complete hive.
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> ways = {
        {"renamed over it",
         [&](const std::string& text) {
             testing::writeFile(userReg + ".new", text);
             std::filesystem::rename(userReg + ".new", userReg);
         }},
        {"written in place", [&](const std::string& text) { testing::writeFile(userReg, text); }},
        {"removed, then written again",
         [&](const std::string& text) {
             std::filesystem::remove(userReg);
             // While the file is gone, the value reads as missing rather than as the last value
             // seen.
             EXPECT_FALSE(m->value(RegRoot::CurrentUser, "Software\\Acme", "Step"));
             testing::writeFile(userReg, text);
         }},
        {"its prefix folder swapped for another",
         [&](const std::string& text) {
             // After the swap, the prefix path names a different folder from the one the machine
             // first opened; the write then goes into that new folder.
             testing::swapForACopy(prefix(), tmp_ / "old-prefix");
             testing::writeFile(userReg, text);
         }},
    };
    PrefixBuilder next(tmp_ / "next");
    next.fresh();
    // Each way carries its own step number, so a machine still seeing an earlier file fails the
    // check for that way. The `next` builder keeps one prefix, and each write() regenerates its
    // user.reg with Step overwritten.
    for (uint32_t step = 1; step <= ways.size(); ++step) {
        const auto& [way, change] = ways[step - 1];
        next.value("HKCU\\Software\\Acme", RegValue::fromDword("Step", step)).write();
        change(testing::readFile(next.prefixDir() + "/user.reg"));
        const auto read = m->value(RegRoot::CurrentUser, "Software\\Acme", "Step");
        ASSERT_TRUE(read) << way;
        EXPECT_EQ(read->dword(), step) << way;
    }
}

TEST_F(WinePrefixMachineTest, HeldRegistryChangesAreSavedOncePerHive) {
    PrefixBuilder b(prefix());
    b.fresh();
    for (int i = 0; i < 5; ++i) {
        b.value("HKLM\\Software\\Stale\\K" + std::to_string(i), RegValue::fromDword("V", 1));
    }
    b.value("HKCU\\Software\\Acme", RegValue::fromString("Keep", "yes"));
    auto m = open(b);
    ASSERT_TRUE(m);
    const std::string systemBefore = testing::readFile(prefix() + "/system.reg");
    const std::string userBefore = testing::readFile(prefix() + "/user.reg");
    const auto writesBefore = m->hiveWrites();

    // From here, changes stay in memory until saveRegistryChanges.
    m->holdRegistryChanges();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(
            m->deleteKeyTree(RegRoot::LocalMachine, "Software\\Stale\\K" + std::to_string(i)));
    }
    ASSERT_TRUE(m->deleteValue(RegRoot::CurrentUser, "Software\\Acme", "Keep"));
    ASSERT_TRUE(m->setValue(RegRoot::CurrentUser, "Software\\Acme", RegValue::fromDword("New", 2)));
    // Reads see the held changes; the files are as they were.
    EXPECT_FALSE(m->keyExists(RegRoot::LocalMachine, "Software\\Stale\\K3"));
    EXPECT_FALSE(m->value(RegRoot::CurrentUser, "Software\\Acme", "Keep"));
    EXPECT_TRUE(testing::readFile(prefix() + "/system.reg") == systemBefore);
    EXPECT_TRUE(testing::readFile(prefix() + "/user.reg") == userBefore);
    // Seven changes so far, and not one hive write.
    EXPECT_EQ(m->hiveWrites(), writesBefore);

    ASSERT_TRUE(m->saveRegistryChanges());
    // The seven changes span two hives, and each is written once: five key deletions in system.reg
    // and two value changes in user.reg make +2.
    EXPECT_EQ(m->hiveWrites(), writesBefore + 2);
    std::string error;
    auto again = WinePrefixMachine::open(prefix(), &error);
    ASSERT_TRUE(again) << error;
    // Stale itself remains; only its five subkeys were deleted.
    EXPECT_EQ(again->subkeyNames(RegRoot::LocalMachine, "Software\\Stale"),
              std::vector<std::string>{});
    EXPECT_EQ(again->values(RegRoot::CurrentUser, "Software\\Acme"),
              std::vector<RegValue>{RegValue::fromDword("New", 2)});
    // Nothing held: nothing written; later changes are saved at once again.
    ASSERT_TRUE(m->saveRegistryChanges());
    EXPECT_EQ(m->hiveWrites(), writesBefore + 2);
    ASSERT_TRUE(m->deleteKeyTree(RegRoot::LocalMachine, "Software\\Stale"));
    EXPECT_EQ(m->hiveWrites(), writesBefore + 3);
}

TEST_F(WinePrefixMachineTest, AHeldHiveThatCannotBeSavedIsReadAsItIsOnDisk) {
    PrefixBuilder b(prefix());
    b.fresh();
    b.value("HKLM\\Software\\Stale", RegValue::fromDword("V", 1));
    b.value("HKCU\\Software\\Acme", RegValue::fromString("Keep", "yes"));
    auto m = open(b);
    ASSERT_TRUE(m);
    m->holdRegistryChanges();
    ASSERT_TRUE(m->deleteValue(RegRoot::LocalMachine, "Software\\Stale", "V"));
    ASSERT_TRUE(m->deleteValue(RegRoot::CurrentUser, "Software\\Acme", "Keep"));
    // user.reg cannot be replaced any more: a folder took its name.
    const std::string userHive = prefix() + "/user.reg";
    const std::string userText = testing::readFile(userHive);
    // The real file is moved aside and a folder takes its name, so replacing user.reg fails while
    // system.reg can still be saved.
    std::filesystem::rename(userHive, prefix() + "/user.reg.moved");
    std::filesystem::create_directory(userHive);

    const OpResult saved = m->saveRegistryChanges();
    EXPECT_FALSE(saved);
    // The error names only the hive that failed; system.reg was saved, and its deletion of V
    // stands.
    EXPECT_NE(saved.error().find("user.reg"), std::string::npos) << saved.error();
    EXPECT_EQ(saved.error().find("system.reg"), std::string::npos) << saved.error();
    EXPECT_FALSE(m->value(RegRoot::LocalMachine, "Software\\Stale", "V"));
    // The failed save left the folder in place rather than removing it.
    EXPECT_TRUE(std::filesystem::is_directory(userHive));
    std::filesystem::remove(userHive);
    // Puts the original user.reg back. The held deletion of Keep was dropped with the failed save,
    // so the value reads from disk again.
    std::filesystem::rename(prefix() + "/user.reg.moved", userHive);
    EXPECT_TRUE(testing::readFile(userHive) == userText);
    EXPECT_EQ(m->value(RegRoot::CurrentUser, "Software\\Acme", "Keep")->text(), "yes");
}

// A hive another program changed since the machine read it is never overwritten by a change made
// to the old one: while changes are held, and where the kernel's notifications cannot tell (a
// folder above the prefix swapped for a copy). From then on the machine reads what is on disk.
TEST_F(WinePrefixMachineTest, AHiveChangedSinceItWasReadIsNeverOverwritten) {
    const std::string home = tmp_ / "home";
    const std::string prefixDir = home + "/prefix";
    const std::string acme = "Software\\Acme";
    PrefixBuilder b(prefixDir);
    b.fresh().value("HKCU\\" + acme, RegValue::fromDword("Step", 0)).write();
    std::string error;
    auto m = WinePrefixMachine::open(prefixDir, &error, WinePrefixOptions{{tmp_ / "servers"}});
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->value(RegRoot::CurrentUser, acme, "Step")->dword(), 0u);
    const std::string userReg = prefixDir + "/user.reg";
    PrefixBuilder other(tmp_ / "other");
    other.fresh();
    // Produces a hive with a given Step as another program would, by writing a separate prefix and
    // taking its user.reg.
    const auto othersHive = [&](uint32_t step) {
        other.value("HKCU\\" + acme, RegValue::fromDword("Step", step)).write();
        return testing::readFile(other.prefixDir() + "/user.reg");
    };
    const auto expectOthersHive = [&](const std::string& hive, uint32_t step) {
        EXPECT_TRUE(testing::readFile(userReg) == hive);
        EXPECT_EQ(m->value(RegRoot::CurrentUser, acme, "Step")->dword(), step);
        // The machine's own Mine value must never reach the file or show in reads once another
        // hive has replaced its own.
        EXPECT_FALSE(m->value(RegRoot::CurrentUser, acme, "Mine"));
    };

    m->holdRegistryChanges();
    ASSERT_TRUE(m->setValue(RegRoot::CurrentUser, acme, RegValue::fromDword("Mine", 1)));
    const std::string first = othersHive(1);
    // user.reg is replaced while the change is held, so the save must refuse rather than write the
    // held Mine over it.
    testing::writeFile(userReg, first);
    const OpResult held = m->saveRegistryChanges();
    EXPECT_FALSE(held);
    EXPECT_NE(held.error().find("user.reg"), std::string::npos) << held.error();
    expectOthersHive(first, 1);

    // The folder above the prefix is swapped, so the path stays the same while the file underneath
    // is new.
    testing::swapForACopy(home, tmp_ / "home-old");
    const std::string second = othersHive(2);
    testing::writeFile(userReg, second);
    // No hold is active now, yet the write is still refused: the file differs from what the
    // machine last read.
    EXPECT_FALSE(m->setValue(RegRoot::CurrentUser, acme, RegValue::fromDword("Mine", 2)));
    expectOthersHive(second, 2);

    testing::writeFile(userReg, othersHive(3));
    // This read takes in the third hive, so the write that follows is based on the file now on
    // disk and succeeds.
    EXPECT_EQ(m->value(RegRoot::CurrentUser, acme, "Step")->dword(), 3u);
    ASSERT_TRUE(m->setValue(RegRoot::CurrentUser, acme, RegValue::fromDword("Mine", 3)));
    // A second machine confirms the write reached disk.
    auto again = WinePrefixMachine::open(prefixDir, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->value(RegRoot::CurrentUser, acme, "Mine")->dword(), 3u);
}

TEST_F(WinePrefixMachineTest, HeldChangesAreDroppedWhenAWineserverStartedMeanwhile) {
    auto m = openAcme();
    ASSERT_TRUE(m);
    m->holdRegistryChanges();
    ASSERT_TRUE(m->deleteValue(RegRoot::CurrentUser, "Software\\Acme", "Keep"));
    // A wineserver appears after the change was held but before the save.
    testing::FakeWineserver server(prefix(), tmp_ / "servers");
    const OpResult saved = m->saveRegistryChanges();
    EXPECT_FALSE(saved);
    // The save fails naming the wineserver, and the held change is dropped: reads show Keep again.
    EXPECT_NE(saved.error().find("wineserver"), std::string::npos) << saved.error();
    expectAcmeUntouched(*m);
}

TEST_F(WinePrefixMachineTest, RegistryChangesAreRefusedWhileTheWineserverRuns) {
    auto m = openAcme();
    ASSERT_TRUE(m);
    {
        // Only while this object lives does the machine see a running wineserver; the writes after
        // the block show that its end lets writes through again.
        testing::FakeWineserver server(prefix(), tmp_ / "servers");
        const OpResult allowed = m->canWriteRegistry();
        EXPECT_FALSE(allowed);
        EXPECT_NE(allowed.error().find("wineserver"), std::string::npos);
        EXPECT_FALSE(
            m->setValue(RegRoot::CurrentUser, "Software\\Acme", RegValue::fromDword("N", 1)));
        EXPECT_FALSE(m->deleteValue(RegRoot::CurrentUser, "Software\\Acme", "Keep"));
        EXPECT_FALSE(m->deleteKeyTree(RegRoot::CurrentUser, "Software\\Acme"));
        EXPECT_FALSE(m->createKey(RegRoot::CurrentUser, "Software\\Other"));
        expectAcmeUntouched(*m);
        // No write happened, so no backup file was made either.
        EXPECT_FALSE(std::filesystem::exists(prefix() + "/user.reg.tidora-backup"));
    }
    EXPECT_TRUE(m->canWriteRegistry());
    EXPECT_TRUE(m->deleteValue(RegRoot::CurrentUser, "Software\\Acme", "Keep"));
}

TEST_F(WinePrefixMachineTest, DrivesAndTheirTypes) {
    // "nowhere" is never created, so drive N links to a missing folder.
    for (const char* folder : {"cd", "games", "media/usb"}) {
        std::filesystem::create_directories(tmp_ / folder);
    }
    PrefixBuilder b(prefix());
    b.fresh()
        .drive('d', tmp_ / "cd", "cdrom")
        .drive('e', tmp_ / "media/usb", "")
        .drive('f', tmp_ / "games", "removable")
        .drive('g', tmp_ / "games", "")
        .drive('n', tmp_ / "nowhere", "");
    b.write();
    WinePrefixOptions options{{tmp_ / "servers"}};
    options.removableMediaRoots = {tmp_ / "media"};
    std::string error;
    const auto m = WinePrefixMachine::open(prefix(), &error, options);
    ASSERT_TRUE(m) << error;
    // C and Z come from the fresh prefix; the list is in upper case, one letter per drive.
    EXPECT_EQ(m->logicalDrives(), (std::vector<char>{'C', 'D', 'E', 'F', 'G', 'N', 'Z'}));
    EXPECT_EQ(m->driveType("C:\\"), DriveType::Fixed);
    // The drive letter matches in lower case, and only the drive part of the path matters.
    EXPECT_EQ(m->driveType("d:\\setup.exe"), DriveType::CdRom);
    // A stick mounted by the host, and a type Wine does not know: nothing there is proven gone.
    EXPECT_EQ(m->driveType("E:\\game.exe"), DriveType::Removable);
    EXPECT_EQ(m->driveType("F:\\game.exe"), DriveType::Unknown);
    // G points at the same folder as F, but without a type it is Fixed; the type comes from the
    // drive's setting, not its target.
    EXPECT_EQ(m->driveType("G:\\game.exe"), DriveType::Fixed);
    EXPECT_EQ(m->driveType("N:\\"), DriveType::NoRootDir);  // the link points at nothing
    // A letter with no drive, and a path with no drive at all, both give NoRootDir.
    EXPECT_EQ(m->driveType("Q:\\"), DriveType::NoRootDir);
    EXPECT_EQ(m->driveType("relative\\path"), DriveType::NoRootDir);
    EXPECT_TRUE(m->diskSpace("C:\\").has_value());
}

TEST_F(WinePrefixMachineTest, LocalPathsAndNewFolders) {
    PrefixBuilder b(prefix());
    b.user("anna").fresh();
    auto m = open(b);
    ASSERT_TRUE(m);
    const std::string appData = m->specialFolder(26);
    // Resolves links and dot parts in the returned host path, so it compares with the builder's
    // path; a missing result becomes "".
    const auto canonical = [](const std::optional<std::string>& path) {
        return std::filesystem::weakly_canonical(path.value_or("")).string();
    };
    EXPECT_EQ(canonical(m->localPath(appData)), b.unixPath(appData));
    // Folders match case-insensitively; a missing last part is appended as given.
    EXPECT_EQ(canonical(m->localPath("c:\\USERS\\Anna\\appdata\\roaming\\tidora")),
              b.unixPath(appData) + "/tidora");
    // A path with no drive has no host path.
    EXPECT_FALSE(m->localPath("relative\\tidora"));

    ASSERT_TRUE(m->createFolder(appData + "\\tidora"));
    EXPECT_TRUE(std::filesystem::is_directory(b.unixPath(appData) + "/tidora"));
    EXPECT_TRUE(m->createFolder(appData + "\\TIDORA"));  // exists already, in another case
    // Only the last part is created; a missing parent fails.
    EXPECT_FALSE(m->createFolder(appData + "\\no\\such\\parent"));
    // A UNC path has no local folder, so the create is refused.
    EXPECT_FALSE(m->createFolder("\\\\server\\share\\x"));
}

// The file `wine PATH` opens, and a name for it that Wine reads back to it (tried on Wine 8 with
// a Windows program and a Unix one planted under the two readings of each path).
TEST_F(WinePrefixMachineTest, AProgramIsTheFileWineOpensForItsPath) {
    PrefixBuilder b(prefix());
    // Z maps to the host root, so Z: followed by a host path names that same file.
    b.fresh().drive('d', tmp_ / "host-d", "hd").drive('z', "/", "");
    b.write();
    const std::string c = prefix() + "/drive_c/";
    // Names that differ only by a trailing dot or space, or only by case, sit side by side, so
    // each case below shows which one is chosen.
    for (const char* file :
         {"trail/dot.exe.", "trail/dot.exe", "trail/dir./x.exe", "trail/dir/x.exe",
          "trail/dd./y.exe", "trail/ee /y.exe", "trail/sp.exe ", "trail/case/BOTH.exe",
          "trail/case/both.exe", "Program Files/App/u.exe"}) {
        testing::writeFile(c + file, "MZ");
    }
    testing::writeFile(tmp_ / "host-d/tool.exe", "MZ");
    std::filesystem::create_symlink(tmp_ / "host-d/tool.exe", c + "trail/lnk.exe");
    std::filesystem::create_symlink(tmp_ / "nowhere", c + "trail/dangling.exe");
    // Of names equal but for case, Wine takes the first the folder lists.
    std::string firstListed;
    for (const auto& entry : std::filesystem::directory_iterator(c + "trail/case")) {
        // Keeps only the first name the folder lists.
        if (firstListed.empty()) {
            firstListed = entry.path().filename();
        }
    }
    // The host path of dot.exe, read through Z: with backslashes.
    std::string zPath = "Z:" + c + "trail/dot.exe";
    std::replace(zPath.begin(), zPath.end(), '/', '\\');
    auto m = open(b);
    ASSERT_TRUE(m);

    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"C:\\trail\\dot.exe.", "C:\\trail\\dot.exe"},
        {"C:\\trail\\dot.exe . ", "C:\\trail\\dot.exe"},
        {"C:\\trail\\dir.\\x.exe", "C:\\trail\\dir\\x.exe"},
        {"c:/TRAIL//Dot.EXE", "C:\\trail\\dot.exe"},
        {"C:\\..\\..\\trail\\dot.exe", "C:\\trail\\dot.exe"},
        {"\\\\?\\C:\\trail\\DIR.\\X.exe", "C:\\trail\\dir\\x.exe"},
        {"C:\\trail\\ee .\\y.exe", "C:\\trail\\ee \\y.exe"},
        {"C:\\trail\\case\\BOTH.exe", "C:\\trail\\case\\BOTH.exe"},
        {"C:\\trail\\case\\Both.EXE", "C:\\trail\\case\\" + firstListed},
        {"C:\\PROG~FBU\\app\\U.exe", "C:\\Program Files\\App\\u.exe"},
        {"D:\\TOOL.exe", "D:\\tool.exe"},
        {"C:\\trail\\lnk.exe", "C:\\trail\\lnk.exe"},
        {zPath + ".", zPath},
        // "dd." is read as "dd", which is not there; as "dd.." it is found, but Wine would read
        // that name as "dd" again where it passes it on.
        {"C:\\trail\\dd.\\y.exe", std::nullopt},
        {"C:\\trail\\dd..\\y.exe", std::nullopt},
        // Only its short name reaches "sp.exe ".
        {"C:\\trail\\sp.exe ", std::nullopt},
        {"C:\\trail\\SP~~~Z5A.EXE", std::nullopt},
        {"C:\\trail\\dangling.exe", std::nullopt},
        {"C:\\trail", std::nullopt},
        {"C:\\trail\\none.exe", std::nullopt},
        {"C:\\trail\\...\\dot.exe", std::nullopt},
        {"Q:\\tool.exe", std::nullopt},
        {"/bin/true", std::nullopt},
        {"tool.exe", std::nullopt},
    };
    for (const auto& [path, file] : cases) {
        // programFile gives the Windows path of the file found, or nullopt where there is none.
        EXPECT_EQ(m->programFile(path), file) << path;
    }
}

// Installers record the short names Wine hands them; an entry naming one is not a missing file.
TEST_F(WinePrefixMachineTest, AShortNameReachesItsFile) {
    PrefixBuilder b(prefix());
    b.fresh().write();
    testing::writeFile(prefix() + "/drive_c/Program Files/Common Files/helper.dll", "MZ");
    auto m = open(b);
    ASSERT_TRUE(m);
    // Wine's short names reach the folder, alone or mixed with long names and other case. A short
    // name Wine did not give this folder does not, nor does a missing file under valid short
    // names.
    const std::pair<const char*, bool> cases[] = {
        {"C:\\PROG~FBU\\COMM~CP1\\helper.dll", true},
        {"c:\\prog~fbu\\Common Files\\HELPER.DLL", true},
        {"C:\\PROGRA~1\\Common Files\\helper.dll", false},
        {"C:\\PROG~FBU\\COMM~CP1\\other.dll", false},
    };
    for (const auto& [path, exists] : cases) {
        EXPECT_EQ(m->exists(path), exists) << path;
    }
}

TEST_F(WinePrefixMachineTest, OpeningSomethingThatIsNotAPrefixSaysWhy) {
    std::string error;
    // Each failure sets error to a message naming its cause: the missing folder, a folder that is
    // not a prefix, and a system.reg that cannot be parsed.
    EXPECT_FALSE(WinePrefixMachine::open(tmp_ / "missing", &error));
    EXPECT_NE(error.find("no such folder"), std::string::npos) << error;

    std::filesystem::create_directories(tmp_ / "empty");
    EXPECT_FALSE(WinePrefixMachine::open(tmp_ / "empty", &error));
    EXPECT_NE(error.find("not a Wine prefix"), std::string::npos) << error;

    PrefixBuilder b(prefix());
    b.fresh().write();
    // Overwrites the built system.reg with text that cannot be parsed as a hive.
    testing::writeFile(prefix() + "/system.reg", "garbage\n");
    EXPECT_FALSE(WinePrefixMachine::open(prefix(), &error));
    EXPECT_NE(error.find("system.reg"), std::string::npos) << error;
}

}  // namespace
}  // namespace tidora::platform::winepfx

namespace tidora::platform::winepfx {
namespace {

TEST(WinePrefixFonts, FontFoldersIncludeWinesOwnWhenItIsThere) {
    testing::TempDir tmp;
    testing::PrefixBuilder b(tmp / "prefix");
    b.fresh().write();
    WinePrefixOptions options;
    // Only the second folder exists, and it is created before open runs.
    options.wineFontFolders = {tmp / "no-such-folder", tmp / "wine/fonts"};
    std::filesystem::create_directories(tmp / "wine/fonts");
    std::string error;
    const auto machine = WinePrefixMachine::open(b.prefixDir(), &error, options);
    ASSERT_TRUE(machine) << error;
    const auto folders = machine->fontFolders();
    ASSERT_TRUE(folders);
    // The missing folder is left out; the prefix's own Fonts comes first.
    ASSERT_EQ(folders->size(), 2u);
    EXPECT_EQ((*folders)[0], "C:\\windows\\Fonts");
    // The host folder is expected on Z:, with every slash turned into a backslash.
    EXPECT_EQ((*folders)[1], "Z:" + std::regex_replace(tmp / "wine\\fonts", std::regex("/"), "\\"));

    // Without Wine's folder the fonts a bare name may stand for are not all known.
    options.wineFontFolders = {tmp / "no-such-folder"};
    // With no Wine font folder present, fontFolders gives an empty optional rather than a partial
    // list.
    EXPECT_FALSE(WinePrefixMachine::open(b.prefixDir(), &error, options)->fontFolders());
}

}  // namespace
}  // namespace tidora::platform::winepfx
