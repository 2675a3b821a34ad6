// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/icon_bytes.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"

namespace tidora::app {
namespace {

using platform::RegValue;

// The key whose subkeys each stand for one installed program; the subkey name "App" is what the
// programs list reports as "key" and what "uninstall App" names.
const std::string kUninstall = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The per-user Run key; its value "Tray" is the one autorun entry the autorun test switches off
// and on.
const std::string kRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// One program with a real icon in app.exe and an uninstaller, uninst.exe, that is never written,
// so starting it must fail; plus one autorun value.
struct ServicesPrefix {
    ServicesPrefix() : b(tmp / "prefix") {
        b.fresh()
            .file("C:\\Program Files\\App\\app.exe",
                  testing::peWithIcons({{testing::bitmapPicture(32, 32)}}))
            .value(kUninstall + "\\App", RegValue::fromString("DisplayName", "The App"))
            .value(kUninstall + "\\App", RegValue::fromString("DisplayVersion", "3.1"))
            .value(kUninstall + "\\App",
                   RegValue::fromString("DisplayIcon", "\"C:\\Program Files\\App\\app.exe\",0"))
            .value(kUninstall + "\\App",
                   RegValue::fromString("UninstallString", "C:\\Program Files\\App\\uninst.exe /S"))
            .value(kRun, RegValue::fromString("Tray", "C:\\Program Files\\App\\app.exe /tray"));
        // The builder's file and value calls reach the prefix only here.
        b.write();
    }
    // Every call uses the same prefix and data folder, so a change made by one command, such as
    // "autorun off", is what the next command sees.
    CliRun run(const std::string& arguments) const {
        return runCliOnPrefix(b.prefixDir(), tmp / "data", arguments);
    }
    // Declared before b on purpose: b's initialiser builds its path from tmp, so tmp must be
    // constructed first.
    testing::TempDir tmp;
    testing::PrefixBuilder b;
};

TEST(CliServices, ProgramsAndAMissingUninstaller) {
    const ServicesPrefix p;
    const CliRun list = p.run("programs --json");
    ASSERT_EQ(list.exitCode, 0) << list.out;
    const QJsonArray programs = parseJson(list).value("programs").toArray();
    ASSERT_EQ(programs.size(), 1);
    const QJsonObject app = programs[0].toObject();
    EXPECT_EQ(app.value("key").toString(), "App");
    EXPECT_EQ(app.value("name").toString(), "The App");
    EXPECT_EQ(app.value("version").toString(), "3.1");
    // The icon comes from the program's own app.exe named in DisplayIcon, so ownIcon is true and
    // an icon text is given.
    EXPECT_TRUE(app.value("ownIcon").toBool());
    EXPECT_FALSE(app.value("icon").toString().isEmpty());

    // uninst.exe does not exist, so the start fails with error 2 and the command ends with code 4;
    // the report carries the system's own Russian message text.
    const CliRun missing = p.run("uninstall App");
    EXPECT_EQ(missing.exitCode, 4) << missing.out;
    EXPECT_NE(missing.out.find("The App: not started (error 2): Не удается найти указанный файл."),
              std::string::npos)
        << missing.out;
    // An unknown program key gives code 1; a missing key argument gives code 2.
    const CliRun unknown = p.run("uninstall Nothing");
    EXPECT_EQ(unknown.exitCode, 1) << unknown.out;
    EXPECT_EQ(p.run("uninstall").exitCode, 2);
}

TEST(CliServices, AutorunOffAndOnMoveTheValue) {
    const ServicesPrefix p;
    // Switching off moves the value out of the Run key; the list then shows it inactive and names
    // "startupreg" as what switched it.
    EXPECT_EQ(p.run("autorun off Tray").exitCode, 0);
    const QJsonArray off = parseJson(p.run("autorun --json")).value("entries").toArray();
    ASSERT_EQ(off.size(), 1);
    EXPECT_FALSE(off[0].toObject().value("active").toBool());
    EXPECT_EQ(off[0].toObject().value("switchedBy").toString(), "startupreg");
    // A second "off" changes nothing and only reports it.
    EXPECT_EQ(p.run("autorun off Tray").out, "Tray: already off\n");
    EXPECT_EQ(p.run("autorun on Tray").exitCode, 0);
    EXPECT_TRUE(parseJson(p.run("autorun --json"))
                    .value("entries")
                    .toArray()[0]
                    .toObject()
                    .value("active")
                    .toBool());
    // An unknown entry gives code 1; an unknown verb gives code 2.
    EXPECT_EQ(p.run("autorun off Nothing").exitCode, 1);
    EXPECT_EQ(p.run("autorun sideways Tray").exitCode, 2);
}

TEST(CliServices, SysinfoDescribesThePrefixAndStoresIt) {
    const ServicesPrefix p;
    const CliRun info = p.run("sysinfo --json");
    ASSERT_EQ(info.exitCode, 0) << info.out;
    const QJsonObject doc = parseJson(info);
    EXPECT_EQ(doc.value("system").toString(), "Microsoft Windows 7");
    EXPECT_EQ(doc.value("servicePack").toString(), "Service Pack 1");
    EXPECT_TRUE(doc.value("description")
                    .toString()
                    .startsWith("Microsoft Windows 7, 6.1.7601, 64-bit, Service Pack 1"));
    // The description must also be kept in the prefix: any .ini file under it holding a "DESC="
    // line counts.
    bool stored = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(p.b.prefixDir())) {
        if (entry.path().extension() == ".ini" &&
            testing::readFile(entry.path()).find("DESC=") != std::string::npos) {
            stored = true;
        }
    }
    EXPECT_TRUE(stored);
}

}  // namespace
}  // namespace tidora::app
