// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks the prefix machine against a prefix that real Wine made. Needs Wine (CI installs it);
// skips where it is absent.
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fixtures/real_wine_prefix.h"
#include "fixtures/temp_dir.h"
#include "platform/winepfx/hive.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::platform::winepfx {
namespace {

// Each test gets a fresh prefix that real Wine built. It is skipped when Wine is absent. wine()
// runs a shell command for the prefix and hands back an int that the tests compare with 0;
// prefix() gives its directory.
class RealWine : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body as well.
        if (!testing::RealWinePrefix::wineInstalled()) {
            GTEST_SKIP() << "Wine is not installed (apt-get install wine wine64); skipped";
        }
        ASSERT_TRUE(wine_.init()) << "wineboot --init failed";
    }

    int wine(const std::string& command) const { return wine_.run(command); }
    std::string prefix() const { return wine_.dir(); }

    testing::RealWinePrefix wine_;
};

// Hives Wine wrote must parse and serialize back to the same bytes. What the machine derives from
// them must agree with the registry values it comes from.
TEST_F(RealWine, HivesRoundTripAndFactsMatchThePrefix) {
    for (const char* name : {"system.reg", "user.reg", "userdef.reg"}) {
        const std::string text = testing::readFile(prefix() + "/" + name);
        std::string error;
        const auto hive = Hive::parse(text, &error);
        ASSERT_TRUE(hive.has_value()) << name << ": " << error;
        EXPECT_TRUE(hive->serialize() == text) << name << " changed in a round trip";
    }

    std::string error;
    auto machine = WinePrefixMachine::open(prefix(), &error);
    ASSERT_TRUE(machine) << error;

    // The arch string is read straight from system.reg. The machine reports 64-bit exactly when
    // that string is "win64".
    const std::string arch = Hive::load(prefix() + "/system.reg", &error)->arch();
    EXPECT_EQ(machine->is64Bit(), arch == "win64");
    const std::string ntKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";
    // The derived version must match ProductName and CurrentBuildNumber under the NT
    // CurrentVersion key, and its major number must be at least 5.
    const WindowsVersion version = machine->windowsVersion();
    EXPECT_EQ(version.productName,
              machine->value(RegRoot::LocalMachine, ntKey, "ProductName")->text());
    EXPECT_EQ(std::to_string(version.build),
              machine->value(RegRoot::LocalMachine, ntKey, "CurrentBuildNumber")->text());
    EXPECT_GE(version.major, 5u);

    // Wine names the profile after the Unix user.
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(machine->userName(), pw->pw_name);
    // specialFolder(40) must give the user's profile directory, named after the Unix user.
    const std::string profile = "C:\\users\\" + std::string(pw->pw_name);
    EXPECT_EQ(machine->specialFolder(40), profile);

    const std::string shellFolders =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    struct Folder {
        int csidl;
        RegRoot root;
        const char* value;
    };
    // Each CSIDL is paired with the Shell Folders value of the same name under the given root. The
    // machine must answer exactly the stored path.
    const Folder folders[] = {
        {2, RegRoot::CurrentUser, "Programs"},
        {8, RegRoot::CurrentUser, "Recent"},
        {16, RegRoot::CurrentUser, "Desktop"},
        {20, RegRoot::CurrentUser, "Fonts"},
        {26, RegRoot::CurrentUser, "AppData"},
        {28, RegRoot::CurrentUser, "Local AppData"},
        {33, RegRoot::CurrentUser, "Cookies"},
        {34, RegRoot::CurrentUser, "History"},
        {23, RegRoot::LocalMachine, "Common Programs"},
        {25, RegRoot::LocalMachine, "Common Desktop"},
        {35, RegRoot::LocalMachine, "Common AppData"},
        {45, RegRoot::LocalMachine, "Common Templates"},
    };
    for (const Folder& f : folders) {
        const auto stored = machine->value(f.root, shellFolders, f.value);
        ASSERT_TRUE(stored) << f.value;
        EXPECT_EQ(machine->specialFolder(f.csidl), stored->text()) << "CSIDL " << f.csidl;
    }
    // Every listed folder must exist in the prefix, including 36, 37 and 38, which have no Shell
    // Folders row above.
    for (const int csidl : {2, 16, 20, 23, 25, 26, 28, 35, 36, 37, 38, 40}) {
        EXPECT_TRUE(machine->exists(machine->specialFolder(csidl))) << "CSIDL " << csidl;
    }
    EXPECT_EQ(machine->specialFolder(36), "C:\\windows");
    EXPECT_EQ(machine->specialFolder(37), "C:\\windows\\system32");
    // TEMP comes from the user's Environment key. tempPath is TMP with one trailing backslash.
    EXPECT_EQ(machine->environmentVariable("TEMP"),
              machine->value(RegRoot::CurrentUser, "Environment", "TEMP")->text());
    EXPECT_EQ(machine->tempPath(), *machine->environmentVariable("TMP") + "\\");
    EXPECT_EQ(machine->driveType("C:\\"), DriveType::Fixed);

    // The Desktop is a link into the host home: a reparse point.
    const auto desktop = machine->stat(profile + "\\Desktop");
    ASSERT_TRUE(desktop);
    EXPECT_TRUE(desktop->isReparsePoint());
}

// A value written by the machine must be readable by Wine and survive Wine's own save. While the
// prefix's wineserver runs, a write must fail and leave user.reg unchanged.
TEST_F(RealWine, WineReadsWhatWeWriteAndWeRefuseWhileItsServerRuns) {
    std::string error;
    auto machine = WinePrefixMachine::open(prefix(), &error);
    ASSERT_TRUE(machine) << error;
    ASSERT_TRUE(machine->canWriteRegistry()) << machine->canWriteRegistry().error();
    // The string holds non-ASCII UTF-8, so it also checks that its encoding survives Wine's load
    // and save.
    ASSERT_TRUE(machine->setValue(RegRoot::CurrentUser, "Software\\TidoraCheck",
                                  RegValue::fromString("Greeting", "\xD0\x9F\xD1\x80\xD0\xB8")));

    // Wine loads our hive, finds the value, and saves its own copy when its server ends.
    EXPECT_EQ(wine("wine reg query 'HKCU\\Software\\TidoraCheck' /v Greeting"), 0);
    // wineserver -w waits until the server exits, by which time Wine has saved its copy of the
    // hive. The reread must still hold the same UTF-8.
    ASSERT_EQ(wine("wineserver -w"), 0);
    const auto reread = machine->value(RegRoot::CurrentUser, "Software\\TidoraCheck", "Greeting");
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->text(), "\xD0\x9F\xD1\x80\xD0\xB8");

    // While the prefix's server runs, a registry change is refused and changes nothing.
    ASSERT_EQ(wine("sh -c 'wineserver -p 60 & sleep 2'"), 0);
    const std::string before = testing::readFile(prefix() + "/user.reg");
    const OpResult refused = machine->setValue(RegRoot::CurrentUser, "Software\\TidoraCheck",
                                               RegValue::fromDword("N", 1));
    EXPECT_FALSE(refused);
    // The refusal must name wineserver as its reason.
    EXPECT_NE(refused.error().find("wineserver"), std::string::npos) << refused.error();
    EXPECT_TRUE(testing::readFile(prefix() + "/user.reg") == before);
    // Kills the server and waits for it, so it does not outlive the temporary prefix.
    wine("wineserver -k");
    wine("wineserver -w");
}

// Wine's shell saves these through its scripting host, as an installer would.
TEST_F(RealWine, ShortcutsWineSavedNameTheirTargets) {
    // Two shortcuts, one to a file that does not exist. Its target must still be read back as
    // written.
    const struct {
        const char* link;
        const char* target;
    } shortcuts[] = {
        {"notepad.lnk", "C:\\windows\\notepad.exe"},
        {"missing.lnk", "C:\\Nowhere\\gone.exe"},
    };
    // A VBScript with CRLF line ends. For each shortcut it creates the link in C:\links, sets
    // TargetPath and saves it.
    std::string script = "Set shell = CreateObject(\"WScript.Shell\")\r\n";
    for (const auto& s : shortcuts) {
        script += "Set link = shell.CreateShortcut(\"C:\\links\\" + std::string(s.link) +
                  "\")\r\nlink.TargetPath = \"" + s.target + "\"\r\nlink.Save\r\n";
    }
    // drive_c/links in the prefix is C:\links as Wine sees it.
    testing::writeFile(prefix() + "/drive_c/links/make.vbs", script);
    ASSERT_EQ(wine("wine cscript //nologo 'C:\\links\\make.vbs'"), 0);
    // Waits for the server to exit before the machine reads the files.
    ASSERT_EQ(wine("wineserver -w"), 0);

    std::string error;
    auto machine = WinePrefixMachine::open(prefix(), &error);
    ASSERT_TRUE(machine) << error;
    for (const auto& s : shortcuts) {
        EXPECT_EQ(machine->shortcutTarget(std::string("C:\\links\\") + s.link), s.target) << s.link;
    }

    // Without its LinkInfo, the item ID list Wine wrote spells out the same path.
    std::string bytes = testing::readFile(prefix() + "/drive_c/links/notepad.lnk");
    // The flag bytes begin at 0x14. Clearing bit 0x02 there drops the flag that marks a LinkInfo
    // block, leaving only the ID list to name the target.
    ASSERT_GT(bytes.size(), 0x14u);
    bytes[0x14] = static_cast<char>(bytes[0x14] & ~0x02);
    testing::writeFile(prefix() + "/drive_c/links/ids.lnk", bytes);
    EXPECT_EQ(machine->shortcutTarget("C:\\links\\ids.lnk"), "C:\\windows\\notepad.exe");
}

}  // namespace
}  // namespace tidora::platform::winepfx
