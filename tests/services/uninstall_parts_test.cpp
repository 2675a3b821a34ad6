// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixtures/qstring_print.h"
#include "services/icon_reference.h"
#include "services/installer_product.h"
#include "services/program_reg_values.h"
#include "services/services_fixture.h"
#include "services/uninstall_command.h"
#include "services/uninstall_errors.h"

namespace tidora::services {
namespace {

using platform::RegValue;

// Adds nothing to the fixture; the parsers below get the prefix's machine from openMachine.
class UninstallParts : public PrefixAndDatabase {};

TEST_F(UninstallParts, CommandsSplitAsWindowsStartsThem) {
    // The files must exist in the prefix, because the splitter decides where the program ends by
    // looking for files. "remove" has no extension at all.
    b.file("C:\\Program Files\\App\\unins000.exe", "MZ");
    b.file("C:\\Program Files\\Tool Kit\\remove", "MZ");
    b.file("C:\\Program Files\\Odd\\a.exe", "MZ").file("C:\\Program Files\\Odd\\a b\\u.exe", "MZ");
    b.file("C:\\Tool Kit\\dot.exe", "MZ");
    openMachine();
    const struct {
        const char* command;
        const char* program;
        QStringList arguments;
    } cases[] = {
        // Arguments keep their case: /S and /s are different switches to some uninstallers.
        {"C:\\Program Files\\App\\unins000.exe /SILENT",
         "C:\\Program Files\\App\\unins000.exe",
         {"/SILENT"}},
        {"\"C:\\Program Files\\App\\unins000.exe\" /S _?=C:\\Program Files\\App",
         "C:\\Program Files\\App\\unins000.exe",
         {"/S", "_?=C:\\Program", "Files\\App"}},
        {"C:\\Program Files\\Tool Kit\\remove --all",
         "C:\\Program Files\\Tool Kit\\remove",
         {"--all"}},
        // As Wine's CreateProcess ends it: at the first blank before which a file lies, found as
        // Wine finds it (".exe" added, a trailing dot dropped).
        {"C:\\Program Files\\Odd\\a b\\u.exe /x", "C:\\Program Files\\Odd\\a", {"b\\u.exe", "/x"}},
        {"C:\\Tool Kit\\dot.exe. /x", "C:\\Tool Kit\\dot.exe.", {"/x"}},
        // Missing: up to the first ".exe" that ends a word.
        {"C:\\Program Files\\Gone\\setup.exe.bak\\un.exe /x",
         "C:\\Program Files\\Gone\\setup.exe.bak\\un.exe",
         {"/x"}},
        {"MsiExec.exe /X{1A2B-3C4D}", "MsiExec.exe", {"/X{1A2B-3C4D}"}},
        {"rundll32 a.dll,Entry x", "rundll32", {"a.dll,Entry", "x"}},
        {"\"C:\\a b\\u.exe\" \"two words\" a\\\\\\\"b \"c\"\"d\" e\\\\\"f g\"",
         "C:\\a b\\u.exe",
         {"two words", "a\\\"b", "c\"d", "e\\f g"}},
        {"\"C:\\unclosed\\u.exe /x", "C:\\unclosed\\u.exe /x", {}},
        // Short texts: nothing to overrun.
        {"ab", "ab", {}},
        {"\"", "", {}},
        {"", "", {}},
        {"   ", "", {}},
    };
    // After a quoted program, the arguments follow backslash-quote rules. In a\\\"b, three
    // backslashes before a quote give one backslash and a literal quote, so a\"b. Inside quotes,
    // "" gives one quote, so c"d. In e\\"f g", two backslashes give one and the quote opens, so
    // e\f g.
    for (const auto& c : cases) {
        const UninstallCommand split =
            SplitUninstallCommand(*machine, QString::fromUtf8(c.command));
        // An unclosed quote takes the rest of the text as the program with no arguments. Blank or
        // empty text gives an empty program.
        EXPECT_EQ(split.program, QString::fromUtf8(c.program)) << c.command;
        EXPECT_EQ(split.arguments, c.arguments) << c.command;
    }
}

TEST_F(UninstallParts, IconReferencesGiveFileAndIndex) {
    openMachine();
    // A trailing comma and an integer, spaced or negative, become the index; a non-numeric tail
    // stays part of the file with index 0. Commas inside the path survive, and %SystemRoot% is
    // expanded through the machine.
    const struct {
        const char* text;
        const char* file;
        int index;
    } cases[] = {
        {"C:\\App\\app.exe,2", "C:\\App\\app.exe", 2},
        // The quotes enclose the file only; they are no part of its name.
        {"\"C:\\App\\app.exe\",0", "C:\\App\\app.exe", 0},
        {"\"C:\\App\\app.exe\", 3", "C:\\App\\app.exe", 3},
        {"\"C:\\App\\app.ico\"", "C:\\App\\app.ico", 0},
        {"C:\\A, B\\x.exe,-101", "C:\\A, B\\x.exe", -101},
        {"C:\\A, B\\x.exe", "C:\\A, B\\x.exe", 0},
        {"C:\\App\\app.exe,icon", "C:\\App\\app.exe,icon", 0},
        {"%SystemRoot%\\x.dll,1", "C:\\windows\\x.dll", 1},
        {"\"", "", 0},
    };
    for (const auto& c : cases) {
        const IconReference ref = ParseIconReference(*machine, QString::fromUtf8(c.text));
        EXPECT_EQ(ref.file, QString::fromUtf8(c.file)) << c.text;
        EXPECT_EQ(ref.index, c.index) << c.text;
    }
}

// Only a product code becomes an argument of msiexec.
TEST(InstallerProduct, ProductCodesAreExactlyGuidsInBraces) {
    // The packed form reverses the characters of the first three groups and swaps each byte pair
    // in the last two, in upper case. For example, 6F1C2B9E becomes E9B2C1F6 and 9E8F becomes
    // E9F8. Every variation in the table is rejected: missing braces, trailing or leading text,
    // missing or misplaced hyphens, a non-hex letter and a non-ASCII digit.
    const struct {
        QString text;
        QString packed;  // empty: no product code
    } cases[] = {
        {"{6F1C2B9E-3D4A-4C5B-9E8F-0A1B2C3D4E5F}", "E9B2C1F6A4D3B5C4E9F8A0B1C2D3E4F5"},
        {"{6f1c2b9e-3d4a-4c5b-9e8f-0a1b2c3d4e5f}", "E9B2C1F6A4D3B5C4E9F8A0B1C2D3E4F5"},
        {"6F1C2B9E-3D4A-4C5B-9E8F-0A1B2C3D4E5F", {}},
        {"{6F1C2B9E-3D4A-4C5B-9E8F-0A1B2C3D4E5F} /qb", {}},
        {"{6F1C2B9E-3D4A-4C5B-9E8F-0A1B2C3D4E5F}\n", {}},
        {" {6F1C2B9E-3D4A-4C5B-9E8F-0A1B2C3D4E5F}", {}},
        {"{6F1C2B9E3D4A4C5B9E8F0A1B2C3D4E5F}", {}},
        {"{6F1C2B9E-3D4A-4C5B-9E8F0-A1B2C3D4E5F}", {}},
        {"{6F1C2B9E-3D4A-4C5B-9E8F-0A1B2C3D4E5G}", {}},
        {QString::fromUtf8("{6F1C2B9E-3D4A-4C5B-9E8F-0A1B2C3D4E5\u0665}"), {}},
        {"{1234-5678}", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsProductCode(c.text), !c.packed.isEmpty());
        EXPECT_EQ(PackedProductCode(c.text), c.packed);
        // The command embeds the text as given, lower case included; passing true appends /qn, and
        // a non-code gives an empty QString.
        EXPECT_EQ(ProductRemovalCommand(c.text, false),
                  c.packed.isEmpty() ? QString() : "msiexec /x " + c.text);
        EXPECT_EQ(ProductRemovalCommand(c.text, true),
                  c.packed.isEmpty() ? QString() : "msiexec /x " + c.text + " /qn");
    }
}

// The installer registers a product for the machine among the classes and for one user in the
// user's own product key.
TEST_F(UninstallParts, AProductIsRegisteredWhileAProductKeyNamesItsPackedCode) {
    const struct {
        const char* code;
        std::string key;  // empty: none
    } cases[] = {
        {"{6F1C2B9E-3D4A-4C5B-9E8F-0A1B2C3D4E5F}",
         "HKLM\\Software\\Classes\\Installer\\Products\\E9B2C1F6A4D3B5C4E9F8A0B1C2D3E4F5"},
        {"{7A2D3C0F-4E5B-4D6C-8F90-1B2C3D4E5F60}",
         "HKCU\\Software\\Microsoft\\Installer\\Products\\F0C3D2A7B5E4C6D4F809B1C2D3E4F506"},
        {"{8b3e4d1a-5f6c-4e7d-9a01-2c3d4e5f6071}",
         "HKCU\\Software\\Classes\\Installer\\Products\\A1D4E3B8C6F5D7E4A910C2D3E4F50617"},
        // Registered elsewhere only: its uninstall key, or the installer's data of it.
        {"{9C4F5E2B-6A7D-4F8E-AB12-3D4E5F607182}",
         "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
         "{9C4F5E2B-6A7D-4F8E-AB12-3D4E5F607182}"},
        {"{0D5A6F3C-7B8E-4A9F-BC23-4E5F60718293}", {}},
    };
    // All ProductName values are written through the builder before openMachine opens the prefix.
    for (const auto& c : cases) {
        if (!c.key.empty()) {
            b.value(c.key, RegValue::fromString("ProductName", c.code));
        }
    }
    openMachine();
    for (const auto& c : cases) {
        // Only keys under an Installer\Products path count. A code found in an Uninstall key, or
        // nowhere, is expected to be unregistered. The lower-case code matches its upper-case
        // packed key.
        const bool viaProductKey = c.key.find("Installer\\Products") != std::string::npos;
        EXPECT_EQ(IsProductRegistered(*machine, c.code), viaProductKey) << c.code;
    }
    EXPECT_FALSE(IsProductRegistered(*machine, ""));
}

// Name lookup ignores case ("name", "NAME"). Text reads return strings unexpanded and the first of
// a multi-string; binary data gives the default. Integer reads show DWORD 0xFFFFFFFE as -2, reject
// a QWORD above the int32 range, and trim " 42 " to 42. Two bytes 01 02 give 0x0201, while empty
// binary gives 0 and five bytes give the default.
TEST(ProgramRegValues, TextAndIntegerReadsByType) {
    const KeyValues values{
        RegValue::fromString("Name", "App"),
        RegValue::fromString("Expand", "%ProgramFiles%\\x", platform::RegType::ExpandSz),
        RegValue::fromMultiString("Multi", {"one", "two"}),
        RegValue::fromDword("Size", 0xFFFFFFFE),
        RegValue::fromQword("Big", 5000000000ULL),
        RegValue::fromString("Digits", " 42 "),
        RegValue::fromString("Words", "forty"),
        RegValue::fromBinary("Short", {0x01, 0x02}),
        RegValue::fromBinary("Empty", {}),
        RegValue::fromBinary("Long", {1, 2, 3, 4, 5}),
    };
    const struct {
        const char* name;
        QString text;
        int32_t number;
    } cases[] = {
        {"name", "App", -7},     {"Expand", "%ProgramFiles%\\x", -7}, {"Multi", "one", -7},
        {"Size", "-2", -2},      {"Big", "5000000000", -7},           {"Digits", " 42 ", 42},
        {"Words", "forty", -7},  {"Short", "default", 0x0201},        {"Empty", "default", 0},
        {"Long", "default", -7}, {"Missing", "default", -7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadProgRegText(values, QString::fromUtf8(c.name), "default"), c.text) << c.name;
        EXPECT_EQ(ReadProgRegInteger(values, QString::fromUtf8(c.name), -7), c.number) << c.name;
    }
    EXPECT_TRUE(HasProgRegValue(values, "NAME"));
    EXPECT_FALSE(HasProgRegValue(values, "Missing"));
}

TEST(UninstallErrors, ListedInOrderAboveTheExistingLines) {
    const std::vector<TUninstallErrorRec> errors{
        {"Acme", {}, "C:\\acme\\u.exe", "Не удается найти указанный файл.", 2, 7},
        {"Beta", {}, "b.exe", "Ошибка команды запуска деинсталлятора", 0, 9},
    };
    // Each line is the number field, a colon, the name, " - " and the message, joined by newlines
    // with no trailing one.
    EXPECT_EQ(GetUErrorsText(errors),
              "7:Acme - Не удается найти указанный файл.\n"
              "9:Beta - Ошибка команды запуска деинсталлятора");
    QStringList lines{"Other=failed"};
    // Error lines go before the existing lines, with the name quoted and the command in
    // parentheses.
    InsertUErrorsToStrings(errors, &lines);
    EXPECT_EQ(
        lines,
        (QStringList{"7: \"Acme\" - Не удается найти указанный файл. команда: (C:\\acme\\u.exe)",
                     "9: \"Beta\" - Ошибка команды запуска деинсталлятора команда: (b.exe)",
                     "Other=failed"}));
    // A null list is accepted and nothing is written.
    InsertUErrorsToStrings(errors, nullptr);
}

}  // namespace
}  // namespace tidora::services
