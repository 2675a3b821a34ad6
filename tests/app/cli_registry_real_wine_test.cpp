// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// What tidora-cli writes into the registry, checked by what real Wine loads and saves again: the
// records of autorun entries switched off, a restore into the roots Wine treats apart, and a
// fresh prefix, which holds no registry junk. Needs Wine; skips without it. The cases share one
// prefix: ctest runs the suite as one test, since wineboot --init takes seconds.
#include <QJsonArray>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/real_wine_prefix.h"
#include "fixtures/temp_dir.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::app {
namespace {

using platform::RegRoot;

const std::string kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class CliRegistryOnRealWine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (testing::RealWinePrefix::wineInstalled()) {
            wine_ = std::make_unique<testing::RealWinePrefix>();
            booted_ = wine_->init();
            // Before any case changes the prefix.
            fresh_ = cli("analyze --regime 4 --json --rows");
        }
    }
    static void TearDownTestSuite() { wine_.reset(); }

    void SetUp() override {
        if (!wine_) {
            GTEST_SKIP() << "Wine is not installed (apt-get install wine wine64); skipped";
        }
        ASSERT_TRUE(booted_) << "wineboot --init failed";
    }

    static CliRun cli(const std::string& arguments) {
        return runCli(arguments + " --prefix '" + wine_->dir() + "'", true, wine_->environment());
    }
    // Wine loads the hives, changes one key so that its server saves system.reg and user.reg
    // again, and ends.
    static void winesSave() {
        ASSERT_EQ(wine_->run("wine reg add 'HKLM\\Software\\TidoraSaved' /f"), 0);
        ASSERT_EQ(wine_->run("wine reg add 'HKCU\\Software\\TidoraSaved' /f"), 0);
        ASSERT_EQ(wine_->run("wineserver -w"), 0);
    }
    static std::unique_ptr<platform::winepfx::WinePrefixMachine> machine() {
        std::string error;
        auto opened = platform::winepfx::WinePrefixMachine::open(wine_->dir(), &error);
        EXPECT_TRUE(opened) << error;
        return opened;
    }

    static inline std::unique_ptr<testing::RealWinePrefix> wine_;
    static inline bool booted_ = false;
    static inline CliRun fresh_{-1, {}};
};

// Entries Wine's own setup writes are no findings: a fresh prefix has no registry junk at all.
TEST_F(CliRegistryOnRealWine, AFreshPrefixHasNoRegistryFinding) {
    ASSERT_EQ(fresh_.exitCode, 0) << fresh_.out;
    std::vector<std::string> found;
    std::vector<int> analysed;
    for (const QJsonValue& item : parseJson(fresh_).value("items").toArray()) {
        if (item.toObject().value("class").toString() != "registry") {
            continue;
        }
        analysed.push_back(item.toObject().value("id").toInt());
        for (const QJsonValue& row : item.toObject().value("rows").toArray()) {
            found.push_back(
                QJsonDocument(row.toObject()).toJson(QJsonDocument::Compact).toStdString());
        }
    }
    // The fonts, where Wine registers a file it does not ship, among them.
    EXPECT_NE(std::find(analysed.begin(), analysed.end(), 105), analysed.end()) << fresh_.out;
    EXPECT_EQ(found, std::vector<std::string>{});
}

// Wine loads a key name of at most 256 UTF-16 units and keeps a leading space: each entry's
// record survives Wine's loading and saving, and the entry comes back by its exact name.
TEST_F(CliRegistryOnRealWine, AutorunEntriesComeBackByTheirExactNamesAfterWineSavedTheRecords) {
    const std::string names[] = {" lead", std::string(300, 'L'), "A\\B"};
    for (const std::string& name : names) {
        ASSERT_EQ(wine_->run("wine reg add '" + kRunKey + "' /v '" + name +
                             "' /d 'C:\\windows\\system32\\notepad.exe' /f"),
                  0)
            << name;
    }
    ASSERT_EQ(wine_->run("wineserver -w"), 0);
    for (const std::string& name : names) {
        const CliRun off = cli("autorun off '" + name + "'");
        EXPECT_EQ(off.exitCode, 0) << off.out;
    }
    winesSave();

    std::vector<std::string> listed;
    for (const QJsonValue& e : parseJson(cli("autorun --json")).value("entries").toArray()) {
        if (!e.toObject().value("active").toBool()) {
            listed.push_back(e.toObject().value("name").toString().toStdString());
        }
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{" lead", "A\\B", std::string(300, 'L')}));

    for (const std::string& name : names) {
        const CliRun on = cli("autorun on '" + name + "'");
        EXPECT_EQ(on.exitCode, 0) << on.out;
    }
    // Wine finds each run value by its name.
    for (const std::string& name : names) {
        EXPECT_EQ(wine_->run("wine reg query '" + kRunKey + "' /v '" + name + "'"), 0) << name;
    }
    ASSERT_EQ(wine_->run("wineserver -w"), 0);
}

// A bare root's section puts its values on the root itself, where Wine's regedit puts them too:
// Wine loads them ("[]" in system.reg) and keeps them. HKCC's key, missing, is created as Wine
// creates it. HKU itself has no hive to hold values and is refused by name.
TEST_F(CliRegistryOnRealWine, RestoreWritesTheRootsAsWineLoadsThem) {
    ASSERT_EQ(wine_->run("wine reg delete 'HKLM\\System\\CurrentControlSet\\Hardware "
                         "Profiles\\Current' /f"),
              0);
    ASSERT_EQ(wine_->run("wineserver -w"), 0);
    const std::string file = wine_->dir() + "/drive_c/roots.reg";
    testing::writeFile(
        file,
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE]\r\n\"TidoraBare\"=\"root value\"\r\n\r\n"
        "[HKEY_CURRENT_CONFIG\\Software\\TidoraConfig]\r\n\"Where\"=\"profile\"\r\n\r\n"
        "[HKEY_USERS]\r\n\"TidoraUsers\"=\"x\"\r\n");
    const CliRun restored = cli("restore '" + file + "'");
    EXPECT_EQ(restored.exitCode, 4) << restored.out;
    for (const char* line :
         {"  restored  HKLM: \"TidoraBare\"\n", "  restored  HKCC\\Software\\TidoraConfig\n",
          "  restored  HKCC\\Software\\TidoraConfig: \"Where\"\n",
          "  failed    HKU: \"TidoraUsers\" (HKEY_USERS holds no values of its own, only the "
          "users' hives (.DEFAULT and S-1-5-21-"}) {
        EXPECT_NE(restored.out.find(line), std::string::npos) << line << "\n" << restored.out;
    }

    EXPECT_EQ(wine_->run("wine reg query 'HKLM' /v TidoraBare"), 0);
    EXPECT_EQ(wine_->run("wine reg query 'HKCC\\Software\\TidoraConfig' /v Where"), 0);
    winesSave();
    const auto m = machine();
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->value(RegRoot::LocalMachine, "", "TidoraBare"));
    EXPECT_EQ(m->value(RegRoot::LocalMachine, "", "TidoraBare")->text(), "root value");
    ASSERT_TRUE(m->value(RegRoot::CurrentConfig, "Software\\TidoraConfig", "Where"));
    EXPECT_EQ(m->value(RegRoot::CurrentConfig, "Software\\TidoraConfig", "Where")->text(),
              "profile");
}

}  // namespace
}  // namespace tidora::app
