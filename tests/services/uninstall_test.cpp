// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <filesystem>
#include <map>

#include "fixtures/other_user.h"
#include "fixtures/pe_bytes.h"
#include "fixtures/qstring_print.h"
#include "fixtures/real_wine_prefix.h"
#include "services/services_fixture.h"
#include "services/uninstall_class.h"
#include "services/uninstall_sequence.h"

namespace tidora::services {
namespace {

using platform::RegValue;

class Uninstall : public PrefixAndDatabase {};

TEST_F(Uninstall, AMissingUninstallerIsError2AndItsRowStays) {
    const std::string key = kUninstall + "\\Gone";
    b.value(key, RegValue::fromString("DisplayName", "Gone App"))
        // Expanded as the system expands it before it starts the command.
        .value(key, RegValue::fromString("UninstallString",
                                         "%ProgramFiles%\\Gone App\\unins000.exe /SILENT",
                                         platform::RegType::ExpandSz));
    openMachine();
    TUninstallClass list(*machine, db.d_UninstallParameters);
    QStringList events;
    list.OnError = [&](int32_t, const QString& name, const QString& error) {
        events.append("error " + name + ": " + error);
    };
    list.OnUninstall = [&](int32_t, const QString& name) { events.append("uninstall " + name); };
    list.LoadList();
    const auto rows = db.ProgramsView().rows;
    ASSERT_EQ(rows.size(), 1U);
    const int64_t id = rows[0].ProgID;

    std::vector<UninstallOutcome> reported;
    const auto outcomes =
        UninstallPrograms(*machine, list, db, {id, 999}, false, nullptr,
                          [&](const UninstallOutcome& o) { reported.push_back(o); });
    ASSERT_EQ(outcomes.size(), 2U);
    EXPECT_EQ(reported.size(), 2U);
    EXPECT_EQ(outcomes[0].result, UninstallResult::NotStarted);
    EXPECT_EQ(outcomes[0].name, "Gone App");
    EXPECT_EQ(outcomes[0].message, "Не удается найти указанный файл.");
    EXPECT_EQ(outcomes[0].errorCode, 2);
    EXPECT_EQ(outcomes[1].result, UninstallResult::NotListed);
    EXPECT_EQ(list.CurrErrorStr(), "Не удается найти указанный файл.");
    ASSERT_EQ(list.UErrors.size(), 1U);
    EXPECT_EQ(list.UErrors[0].eCode, 2);
    EXPECT_EQ(list.UErrors[0].progID, id);
    EXPECT_EQ(list.UErrors[0].progCMD, "C:\\Program Files\\Gone App\\unins000.exe");
    EXPECT_EQ(events, (QStringList{"error Gone App: Не удается найти указанный файл.",
                                   "uninstall Gone App"}));
    EXPECT_EQ(db.ProgramsView().rows.size(), 1U);

    // Each call starts with no error: an empty command gives its own, not the last one's.
    EXPECT_EQ(list.Uninstall(static_cast<int32_t>(id), "Gone App", "  "), -1);
    EXPECT_EQ(list.CurrErrorStr(), "Ошибка команды запуска деинсталлятора");

    // A stop before the first program runs none.
    EXPECT_TRUE(UninstallPrograms(
                    *machine, list, db, {id}, false, [] { return true; }, nullptr)
                    .empty());
}

// Wine starts a Unix program as well as a Windows one, detached, so its uninstaller would seem to
// end at once. Only a Windows program runs; nothing else is started, wherever it lies, and the
// file checked is the one Wine opens for the path: Wine drops a trailing dot, so a Windows
// program at "dot.exe." does not make "dot.exe" one.
TEST_F(Uninstall, AProgramThatIsNoWindowsProgramIsError193AndItsRowStays) {
    const testing::TempDir host;
    testing::writeFile(host / "tool", std::string("\x7f"
                                                  "ELF\x02\x01\x01\0",
                                                  8));
    const std::string pe = testing::peImage(testing::versionInfoBytes({})).bytes;
    // A Unix program that says it ran.
    const std::string script = "#!/bin/sh\ntouch '" + host / "ran" + "'\n";
    // An MS-DOS header whose e_lfanew leads to no PE header.
    std::string dosOnly(64, '\0');
    dosOnly[0] = 'M';
    dosOnly[1] = 'Z';
    dosOnly[0x3C] = 0x40;
    dosOnly += "NE";
    const std::map<std::string, std::string> commands{
        {"Text", "\"C:\\Program Files\\Text\\uninst.exe\" /S"},
        {"Stub", "\"C:\\Program Files\\Stub\\uninst.exe\""},
        {"Dos", "C:\\Program Files\\Dos\\uninst"},  // found as uninst.exe
        {"Unix", "/bin/touch " + host / "touched"},
        {"ZDrive", "Z:" + QString::fromStdString(host / "tool").replace('/', '\\').toStdString()},
        {"TrailingDot", "C:\\Trail\\dot.exe. /S"},
        {"FolderDot", "\"C:\\Trail\\dir.\\x.exe\""},
        {"ShortName", "C:\\PROG~FBU\\Trail\\u.exe"},
    };
    b.drive('z', "/", "")
        .file("C:\\Program Files\\Text\\uninst.exe", "echo this is no program")
        .file("C:\\Program Files\\Stub\\uninst.exe", "MZ")
        .file("C:\\Program Files\\Dos\\uninst.exe", dosOnly)
        .file("C:\\Trail\\dot.exe.", pe)
        .file("C:\\Trail\\dot.exe", script)
        .file("C:\\Trail\\dir.\\x.exe", pe)
        .file("C:\\Trail\\dir\\x.exe", script)
        .file("C:\\Program Files\\Trail\\u.exe", script);
    for (const auto& [name, command] : commands) {
        b.value(kUninstall + "\\" + name, RegValue::fromString("DisplayName", name))
            .value(kUninstall + "\\" + name, RegValue::fromString("UninstallString", command));
    }
    openMachine();
    for (const char* file :
         {"C:\\Trail\\dot.exe", "C:\\Trail\\dir\\x.exe", "C:\\Program Files\\Trail\\u.exe"}) {
        std::filesystem::permissions(b.unixPath(file), std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }
    TUninstallClass list(*machine, db.d_UninstallParameters);
    list.LoadList();
    std::vector<int64_t> ids;
    for (const stores::ProgramRow& row : db.ProgramsView().rows) {
        ids.push_back(row.ProgID);
    }
    ASSERT_EQ(ids.size(), commands.size());

    const auto outcomes = UninstallPrograms(*machine, list, db, ids, false, nullptr, nullptr);
    ASSERT_EQ(outcomes.size(), commands.size());
    const std::map<std::string, std::string> programs{
        {"Text", "C:\\Program Files\\Text\\uninst.exe"},
        {"Stub", "C:\\Program Files\\Stub\\uninst.exe"},
        {"Dos", "C:\\Program Files\\Dos\\uninst"},
        {"Unix", "/bin/touch"},
        {"ZDrive", commands.at("ZDrive")},
        {"TrailingDot", "C:\\Trail\\dot.exe."},
        {"FolderDot", "C:\\Trail\\dir.\\x.exe"},
        {"ShortName", "C:\\PROG~FBU\\Trail\\u.exe"},
    };
    for (const UninstallOutcome& o : outcomes) {
        SCOPED_TRACE(o.name.toStdString());
        const QString program = QString::fromStdString(programs.at(o.name.toStdString()));
        EXPECT_EQ(o.result, UninstallResult::NotStarted);
        EXPECT_EQ(o.errorCode, 193);
        EXPECT_EQ(o.message, program + " не является приложением Win32.");
        EXPECT_EQ(o.pid, 0);
    }
    ASSERT_EQ(list.UErrors.size(), commands.size());
    for (const TUninstallErrorRec& e : list.UErrors) {
        EXPECT_EQ(e.eCode, 193);
        EXPECT_EQ(e.eMess, e.progCMD + " не является приложением Win32.");
    }
    EXPECT_EQ(db.ProgramsView().rows.size(), commands.size());
    EXPECT_FALSE(std::filesystem::exists(host / "touched"));
    EXPECT_FALSE(std::filesystem::exists(host / "ran"));
}

// wine and wineserver refuse a prefix another user owns: the uninstaller ends at once, and so
// does the command that would have the registry stored. Whether the key went cannot be told then.
TEST_F(Uninstall, ARegistryThatCannotBeStoredLeavesTheRemovalUnconfirmed) {
    if (!testing::runningAsRoot() || !testing::RealWinePrefix::wineInstalled()) {
        GTEST_SKIP() << "needs root, to give the prefix away, and Wine";
    }
    const std::string key = kUninstall + "\\Other";
    b.file("C:\\Program Files\\Other\\uninst.exe",
           testing::peImage(testing::versionInfoBytes({})).bytes)
        .value(key, RegValue::fromString("DisplayName", "Other App"))
        .value(key,
               RegValue::fromString("UninstallString", "\"C:\\Program Files\\Other\\uninst.exe\""));
    openMachine();
    TUninstallClass list(*machine, db.d_UninstallParameters);
    list.LoadList();
    ASSERT_EQ(db.ProgramsView().rows.size(), 1U);
    testing::chownTree(b.prefixDir(), testing::kOtherUid, testing::kOtherGid);

    const auto outcomes = UninstallPrograms(*machine, list, db, {db.ProgramsView().rows[0].ProgID},
                                            false, nullptr, nullptr);
    ASSERT_EQ(outcomes.size(), 1U);
    EXPECT_EQ(outcomes[0].result, UninstallResult::Unconfirmed);
    EXPECT_EQ(outcomes[0].checkFailure, CheckFailure::ToolFailed);
    EXPECT_EQ(outcomes[0].checkTool, "wineserver");
    EXPECT_EQ(outcomes[0].checkCode, 1);
    EXPECT_EQ(db.ProgramsView().rows.size(), 1U);
}

}  // namespace
}  // namespace tidora::services
