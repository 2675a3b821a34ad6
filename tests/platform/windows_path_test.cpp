// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/windows_path.h"

#include <gtest/gtest.h>

#include <string>

namespace tidora::platform::winepfx {
namespace {

TEST(WindowsPath, ParsesLocalPaths) {
    struct Case {
        const char* input;
        const char* formatted;
    };
    const Case cases[] = {
        {"C:\\a\\b", "C:\\a\\b"},
        {"c:/a/b", "C:\\a\\b"},
        {"C:\\", "C:\\"},
        {"C:", "C:\\"},
        {"z:\\\\tmp//x\\/y\\", "Z:\\tmp\\x\\y"},
        {"\\\\?\\C:\\Program Files\\App", "C:\\Program Files\\App"},
        {"C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
        {"C:\\..\\..\\windows", "C:\\windows"},
        {"C:\\a\\..", "C:\\"},
        {"C:\\users\\\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0\\file.txt",
         "C:\\users\\\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0\\file.txt"},
        // A name that holds a mapped Unix character is an ordinary name here.
        {"C:\\temp\\a\xEF\x81\x9C"
         "b",
         "C:\\temp\\a\xEF\x81\x9C"
         "b"},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<WindowsPath> parsed = parseWindowsPath(c.input, &error);
        ASSERT_TRUE(parsed.has_value()) << c.input << ": " << error;
        EXPECT_EQ(formatWindowsPath(*parsed), c.formatted) << c.input;
        EXPECT_EQ(parseWindowsPath(formatWindowsPath(*parsed), nullptr), parsed) << c.input;
    }
    const std::optional<WindowsPath> parsed = parseWindowsPath("D:/Games/..//Setup.EXE", nullptr);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->drive, 'd');
    EXPECT_EQ(parsed->components, std::vector<std::string>{"Setup.EXE"});
}

TEST(WindowsPath, RejectsWhatIsNotALocalAbsolutePath) {
    struct Case {
        std::string input;
        const char* reason;
    };
    const Case cases[] = {
        {"", "empty"},
        {"a\\b", "relative"},
        {"\\a", "no drive letter"},
        {"/a/b", "no drive letter"},
        {"C:a", "drive's current folder"},
        {"\\\\server\\share\\x", "UNC"},
        {"//server/share", "UNC"},
        {"\\\\?\\UNC\\server\\share", "UNC"},
        {"\\\\.\\PhysicalDrive0", "device"},
        {"1:\\a", "not a letter"},
        {"\xD0\x96:\\a", "relative"},
        {"C:\\temp\\*.log", "does not allow"},
        {"C:\\a|b", "does not allow"},
        {"C:\\file.txt:stream", "does not allow"},
        {std::string("C:\\a\0b", 6), "does not allow"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseWindowsPath(c.input, &error)) << c.input;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.input << ": " << error;
    }
    EXPECT_FALSE(parseWindowsPath("a", nullptr));
}

// What `wine PATH` opened on Wine 8, tried path by path (the file each case gives was the one
// that ran, among files planted under every other reading). The reading is applied once; a path
// it leaves unchanged names the same file however often it is applied.
TEST(WindowsPath, AProgramPathIsReadAsWineReadsIt) {
    struct Case {
        std::string input;
        const char* collapsed;
        bool opens;  // Wine opens a file by the collapsed path
    };
    const Case cases[] = {
        {"C:\\dot.exe.", "C:\\dot.exe", true},
        {"C:\\dot.exe..", "C:\\dot.exe", true},
        {"C:\\dot.exe . ", "C:\\dot.exe", true},
        {"C:\\dir.\\x.exe", "C:\\dir\\x.exe", true},
        // One dot off a folder name, once.
        {"C:\\dd..\\y.exe", "C:\\dd.\\y.exe", true},
        {"C:\\ff...\\y.exe", "C:\\ff..\\y.exe", true},
        // A folder's trailing blank stays; a blank before its trailing dot too.
        {"C:\\ee \\y.exe", "C:\\ee \\y.exe", true},
        {"C:\\ee .\\y.exe", "C:\\ee \\y.exe", true},
        {"C:\\ee. .\\y.exe", "C:\\ee. \\y.exe", true},
        {"C:/ff//y.exe", "C:\\ff\\y.exe", true},
        {"C:\\\\\\ff//\\y.exe", "C:\\ff\\y.exe", true},
        {"\\\\?\\C:\\dot.exe.", "C:\\dot.exe", true},
        {"C:\\..\\..\\who.exe", "C:\\who.exe", true},
        {"c:\\ff\\.\\y.exe", "c:\\ff\\y.exe", true},
        {"C:\\ff\\y.exe\\.", "C:\\ff\\y.exe", true},
        {"C:\\ff\\y.exe\\..\\y.exe", "C:\\ff\\y.exe", true},
        {"C:\\a.\\..\\b.exe", "C:\\b.exe", true},
        // Three dots lose one and leave "..", which Wine refuses as a name.
        {"C:\\ff\\...\\who.exe", "C:\\ff\\..\\who.exe", false},
        {"C:\\ff\\y.exe\\", "C:\\ff\\y.exe\\", false},
        {"C:\\a\\...", "C:\\a\\", false},
        {"C:\\", "C:\\", false},
        {"/bin/touch", "/bin/touch", false},
        {"C:\\a*.exe", "C:\\a*.exe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(collapseProgramPath(c.input), c.collapsed);
        const std::optional<WindowsPath> parsed = parseProgramPath(c.input);
        EXPECT_EQ(parsed.has_value(), c.opens);
        if (parsed && c.opens) {
            EXPECT_EQ(
                formatWindowsPath(*parsed),
                std::string(1, static_cast<char>(c.collapsed[0] & ~0x20)) + (c.collapsed + 1));
        }
    }
}

}  // namespace
}  // namespace tidora::platform::winepfx
