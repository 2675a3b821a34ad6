// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpers/registry_access.h"

#include <gtest/gtest.h>

#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::helpers {
namespace {

using platform::RegValue;

// Each test gets a prefix for user "anna" with Acme values of several types, a value two keys
// deep, and class entries in both the machine and user roots.
class HelpersRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        testing::PrefixBuilder b(tmp_ / "prefix");
        b.user("anna").fresh();
        const std::string app = "HKLM\\Software\\Acme";
        b.value(app, RegValue::fromString("Blank", "   "));
        b.value(app, RegValue::fromString("Path", " %USERPROFILE%\\acme "));
        b.value(app, RegValue::fromString("Expand", "%TEMP%", platform::RegType::ExpandSz));
        b.value(app, RegValue::fromDword("Count", 42));
        b.value(app, RegValue::fromBinary("Blob", {1, 2}));
        // Hidden sits two levels below Acme, so it is found only when subkeys are searched.
        b.value(app + "\\Deep\\Deeper", RegValue::fromString("Hidden", "found"));
        b.value("HKLM\\Software\\Classes\\.txt", RegValue::fromString("", "txtfile"));
        b.value("HKCU\\Software\\Classes\\.log", RegValue::fromString("", "logfile"));
        // txtfile is a class key rather than an extension, so GetRegisteredExtensions must leave
        // it out.
        b.key("HKLM\\Software\\Classes\\txtfile");
        machine_ = b.openMachine();
    }
    testing::TempDir tmp_;
    std::unique_ptr<platform::winepfx::WinePrefixMachine> machine_;
};

TEST_F(HelpersRegistry, ReadsTexts) {
    struct Case {
        const char* path;
        const char* name;
        bool searchSubkeys;
        const char* text;
    };
    // ReadRegText gives "-" for a value that is present but blank and "" for one that is missing.
    // An ExpandSz value reads as "" here, and an absent key gives "" even with subkeys searched.
    const Case cases[] = {
        {"HKLM\\Software\\Acme", "Blank", false, "-"},  // present but blank
        {"HKLM\\Software\\Acme", "Missing", false, ""},
        {"HKLM\\Software\\Acme", "Path", false, "C:\\users\\anna\\acme"},
        {"HKLM\\Software\\Acme", "Expand", false, ""},  // only plain strings count
        {"HKLM\\Software\\Acme", "Hidden", false, ""},
        {"HKLM\\Software\\Acme", "Hidden", true, "found"},
        {"HKLM\\Software\\NoSuch", "Path", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadRegText(*machine_, c.path, c.name, c.searchSubkeys).toStdString(), c.text)
            << c.path << " " << c.name;
    }
    auto reg = CreateRegistry(*machine_, 2);
    reg->SetRootKey(platform::RegRoot::LocalMachine);
    ASSERT_TRUE(reg->OpenKeyReadOnly("Software\\Acme"));
    // ReadRegValueText renders a DWORD in decimal and an ExpandSz value as stored, unexpanded. A
    // binary or missing value falls back to the given default "d".
    EXPECT_EQ(ReadRegValueText(*reg, "Count", "d"), "42");
    EXPECT_EQ(ReadRegValueText(*reg, "Expand", "d"), "%TEMP%");
    EXPECT_EQ(ReadRegValueText(*reg, "Blob", "d"), "d");
    EXPECT_EQ(ReadRegValueText(*reg, "Missing", "d"), "d");
    EXPECT_FALSE(reg->DeleteValue("Count"));  // a read accessor changes nothing
    EXPECT_TRUE(RegKeyExists(*machine_, "HKLM\\Software\\Acme\\Deep", true));
    EXPECT_FALSE(RegKeyExists(*machine_, "HKLM\\Software\\Nope", true));
}

TEST_F(HelpersRegistry, DeletesAndListsExtensions) {
    // With no registry object passed, root index 2 (HKLM in the index table) applies. The first
    // delete succeeds and the second returns false because the value is already gone.
    EXPECT_TRUE(DeleteRegValue(*machine_, nullptr, 2, "Software\\Acme", "Count"));
    EXPECT_FALSE(DeleteRegValue(*machine_, nullptr, 2, "Software\\Acme", "Count"));
    auto reg = CreateRegistry(*machine_, 0);
    // Deleting Deep also removes its subkey Deeper, while the parent Acme stays.
    EXPECT_TRUE(DeleteRegKey(*machine_, reg.get(), 2, "Software\\Acme\\Deep"));
    EXPECT_FALSE(RegKeyExists(*machine_, "HKLM\\Software\\Acme\\Deep", true));
    EXPECT_TRUE(RegKeyExists(*machine_, "HKLM\\Software\\Acme", true));

    // The list starts as "stale" to show that GetRegisteredExtensions replaces its contents rather
    // than appending. Extensions come from both the machine and the user class keys.
    QStringList extensions{"stale"};
    EXPECT_TRUE(GetRegisteredExtensions(*machine_, extensions));
    EXPECT_TRUE(extensions.contains(".txt"));
    EXPECT_TRUE(extensions.contains(".log"));
    EXPECT_FALSE(extensions.contains("txtfile"));
    EXPECT_FALSE(extensions.contains("stale"));
}

}  // namespace
}  // namespace tidora::helpers
