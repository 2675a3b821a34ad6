// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// tidora-cli's programs and uninstall against a Windows Installer package that the test builds
// with wixl and installs with Wine's msiexec, as a user would. Needs Wine and wixl (CI installs
// both); skips where either is absent. The cases share one prefix: ctest runs the suite as one
// test (tests/CMakeLists.txt), since wineboot --init takes seconds.
#include <QJsonArray>
#include <QStandardPaths>
#include <QString>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/real_wine_prefix.h"
#include "fixtures/temp_dir.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::app {
namespace {

using platform::RegRoot;
using platform::RegValue;

const std::string kCode = "{6F1C2B9E-3D4A-4C5B-9E8F-0A1B2C3D4E5F}";
const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// Where the installer lists the product for the machine, under its packed code.
const std::string kProductKey =
    "HKLM\\Software\\Classes\\Installer\\Products\\E9B2C1F6A4D3B5C4E9F8A0B1C2D3E4F5";
const std::string kInstalledFile = "Program Files/Tidora MSI App/readme.txt";

// A package with one file, a name, a version and a manufacturer, installed for the machine. wixl
// takes the file from beside the source.
std::string packageSource() {
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="%1" Name="Tidora MSI App" Version="2.3.4" Manufacturer="Tidora Packagers"
           Language="1033" UpgradeCode="{1A2B3C4D-5E6F-4A0B-8C9D-0E1F2A3B4C5D}">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="app.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="Tidora MSI App">
          <Component Id="ReadMe" Guid="{2B3C4D5E-6F70-4A1B-9C2D-3E4F5A6B7C8D}" Win64="yes">
            <File Id="ReadMe" Name="readme.txt" Source="readme.txt" KeyPath="yes"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Main" Level="1">
      <ComponentRef Id="ReadMe"/>
    </Feature>
  </Product>
</Wix>
)")
        .arg(QString::fromStdString(kCode))
        .toStdString();
}

class CliInstallerOnRealWine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!wixlInstalled() || !testing::RealWinePrefix::wineInstalled()) {
            return;
        }
        wine_ = std::make_unique<testing::RealWinePrefix>();
        booted_ = wine_->init();
        // Where a user would have downloaded the package.
        const std::string setup = unixPath("setup");
        std::filesystem::create_directories(setup);
        testing::writeFile(setup + "/readme.txt", "Tidora MSI App\n");
        testing::writeFile(setup + "/app.wxs", packageSource());
        built_ = wine_->run("wixl -a x64 -o '" + setup + "/app.msi' '" + setup + "/app.wxs'") == 0;
    }
    static void TearDownTestSuite() { wine_.reset(); }

    void SetUp() override {
        if (!wixlInstalled()) {
            GTEST_SKIP() << "wixl is not installed (apt-get install wixl); skipped";
        }
        if (!wine_) {
            GTEST_SKIP() << "Wine is not installed (apt-get install wine wine64); skipped";
        }
        ASSERT_TRUE(booted_) << "wineboot --init failed";
        ASSERT_TRUE(built_) << "wixl could not build the package";
    }
    void TearDown() override {
        if (wine_) {
            wine_->run("wineserver -w");
        }
    }

    static bool wixlInstalled() { return !QStandardPaths::findExecutable("wixl").isEmpty(); }
    // A path below drive_c.
    static std::string unixPath(const std::string& relative) {
        return wine_->dir() + "/drive_c/" + relative;
    }
    static CliRun cli(const std::string& arguments) {
        return runCli(arguments + " --prefix '" + wine_->dir() + "'", true, wine_->environment());
    }
    // Whether Wine's own reg finds the key.
    static bool regQueryFinds(const std::string& key) {
        return wine_->run("wine reg query '" + key + "'") == 0;
    }
    static QJsonObject programWithKey(const std::string& key) {
        for (const QJsonValue& p : parseJson(cli("programs --json")).value("programs").toArray()) {
            if (p.toObject().value("key").toString().toStdString() == key) {
                return p.toObject();
            }
        }
        return {};
    }

    static inline std::unique_ptr<testing::RealWinePrefix> wine_;
    static inline bool booted_ = false;
    static inline bool built_ = false;
};

// The product's own UninstallString, MsiExec.exe /I{code}, opens the package's maintenance mode,
// which under Wine ended with exit code 0 and left everything installed.
TEST_F(CliInstallerOnRealWine, AnInstalledProductIsListedAndRemovedByMsiexec) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "with the package's own interface");
        ASSERT_EQ(wine_->run("wine msiexec /i 'C:\\setup\\app.msi' /qn"), 0);
        ASSERT_EQ(wine_->run("wineserver -w"), 0);
        ASSERT_TRUE(regQueryFinds("HKLM\\" + kUninstall + kCode));
        ASSERT_TRUE(regQueryFinds(kProductKey));

        const QJsonObject app = programWithKey(kCode);
        ASSERT_FALSE(app.isEmpty()) << cli("programs").out;
        EXPECT_EQ(app.value("name").toString(), "Tidora MSI App");
        EXPECT_EQ(app.value("version").toString(), "2.3.4");
        EXPECT_EQ(app.value("publisher").toString(), "Tidora Packagers");
        EXPECT_EQ(app.value("command").toString().toStdString(), "MsiExec.exe /I" + kCode);
        ASSERT_TRUE(std::filesystem::exists(unixPath(kInstalledFile)));

        const CliRun removed = cli("uninstall '" + kCode + "'" + (quiet ? " --quiet" : ""));
        EXPECT_EQ(removed.exitCode, 0) << removed.out;
        EXPECT_EQ(removed.out, "Tidora MSI App: removed\n");
        EXPECT_FALSE(regQueryFinds("HKLM\\" + kUninstall + kCode));
        EXPECT_FALSE(regQueryFinds(kProductKey));
        EXPECT_FALSE(std::filesystem::exists(unixPath(kInstalledFile)));
        EXPECT_TRUE(programWithKey(kCode).isEmpty());
    }
}

// An entry that names a product the installer does not know (its data lost, say): msiexec refuses
// it (1605, of which Wine's exit status keeps the low byte) and the program stays listed.
TEST_F(CliInstallerOnRealWine, AProductTheInstallerDoesNotKnowStaysListed) {
    const std::string code = "{0D5A6F3C-7B8E-4A9F-BC23-4E5F60718293}";
    const std::string key = kUninstall + code;
    {
        std::string error;
        const auto machine = platform::winepfx::WinePrefixMachine::open(wine_->dir(), &error);
        ASSERT_TRUE(machine) << error;
        for (const RegValue& value :
             {RegValue::fromString("DisplayName", "Tidora Orphan"),
              RegValue::fromString("UninstallString", "MsiExec.exe /I" + code,
                                   platform::RegType::ExpandSz),
              RegValue::fromDword("WindowsInstaller", 1)}) {
            const platform::OpResult written = machine->setValue(RegRoot::LocalMachine, key, value);
            ASSERT_TRUE(written) << written.error();
        }
    }
    const CliRun kept = cli("uninstall '" + code + "' --quiet");
    EXPECT_EQ(kept.exitCode, 4) << kept.out;
    EXPECT_EQ(kept.out,
              "Tidora Orphan: the uninstaller ended (exit code 69) but the program is still "
              "installed\n");
    EXPECT_FALSE(programWithKey(code).isEmpty());
}

}  // namespace
}  // namespace tidora::app
