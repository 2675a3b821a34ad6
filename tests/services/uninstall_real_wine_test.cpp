// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// Uninstallers run under real Wine while another program of the prefix keeps its wineserver up,
// so that the hives on disk say nothing of what they removed until the server stores them. Needs
// Wine and mingw-w64; skips where either is absent. The cases share one prefix: ctest runs the
// suite as one test, since wineboot --init takes seconds.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/qstring_print.h"
#include "fixtures/test_programs_on_real_wine.h"
#include "platform/winepfx/wine_prefix_machine.h"
#include "services/services_fixture.h"
#include "services/uninstall_class.h"
#include "services/uninstall_sequence.h"

namespace tidora::services {
namespace {

using platform::RegRoot;
using platform::RegValue;

const std::string kUninstallBelow = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kUninstall32Below =
    "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

class UninstallOnRealWine : public testing::TestProgramsOnRealWine {
protected:
    void SetUp() override {
        testing::TestProgramsOnRealWine::SetUp();
        testing::ensureCoreApplication();
    }
    static std::unique_ptr<platform::winepfx::WinePrefixMachine> openPrefix() {
        std::string error;
        auto machine = platform::winepfx::WinePrefixMachine::open(wine_->dir(), &error);
        EXPECT_TRUE(machine) << error;
        return machine;
    }
    // A Windows program of the prefix that runs until the server is killed.
    static void keepServerUp() {
        wine_->startInBackground("wine 'C:\\setup\\test_uninst.exe' /hang");
        ASSERT_TRUE(runUntil([] { return std::filesystem::exists(unixPath("markers/hanging")); }));
    }
};

// Each removal is told at once by asking Wine, also for a key of the 32-bit view, of the user, or
// with a name outside ASCII that a host without a UTF-8 locale would garble on its way to Wine.
TEST_F(UninstallOnRealWine, RemovalsAreToldWhileAnotherProgramKeepsTheServerUp) {
    ASSERT_EQ(wine_->run("wine 'C:\\setup\\test_setup.exe'"), 0);
    ASSERT_EQ(wine_->run("wineserver -w"), 0);
    const std::string reg = "C:\\windows\\system32\\reg.exe delete ";
    const std::string keep = "\"C:\\setup\\test_uninst.exe\" /keep";
    const struct {
        const char* name;
        RegRoot root;
        std::string key;        // empty: the one the installer wrote
        std::string uninstall;  // the uninstall command; empty: the installer's
        const char* locale;
        UninstallResult result;
    } cases[] = {
        {"Tidora Test App", RegRoot::LocalMachine, "", "", "C.UTF-8", UninstallResult::Removed},
        {"Tidora Kept App", RegRoot::LocalMachine, kUninstallBelow + "TidoraKept", keep, "C.UTF-8",
         UninstallResult::StillRegistered},
        {"Тидора Ёлка", RegRoot::LocalMachine, kUninstallBelow + "Тидора Ёлка",
         reg + "\"HKLM\\" + kUninstallBelow + "Тидора Ёлка\" /f /reg:64", "C.UTF-8",
         UninstallResult::Removed},
        {"Tidora 32-bit App", RegRoot::LocalMachine, kUninstall32Below + "Tidora32",
         reg + "\"HKLM\\" + kUninstall32Below + "Tidora32\" /f /reg:64", "C.UTF-8",
         UninstallResult::Removed},
        {"Tidora User App", RegRoot::CurrentUser, kUninstallBelow + "TidoraUser",
         reg + "\"HKCU\\" + kUninstallBelow + "TidoraUser\" /f /reg:64", "C.UTF-8",
         UninstallResult::Removed},
        {"Тидора Оставшаяся", RegRoot::LocalMachine, kUninstallBelow + "Тидора Оставшаяся", keep,
         "C", UninstallResult::StillRegistered},
    };
    {
        const auto machine = openPrefix();
        ASSERT_TRUE(machine);
        for (const auto& c : cases) {
            if (!c.key.empty()) {
                ASSERT_TRUE(
                    machine->setValue(c.root, c.key, RegValue::fromString("DisplayName", c.name)));
                ASSERT_TRUE(machine->setValue(
                    c.root, c.key, RegValue::fromString("UninstallString", c.uninstall)));
            }
        }
    }
    keepServerUp();

    const auto machine = openPrefix();
    ASSERT_TRUE(machine);
    testing::RecordingDialogs dialogs;
    stores::TBasedata_DM db{dialogs};
    ASSERT_TRUE(db.connectToSQLite(1, QString::fromStdString(home_ / "tidora.wcd"), false));
    TUninstallClass list(*machine, db.d_UninstallParameters);
    list.LoadList();
    std::map<QString, int64_t> ids;
    for (const stores::ProgramRow& row : db.ProgramsView().rows) {
        ids[row.ProgName] = row.ProgID;
    }
    ASSERT_TRUE(machine->registryHolder()) << "the server runs";

    const char* hostLang = std::getenv("LANG");
    const std::string lang = hostLang ? hostLang : "";
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    for (const char* locale : {"C.UTF-8", "C"}) {
        setenv("LANG", locale, 1);
        std::vector<int64_t> chosen;
        for (const auto& c : cases) {
            if (std::string(c.locale) == locale) {
                ASSERT_TRUE(ids.contains(c.name)) << c.name;
                chosen.push_back(ids[c.name]);
            }
        }
        for (const UninstallOutcome& o :
             UninstallPrograms(*machine, list, db, chosen, false, nullptr, nullptr)) {
            for (const auto& c : cases) {
                if (o.name == c.name) {
                    EXPECT_EQ(o.result, c.result)
                        << c.name << ": " << static_cast<int>(o.checkFailure) << " "
                        << o.checkTool.toStdString() << " " << o.checkCode;
                    EXPECT_EQ(db.ProgramsView().indexOfProgId(o.progId) < 0,
                              c.result == UninstallResult::Removed)
                        << c.name;
                }
            }
        }
    }
    setenv("LANG", lang.c_str(), 1);

    // Stored once the server ends: what was told is what happened.
    ASSERT_EQ(wine_->run("wineserver -k"), 0);
    ASSERT_EQ(wine_->run("wineserver -w"), 0);
    const auto stored = openPrefix();
    ASSERT_TRUE(stored);
    for (const auto& c : cases) {
        const std::string key = c.key.empty() ? kUninstallBelow + "TidoraTestApp" : c.key;
        EXPECT_EQ(stored->keyExists(c.root, key), c.result != UninstallResult::Removed) << c.name;
    }
}

}  // namespace
}  // namespace tidora::services
