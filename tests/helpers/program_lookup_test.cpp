// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpers/program_lookup.h"

#include <gtest/gtest.h>

#include "fixtures/pe_bytes.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/qstring_print.h"
#include "fixtures/registry_junk.h"
#include "fixtures/temp_dir.h"
#include "helpers/missing_file.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::helpers {
namespace {

using platform::RegValue;

// Fixture that gives each test its own temporary directory, so prefixes built in different tests
// never share files.
class ProgramLookup : public ::testing::Test {
protected:
    // Builds a fresh prefix under the temporary directory and adds checkMachineBase's shared base
    // content, which the cases below rely on. The temporary directory's path is passed as the
    // second argument.
    testing::PrefixBuilder builder() {
        testing::PrefixBuilder b(tmp_ / "prefix");
        b.fresh();
        testing::regjunk::checkMachineBase(b, tmp_.path());
        // Returned by value so a test can add more content before calling openMachine.
        return b;
    }
    testing::TempDir tmp_;
};

// IsMissingFile returns true only when a full path on the fixed drive C: names a file that is
// absent, and letter case does not matter. Every path whose absence it cannot prove counts as not
// missing. That covers other drive letters, relative and drive-relative paths, root-relative and
// UNC paths, `\\?\` paths, wildcards and the empty string.
TEST_F(ProgramLookup, OnlyAbsentFilesOnFixedDisksAreMissing) {
    const auto machine = builder().openMachine();
    struct Case {
        const char* path;
        bool missing;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Tool\\tool.exe", false},
        {"c:\\PROGRAM FILES\\tool\\TOOL.EXE", false},
        {"C:\\Program Files\\Gone\\gone.exe", true},
        {"C:\\Program Files (x86)\\Tool\\tool.exe", false},  // in the 64-bit program folder
        {"C:\\Program Files (x86)\\Gone\\gone.exe", true},
        {"C:\\windows", false},
        {"C:\\windows\\Fonts\\", false},
        {"D:\\setup.exe", false},  // optical drive
        {"D:\\absent.exe", false},
        {"N:\\absent.dll", false},  // network drive
        {"Q:\\absent.dll", false},  // no such drive
        {"relative.dll", false},
        {"system32\\relative.dll", false},
        {"C:relative.dll", false},
        {"\\absent.dll", false},
        {"\\\\server\\share\\absent.dll", false},
        {"\\\\?\\C:\\Gone\\absent.dll", false},
        {"C:\\Gone\\*.dll", false},
        {"", false},
    };
    // Streaming the path after the expectation names the failing row, since the table rows are
    // otherwise anonymous.
    for (const Case& c : cases) {
        EXPECT_EQ(IsMissingFile(*machine, c.path), c.missing) << c.path;
    }
}

// IsProgramMissing takes a whole command. A bare name is looked up in the system and Windows
// folders, the PATH folders and both App Paths roots, with PATHEXT extensions tried. An unquoted
// command is tried at each blank, so "rundll32 shell32.dll" resolves through "rundll32".
TEST_F(ProgramLookup, BareNamesAreSearchedWhereWindowsLooks) {
    auto b = builder();
    // This App Paths default value names an absent file, so "deadapp" counts as missing even
    // though it has an App Paths entry.
    b.value("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\deadapp.exe",
            RegValue::fromString("", "C:\\Gone\\dead.exe"));
    const auto machine = b.openMachine();
    struct Case {
        const char* program;
        bool missing;
    };
    const Case cases[] = {
        {"", false},
        {"C:\\Program Files\\Tool\\tool.exe", false},
        {"C:\\Program Files\\Gone\\gone.exe", true},
        {"rundll32.exe", false},  // system folder
        {"RUNDLL32", false},      // with an extension of PATHEXT
        {"notepad.exe", false},   // Windows folder
        {"onpath", false},        // a folder of the user's PATH
        {"viaapp", false},        // the machine's App Paths
        {"userapp.exe", false},   // the user's App Paths
        {"deadapp", true},        // App Paths naming a missing file
        {"ghost.exe", true},
        {"ghost", true},
        // An unquoted command may end its program at any blank.
        {"rundll32 shell32.dll", false},
        {"C:\\Tools\\onpath -q", false},
        {"C:\\Program Files\\Gone2\\uninstall.exe", true},
        {"D:\\autorun.exe", false},
        {"bin\\tool.exe", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsProgramMissing(*machine, c.program), c.missing) << c.program;
    }
}

// A PATH folder on network drive N: cannot be searched, so a bare name found nowhere else stays
// unproven. A full path on C: is still judged on its own.
TEST_F(ProgramLookup, AFolderOfPathOnANetworkDriveLeavesBareNamesUnproven) {
    auto b = builder();
    // The user's PATH lives in HKCU\Environment; here it holds one searchable folder and one on
    // the network drive.
    b.value("HKCU\\Environment", RegValue::fromString("PATH", "C:\\Tools;N:\\bin"));
    const auto machine = b.openMachine();
    EXPECT_FALSE(IsProgramMissing(*machine, "ghost.exe"));
    EXPECT_TRUE(IsProgramMissing(*machine, "C:\\Gone\\ghost.exe"));
}

// The file an uninstall command's program names, as the system finds it.
TEST_F(ProgramLookup, ProgramFilesAreFoundWhereWindowsLooks) {
    auto b = builder();
    // uninst.cmd lets a bare name resolve through the .cmd extension. folder.exe is a folder, so a
    // program-like name must still fail to resolve to it.
    b.file("C:\\Tools\\uninst.cmd", "@exit /b 0").folder("C:\\Tools\\folder.exe");
    const auto machine = b.openMachine();
    struct Case {
        const char* program;
        const char* file;
    };
    // FindProgramFile returns the file's path with the casing it is stored under, or an empty
    // string when nothing is found. For example, "c:/PROGRAM files//tool\\TOOL.EXE." has its
    // slashes turned, its doubled separator and trailing dot dropped and its casing matched,
    // giving "C:\\Program Files\\Tool\\tool.exe".
    const Case cases[] = {
        {"", ""},
        {"C:\\Program Files\\Tool\\tool.exe", "C:\\Program Files\\Tool\\tool.exe"},
        {"C:\\Program Files\\Tool\\tool", "C:\\Program Files\\Tool\\tool.exe"},  // PATHEXT
        {"C:\\Program Files\\Gone\\gone.exe", ""},
        {"rundll32.exe", "C:\\windows\\system32\\rundll32.exe"},  // system folder
        // Named as stored, which is how Wine finds it again.
        {"RUNDLL32", "C:\\windows\\system32\\rundll32.exe"},
        {"c:/PROGRAM files//tool\\TOOL.EXE.", "C:\\Program Files\\Tool\\tool.exe"},
        {"onpath", "C:\\Tools\\onpath.exe"},  // a folder of PATH
        {"uninst", "C:\\Tools\\uninst.cmd"},
        {"viaapp", "C:\\Program Files\\Tool\\tool.exe"},  // App Paths
        {"C:\\Tools\\folder.exe", ""},
        {"ghost", ""},
        {"/bin/sh", ""},  // no Windows path
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindProgramFile(*machine, c.program), c.file) << c.program;
    }
}

// PE images by their header, wherever they lie, and batch files; nothing else, though Wine would
// start a Unix program.
TEST_F(ProgramLookup, WindowsProgramsAreToldByTheirHeader) {
    auto b = builder();
    const testing::TempDir host;
    // One PE image from the fixture is used both inside the prefix and on the host side.
    const std::string pe = testing::peImage(testing::versionInfoBytes({})).bytes;
    testing::writeFile(host / "app.exe", pe);
    // The explicit length of 8 keeps the embedded NUL byte, which a plain C-string constructor
    // would cut off.
    testing::writeFile(host / "elf", std::string("\x7f"
                                                 "ELF\x02\x01\x01\0",
                                                 8));
    // A 64-byte DOS header whose e_lfanew at 0x3C is 0x40. It points just past the header at an
    // "NE" signature, so a new header exists but it is not PE.
    std::string dosOnly(64, '\0');
    dosOnly.replace(0, 2, "MZ");
    dosOnly[0x3C] = 0x40;
    dosOnly += "NE\0\0";
    // The four little-endian bytes 00 00 01 00 make e_lfanew 0x10000. Padding the file to 0x10000
    // bytes puts "PE\0\0" exactly there, so the check must seek far past the first bytes.
    std::string farHeader = pe;  // e_lfanew far beyond the first bytes
    farHeader.replace(0x3C, 4, std::string("\x00\x00\x01\x00", 4));
    farHeader.resize(0x10000, '\0');
    farHeader += std::string("PE\0\0", 4);
    // e_lfanew of 0x7F points past the end of the 64-byte file, so no signature can be read there.
    std::string pastTheEnd(64, '\0');
    pastTheEnd.replace(0, 2, "MZ");
    pastTheEnd[0x3C] = 0x7F;
    // Maps drive Z: to the host root so the host files are reachable by Windows paths. The .bat
    // and .cmd files, the .bat.txt file and the folder named folder.bat separate batch files from
    // names that only look like them.
    b.drive('z', "/", "")
        .file("C:\\Apps\\app.exe", pe)
        .file("C:\\Apps\\far.exe", farHeader)
        .file("C:\\Apps\\mz.exe", "MZ")
        .file("C:\\Apps\\dos.exe", dosOnly)
        .file("C:\\Apps\\past.exe", pastTheEnd)
        .file("C:\\Apps\\text.exe", "echo no program")
        .file("C:\\Apps\\empty.exe", "")
        .file("C:\\Apps\\uninst.bat", "@exit /b 0")
        .file("C:\\Apps\\UNINST.CMD", "@exit /b 0")
        .file("C:\\Apps\\uninst.bat.txt", "@exit /b 0")
        .folder("C:\\Apps\\folder.bat");
    const auto machine = b.openMachine();
    // Turns a host file into its Z: path with backslashes; for example, host path "/x/app.exe"
    // becomes "Z:\\x\\app.exe".
    const auto onZ = [&](const std::string& name) {
        return QString::fromStdString("Z:" + host / name).replace('/', '\\');
    };
    struct Case {
        QString file;
        bool windows;
    };
    // PE images count wherever they lie, including on Z:. Batch files count by extension in any
    // letter case. Truncated or non-PE headers, text, empty files, folders, absent files, ELF
    // binaries and Unix paths do not count.
    const Case cases[] = {
        {"C:\\Apps\\app.exe", true},
        {"C:\\Apps\\far.exe", true},
        {"C:\\Apps\\uninst.bat", true},
        {"C:\\Apps\\UNINST.CMD", true},
        {onZ("app.exe"), true},
        {"C:\\Apps\\mz.exe", false},
        {"C:\\Apps\\dos.exe", false},
        {"C:\\Apps\\past.exe", false},
        {"C:\\Apps\\text.exe", false},
        {"C:\\Apps\\empty.exe", false},
        {"C:\\Apps\\uninst.bat.txt", false},
        {"C:\\Apps\\folder.bat", false},
        {"C:\\Apps\\gone.exe", false},
        {onZ("elf"), false},
        {"/bin/sh", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWindowsProgramFile(*machine, c.file), c.windows) << c.file.toStdString();
    }
}

}  // namespace
}  // namespace tidora::helpers
