// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QColor>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "fixtures/icon_bytes.h"
#include "fixtures/qstring_print.h"
#include "services/icon_png.h"
#include "services/services_fixture.h"
#include "services/uninstall_class.h"
#include "services/uninstall_sequence.h"

namespace tidora::services {
namespace {

using platform::RegValue;
using testing::bitmapPicture;
using Values = std::map<std::string, std::string>;

// Tests write registry entries through b, open the prefix with openMachine, then read the
// uninstall list with TUninstallClass into the database's program view.
class ProgramList : public PrefixAndDatabase {
protected:
    // Creates the subkey named name under uninstallKey and writes every given value as a string;
    // numeric values are added by the tests through b.value directly.
    void entry(const std::string& uninstallKey, const std::string& name, const Values& values) {
        const std::string key = uninstallKey + "\\" + name;
        b.key(key);
        for (const auto& [valueName, text] : values) {
            b.value(key, RegValue::fromString(valueName, text));
        }
    }

    // Loads the list on the class's own thread, as the program does, and returns the rows.
    std::vector<stores::ProgramRow> load(TUninstallClass& list) {
        // runUntil is asked twice: first for the loaded callback, then for FillFlag, which may
        // already be set by the time the callback runs, hence the short-circuit.
        bool loaded = false;
        list.OnListLoaded = [&] { loaded = true; };
        list.Start();
        EXPECT_TRUE(runUntil([&] { return loaded; }));
        EXPECT_TRUE(list.FillFlag() || runUntil([&] { return list.FillFlag(); }));
        return db.ProgramsView().rows;
    }

    // Returns the first row with exactly that name, or null; callers assert non-null before using
    // it.
    static const stores::ProgramRow* row(const std::vector<stores::ProgramRow>& rows,
                                         const QString& name) {
        for (const stores::ProgramRow& r : rows) {
            if (r.ProgName == name) {
                return &r;
            }
        }
        return nullptr;
    }
};

TEST_F(ProgramList, ReadsTheThreeUninstallKeysWithTheirFields) {
    const std::string cmd = "\"C:\\Program Files\\Acme\\uninst.exe\"";
    entry(kUninstall32, "Acme",
          {{"DisplayName", "Acme Editor"},
           {"Publisher", "Acme Soft"},
           {"DisplayVersion", "2.5"},
           {"UninstallString", cmd}});
    // EstimatedSize and SystemComponent are DWORDs, so they bypass entry, which writes strings
    // only.
    b.value(kUninstall32 + "\\Acme", RegValue::fromDword("EstimatedSize", 2048));
    b.value(kUninstall32 + "\\Acme", RegValue::fromDword("SystemComponent", 1));
    // The same program in the 64-bit key, read after the 32-bit one, is listed once.
    entry(kUninstall, "Acme",
          {{"DisplayName", "Acme Editor"}, {"DisplayVersion", "2.5"}, {"UninstallString", cmd}});
    // With no DisplayName and no UninstallString, QuietDisplayName and QuietUninstallString are
    // expected to name and remove the program.
    entry(kUninstall32, "Old", {{"QuietDisplayName", "Old Quiet"}, {"QuietUninstallString", "x"}});
    // APPName stands in for the display name here.
    entry(kUserUninstall, "Mine", {{"APPName", "My App"}, {"UninstallString", "y"}});
    // An entry with no name value at all is expected under its key name.
    entry(kUserUninstall, "{1234-5678}", {{"UninstallString", "z"}});
    // Nothing to run: not listed.
    entry(kUninstall, "NoCommand", {{"DisplayName", "No Command"}});
    // A command made only of a space counts as no command.
    entry(kUninstall, "EmptyCommand", {{"DisplayName", "Empty Command"}, {"UninstallString", " "}});
    // Only the title-case "Security Update for Microsoft" entry is left out; the lower-case one
    // below stays, so that match depends on case.
    entry(
        kUninstall, "Patch",
        {{"DisplayName", "Security Update for Microsoft Office (KB1)"}, {"UninstallString", "p"}});
    entry(kUninstall, "Lower",
          {{"DisplayName", "security update for microsoft thing"}, {"UninstallString", "l"}});
    openMachine();

    TUninstallClass list(*machine, db.d_UninstallParameters);
    const auto rows = load(list);
    QStringList names;
    for (const auto& r : rows) {
        names.append(r.ProgName);
    }
    // Sorted because the view's row order is not what this test checks.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Acme Editor", "My App", "Old Quiet",
                                  "security update for microsoft thing", "{1234-5678}"}));

    const auto* acme = row(rows, "Acme Editor");
    ASSERT_NE(acme, nullptr);
    EXPECT_EQ(acme->ProgPublisher, "Acme Soft");
    EXPECT_EQ(acme->ProgVersion, "2.5");
    EXPECT_EQ(acme->ProgCmd, QString::fromStdString(cmd));
    EXPECT_EQ(acme->ProgSize, 2048);
    // 2048 becomes 2048 / 1024 = 2.0, shown with a decimal comma.
    EXPECT_EQ(acme->ProgSizeStr, QStringLiteral("2,0 Mb"));
    EXPECT_EQ(acme->ProgSys, 1);
    // Filled although no InstallDate value was written for this entry.
    EXPECT_FALSE(acme->ProgInstallDate.isEmpty());
    // It came from the first key read, the 32-bit one.
    const auto source = list.Source(static_cast<int32_t>(acme->ProgID));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->regPath, QString::fromStdString(kUninstall32 + "\\Acme"));
    EXPECT_EQ(source->subkeyName, "Acme");

    const auto* old = row(rows, "Old Quiet");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->ProgCmd, "x");
    // Without EstimatedSize the size is -1 and its text "-".
    EXPECT_EQ(old->ProgSize, -1);
    EXPECT_EQ(old->ProgSizeStr, "-");
    // The source keeps the quiet command apart from the row's command.
    EXPECT_EQ(list.Source(static_cast<int32_t>(old->ProgID))->quietCommand, "x");
}

TEST_F(ProgramList, IconsFromTheirReferencesElseTheDefault) {
    const std::string app = "C:\\Program Files\\App\\app.exe";
    // The program holds two icon groups, a 16-pixel picture of depth 8 first and a 32-pixel one of
    // depth 32 second; the ico holds one 32-pixel picture of depth 24.
    b.file(app, testing::peWithIcons({{bitmapPicture(16, 8)}, {bitmapPicture(32, 32)}}));
    b.file("C:\\Program Files\\App\\app.ico", testing::icoFile({bitmapPicture(32, 24)}));
    b.file("C:\\Program Files\\App\\broken.exe", "MZ not really");
    const struct {
        const char* name;
        std::string displayIcon;
        // Each case's bits is the depth of the picture expected to be picked: "Variable" has no
        // index and gets the first group, the negative number in "Group ID" is taken as an ID and
        // gets the 32-bit group, and indexes past the end, broken or missing files and an empty
        // reference fall back to the default.
        int bits;  // 0: the default icon
    } cases[] = {
        {"Indexed", app + ",1", 32},
        {"Quoted with index", "\"" + app + "\",1", 32},
        {"Quoted ico", "\"C:\\Program Files\\App\\app.ico\"", 24},
        {"Variable", "%ProgramFiles%\\App\\app.exe", 8},
        {"Group ID", app + ",-101", 32},
        {"No such index", app + ",7", 0},
        {"Broken file", "C:\\Program Files\\App\\broken.exe", 0},
        {"Missing file", "C:\\Nowhere\\x.exe,0", 0},
        {"No reference", "", 0},
    };
    for (const auto& c : cases) {
        entry(kUninstall, c.name,
              {{"DisplayName", c.name}, {"DisplayIcon", c.displayIcon}, {"UninstallString", "u"}});
    }
    openMachine();
    TUninstallClass list(*machine, db.d_UninstallParameters);
    const auto rows = load(list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* r = row(rows, c.name);
        ASSERT_NE(r, nullptr);
        // ProgIcoSign is 1 only when an icon was taken from the reference, 0 for the default.
        EXPECT_EQ(r->ProgIcoSign, c.bits ? 1 : 0);
        QByteArray cached;
        // The icon cached in the database must be the same PNG as the row's.
        ASSERT_TRUE(db.GetProgIcoBlobData(static_cast<int32_t>(r->ProgID), cached));
        EXPECT_EQ(cached, r->ProgIco);
        const QImage image = pngImage(r->ProgIco);
        // Every icon, the default included, is stored as a 32 x 32 PNG.
        ASSERT_EQ(image.size(), QSize(32, 32));
        if (c.bits == 0) {
            EXPECT_EQ(r->ProgIco, DefaultProgramIconPng());
            continue;
        }
        // The 16-pixel picture is scaled up: its pixels cover 2 x 2.
        const int scale = c.bits == 8 ? 2 : 1;
        const auto want = testing::bitmapPixel(c.bits, 10 / scale, 9 / scale);
        const QColor got = image.pixelColor(10, 9);
        EXPECT_EQ((std::array<int, 4>{got.red(), got.green(), got.blue(), got.alpha()}),
                  (std::array<int, 4>{want[0], want[1], want[2], want[3]}));
    }
}

TEST_F(ProgramList, WindowsInstallerProductsGiveTheirIconToProgramsWithout) {
    const std::string products = "HKLM\\Software\\Classes\\Installer\\Products\\ABCD1234";
    b.file("C:\\windows\\Installer\\{AB-CD}\\product.ico",
           testing::icoFile({bitmapPicture(32, 4)}));
    b.value(products, RegValue::fromString("ProductName", "Packaged"))
        .value(products,
               RegValue::fromString("ProductIcon", "C:\\windows\\Installer\\{AB-CD}\\product.ico"));
    entry(kUninstall, "{AB-CD}",
          {{"DisplayName", "Packaged"}, {"UninstallString", "MsiExec.exe /X{AB-CD}"}});
    entry(kUninstall, "Plain", {{"DisplayName", "Packaged Too"}, {"UninstallString", "u.exe"}});
    openMachine();
    TUninstallClass list(*machine, db.d_UninstallParameters);
    const auto rows = load(list);
    const auto* packaged = row(rows, "Packaged");
    ASSERT_NE(packaged, nullptr);
    // The icon taken from the Windows Installer product still leaves ProgIcoSign at 0.
    EXPECT_EQ(packaged->ProgIcoSign, 0);
    EXPECT_NE(packaged->ProgIco, DefaultProgramIconPng());
    // The product's picture is already 32 pixels wide, so pixel (3, 2) maps to itself.
    EXPECT_EQ(pngImage(packaged->ProgIco).pixelColor(3, 2).red(), testing::bitmapPixel(4, 3, 2)[0]);
    // The other entry gets nothing from the product and keeps the default icon.
    EXPECT_EQ(row(rows, "Packaged Too")->ProgIco, DefaultProgramIconPng());
}

// A Windows Installer product's own command only opens the package's maintenance mode; msiexec
// removes it by its code, which comes only from a key named exactly by one.
TEST_F(ProgramList, WindowsInstallerProductsAreRemovedByTheirCode) {
    // A code is a braced 8-4-4-4-12 hex group; the cases show that lower case is accepted, that
    // WindowsInstaller must be present and nonzero, and that the key name must be the code alone.
    const std::string code = "{6F1C2B9E-3D4A-4C5B-9E8F-0A1B2C3D4E5F}";
    const struct {
        const char* name;
        std::string key;
        int windowsInstaller;  // -1: no such value
        bool product;
    } cases[] = {
        {"Product", code, 1, true},
        {"Lower case", "{7a2d3c0f-4e5b-4d6c-8f90-1b2c3d4e5f60}", 1, true},
        {"Not by the installer", "{8B3E4D1A-5F6C-4E7D-9A01-2C3D4E5F6071}", 0, false},
        {"No installer value", "{9C4F5E2B-6A7D-4F8E-AB12-3D4E5F607182}", -1, false},
        {"Named otherwise", "Product", 1, false},
        {"Code and more", code + " /qb", 1, false},
        {"Short code", "{1234-5678}", 1, false},
    };
    for (const auto& c : cases) {
        const std::string key = kUninstall + "\\" + c.key;
        // Every entry registers an /I command and a quiet command, so cases differ only in what
        // UninstallCommandFor makes of them.
        entry(kUninstall, c.key,
              {{"DisplayName", c.name},
               {"UninstallString", "MsiExec.exe /I" + c.key},
               {"QuietUninstallString", "quiet.exe"}});
        if (c.windowsInstaller >= 0) {
            b.value(key, RegValue::fromDword("WindowsInstaller",
                                             static_cast<uint32_t>(c.windowsInstaller)));
        }
    }
    openMachine();
    TUninstallClass list(*machine, db.d_UninstallParameters);
    const auto rows = load(list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* r = row(rows, c.name);
        ASSERT_NE(r, nullptr);
        const auto source = list.Source(static_cast<int32_t>(r->ProgID));
        ASSERT_TRUE(source);
        const QString registered = QString::fromStdString("MsiExec.exe /I" + c.key);
        EXPECT_EQ(r->ProgCmd, registered);
        // For a product the command is built from the key name, with /qn added for a quiet run;
        // otherwise the registered command is used, or QuietUninstallString when quiet.
        if (c.product) {
            const QString removal = "msiexec /x " + QString::fromStdString(c.key);
            EXPECT_EQ(source->productCode, QString::fromStdString(c.key));
            EXPECT_EQ(UninstallCommandFor(*source, r->ProgCmd, false), removal);
            EXPECT_EQ(UninstallCommandFor(*source, r->ProgCmd, true), removal + " /qn");
        } else {
            EXPECT_EQ(source->productCode, "");
            EXPECT_EQ(UninstallCommandFor(*source, r->ProgCmd, false), registered);
            EXPECT_EQ(UninstallCommandFor(*source, r->ProgCmd, true), "quiet.exe");
        }
    }
}

TEST_F(ProgramList, AStopLeavesTheListUnfilledAndTheNextLoadFillsIt) {
    for (int i = 0; i < 50; ++i) {
        entry(kUninstall, "P" + std::to_string(i),
              {{"DisplayName", "Program " + std::to_string(i)}, {"UninstallString", "u"}});
    }
    openMachine();
    TUninstallClass list(*machine, db.d_UninstallParameters);
    int added = 0;
    bool loaded = false;
    list.AfterAddItem = [&] {
        if (++added == 10) {
            // The stop is set from inside the add callback, so the load ends after exactly ten of
            // the 50 rows are stored.
            list.SetBreakFlag(true);
        }
    };
    list.OnListLoaded = [&] { loaded = true; };
    list.Start();
    // RepeatLoadList turning true marks the stopped load; OnListLoaded has not run and FillFlag
    // stays false.
    ASSERT_TRUE(runUntil([&] { return list.RepeatLoadList(); }));
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(list.FillFlag());
    EXPECT_EQ(db.ProgramsView().rows.size(), 10U);

    list.AfterAddItem = nullptr;
    // With the callback gone and the repeat flag cleared, the next load runs to the end and leaves
    // 50 rows, not 10 plus 50.
    list.SetRepeatLoadList(false);
    ASSERT_TRUE(runUntil([&] { return loaded && list.FillFlag(); }));
    EXPECT_EQ(db.ProgramsView().rows.size(), 50U);
}

// The old shutdown waited 1400 ms and then freed what the thread still used.
TEST_F(ProgramList, DestroyingItStopsTheLoadAndWaitsForTheThread) {
    // 400 entries at 5 ms a store take at least two seconds, so the object is surely destroyed
    // mid-load.
    for (int i = 0; i < 400; ++i) {
        entry(kUninstall, "P" + std::to_string(i),
              {{"DisplayName", "Program " + std::to_string(i)}, {"UninstallString", "u"}});
    }
    openMachine();
    std::atomic<int> stored = 0;
    std::atomic<bool> gone = false;
    std::atomic<bool> usedAfterwards = false;
    // A copy of the parameters, so only this list's stores are slowed.
    stores::TUninstallParameters slow = db.d_UninstallParameters;
    slow.onAddRecord = [&](stores::TProgram& rec) {
        // Records whether any store began after the block below had closed.
        usedAfterwards = usedAfterwards || gone;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        db.un_AddProgram(rec);
        ++stored;
    };
    {
        // The thread is inside a store when the object goes; on its way out it still asks the
        // main thread to refresh the view, which the destructor runs while it waits.
        TUninstallClass list(*machine, slow);
        list.Start();
        // Waiting for 20 stores makes sure the thread is running before the object goes.
        ASSERT_TRUE(runUntil([&] { return stored >= 20; }));
    }
    // Set only after the destructor has returned, so a store seen after this means the thread
    // outlived the object.
    gone = true;
    const int atEnd = stored;
    // 50 ms is ten stores' worth of sleep; a thread still running would add rows meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(stored, atEnd);
    // Fewer than 400 shows the load was stopped, not waited out to its end.
    EXPECT_LT(atEnd, 400);
    EXPECT_FALSE(usedAfterwards);
}

}  // namespace
}  // namespace tidora::services
