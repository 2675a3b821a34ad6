// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/run_viewer.h"

#include <ctime>
#include <tuple>
#include <utility>
#include <vector>

#include "fixtures/pe_bytes.h"
#include "fixtures/qstring_print.h"
#include "services/services_fixture.h"
#include "services/startup_approving_machine.h"

namespace tidora::services {
namespace {

using platform::RegRoot;
using platform::RegValue;
using stores::RunRow;

// The user's Run key, with its hive prefix as the builder takes it; ROOT_ID 1 in the rows.
const std::string kRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The machine's Run key, ROOT_ID 2 in the rows.
const std::string kMachineRun = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Where the records of switched-off entries are kept, one subkey each.
const std::string kRecords = "HKLM\\Software\\Microsoft\\Shared Tools\\MSConfig\\startupreg";
// The Run key without its hive, as the machine's calls take the root apart; kRecords.substr(5)
// likewise drops "HKLM\".
const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RunViewer : public PrefixAndDatabase {
protected:
    RunViewer() {
        // tray.exe gets a version resource whose CompanyName and ProductName the viewer shows as
        // publisher and caption.
        testing::VersionResourceSpec version;
        version.tables = {
            {"040904b0", {{"CompanyName", "Acme Soft"}, {"ProductName", "Acme Tray"}}}};
        b.file("C:\\Program Files\\Acme\\tray.exe",
               testing::peImage(testing::versionInfoBytes(version)).bytes);
    }

    // Category 2 also reads the machine's keys; the viewer is kept in the fixture because it holds
    // the machine by reference.
    TwRunViewer& open(int category = 2) {
        openMachine();
        viewer = std::make_unique<TwRunViewer>(*machine, 7, category, true, db.FDMemTable_Run);
        viewer->LoadList();
        return *viewer;
    }
    // root -1 matches any root, otherwise only rows with that ROOT_ID.
    const RunRow* row(const QString& name, int root = -1) const {
        for (const RunRow& r : db.FDMemTable_Run.rows) {
            if (r.NAME == name && (root < 0 || r.ROOT_ID == root)) {
                return &r;
            }
        }
        return nullptr;
    }
    std::unique_ptr<TwRunViewer> viewer;
};

TEST_F(RunViewer, ListsTheRunKeysAndTheRecordsOfDisabledEntries) {
    // Of the ten values only three become rows: a blank name, the unnamed default value, a DWORD
    // and a record with no hkey are all skipped.
    b.value(kRun, RegValue::fromString("Acme", "\"C:\\Program Files\\Acme\\tray.exe\" /min"))
        .value(kRun, RegValue::fromString("  ", "C:\\x.exe"))
        .value(kRun, RegValue::fromString("", "C:\\default.exe"))
        .value(kRun, RegValue::fromDword("Number", 5))
        .value(kMachineRun, RegValue::fromString("Updater", "C:\\upd\\upd.exe"))
        .value(kRecords + "\\Old", RegValue::fromString("command", "C:\\old\\old.exe -q"))
        .value(kRecords + "\\Old", RegValue::fromString("hkey", "HKCU"))
        .value(kRecords + "\\Old", RegValue::fromString("key", kRunKey))
        .value(kRecords + "\\Old", RegValue::fromString("item", "Old Tool"))
        .value(kRecords + "\\NoRoot", RegValue::fromString("command", "C:\\n.exe"));
    open();
    ASSERT_EQ(db.FDMemTable_Run.rows.size(), 3U);
    const RunRow* acme = row("Acme");
    ASSERT_NE(acme, nullptr);
    EXPECT_TRUE(acme->ACTIVE);
    // A_STR is the on/off text, "ДА" for on and "НЕТ" for off.
    EXPECT_EQ(acme->A_STR, "ДА");
    EXPECT_EQ(acme->CAPTION, "Acme Tray");
    EXPECT_EQ(acme->PUBLISHER, "Acme Soft");
    EXPECT_EQ(acme->FILE_NAME, "C:\\Program Files\\Acme\\tray.exe");
    EXPECT_EQ(acme->ROOT_ID, 1);
    EXPECT_EQ(acme->KEY_NAME, QString::fromStdString(kRunKey));
    // Without a Windows version set on the prefix, switching goes through records.
    EXPECT_EQ(acme->WAY, stores::RunSwitchWay::Record);
    EXPECT_EQ(row("Updater")->ROOT_ID, 2);
    const RunRow* old = row("Old Tool");
    ASSERT_NE(old, nullptr);
    EXPECT_FALSE(old->ACTIVE);
    EXPECT_EQ(old->A_STR, "НЕТ");
    EXPECT_EQ(old->RECORD, "Old");
    EXPECT_EQ(old->VALUE, "C:\\old\\old.exe -q");

    // Below the elevated category no key of the machine is read.
    TwRunViewer user(*machine, 7, 1, true, db.FDMemTable_Run);
    user.LoadList();
    EXPECT_EQ(row("Updater"), nullptr);
    EXPECT_NE(row("Acme"), nullptr);
}

// On a Wine prefix, which starts every Run entry whatever StartupApproved says, off moves the
// value into the record of a disabled entry, and on moves it back unchanged.
TEST_F(RunViewer, OffAndOnMoveTheValueThroughItsRecordWithItsType) {
    const std::string command = "%ProgramFiles%\\Acme\\tray.exe /min";
    // The ExpandSz type must survive the trip through the record.
    b.value(kRun, RegValue::fromString("Acme", command, platform::RegType::ExpandSz));
    // Even with Windows 10 set, the plain prefix machine still switches through records; Approval
    // is seen only through StartupApprovingMachine in the last test.
    b.windowsVersion(10, 0, 19045, "Windows 10 Pro");
    TwRunViewer& v = open();
    EXPECT_EQ(v.Way(), stores::RunSwitchWay::Record);
    const int32_t id = static_cast<int32_t>(row("Acme")->ID);

    // MoveTo with true switches off and returns 0 on success, a MoveStatus otherwise.
    ASSERT_EQ(v.MoveTo(id, true), 0) << v.LastMoveError().toStdString();
    EXPECT_FALSE(machine->value(RegRoot::CurrentUser, kRunKey, "Acme"));
    const std::string record = "Software\\Microsoft\\Shared Tools\\MSConfig\\startupreg\\Acme";
    EXPECT_EQ(machine->value(RegRoot::LocalMachine, record, "command"),
              RegValue::fromString("command", command, platform::RegType::ExpandSz));
    // The record names the value, not the product: switching on finds the value by it.
    EXPECT_EQ(machine->value(RegRoot::LocalMachine, record, "item")->text(), "Acme");
    EXPECT_EQ(machine->value(RegRoot::LocalMachine, record, "hkey")->text(), "HKCU");
    EXPECT_EQ(machine->value(RegRoot::LocalMachine, record, "key")->text(), kRunKey);
    // The record also gets a nonzero YEAR value.
    EXPECT_TRUE(machine->value(RegRoot::LocalMachine, record, "YEAR")->dword());
    EXPECT_FALSE(row("Acme")->ACTIVE);

    // Reloaded, the off entry is read from its record, and its caption still comes from the exe
    // named by the variable-bearing command.
    v.LoadList();
    ASSERT_NE(row("Acme"), nullptr);
    EXPECT_FALSE(row("Acme")->ACTIVE);
    EXPECT_EQ(row("Acme")->CAPTION, "Acme Tray");
    ASSERT_EQ(v.MoveTo(static_cast<int32_t>(row("Acme")->ID), false), 0);
    EXPECT_EQ(machine->value(RegRoot::CurrentUser, kRunKey, "Acme"),
              RegValue::fromString("Acme", command, platform::RegType::ExpandSz));
    // Switching on removes the record key entirely.
    EXPECT_FALSE(machine->keyExists(RegRoot::LocalMachine, record));
    EXPECT_TRUE(row("Acme")->ACTIVE);
    v.LoadList();
    EXPECT_TRUE(row("Acme")->ACTIVE);

    // Toggling the current row goes through the same moves.
    db.FDMemTable_Run.currentRow = db.FDMemTable_Run.indexOfId(row("Acme")->ID);
    EXPECT_TRUE(v.ExchangeCurrent(false));
    EXPECT_FALSE(machine->value(RegRoot::CurrentUser, kRunKey, "Acme"));
}

TEST_F(RunViewer, RefusesWhatWouldLoseAnEntryAndSaysWhy) {
    b.value(kRun, RegValue::fromString("Dup", "C:\\Program Files\\Acme\\tray.exe"))
        .value(kMachineRun, RegValue::fromString("Dup", "C:\\Program Files\\Acme\\tray.exe -m"))
        .value(kRecords + "\\NoKey", RegValue::fromString("command", "C:\\nokey.exe"))
        .value(kRecords + "\\NoKey", RegValue::fromString("hkey", "HKCU"));
    TwRunViewer& v = open();
    // The user root's Dup goes off first and takes the record key "Dup".
    ASSERT_EQ(v.MoveTo(static_cast<int32_t>(row("Dup", 1)->ID), true), 0);
    // The second entry of that name would overwrite the first one's record.
    EXPECT_EQ(v.MoveTo(static_cast<int32_t>(row("Dup", 2)->ID), true), MoveStatus::RecordExists);
    EXPECT_TRUE(machine->value(RegRoot::LocalMachine, kRunKey, "Dup"));
    EXPECT_TRUE(row("Dup", 2)->ACTIVE);
    // A record that names no run key is not switched on at the root of its hive.
    const RunRow* noKey = row("NoKey");
    ASSERT_NE(noKey, nullptr);
    // The NoKey record has an hkey but no key value, so it is refused rather than written at the
    // hive root, and the record stays.
    EXPECT_EQ(v.MoveTo(static_cast<int32_t>(noKey->ID), false), MoveStatus::NoRunKey);
    EXPECT_FALSE(machine->value(RegRoot::CurrentUser, "", "NoKey"));
    EXPECT_TRUE(machine->keyExists(RegRoot::LocalMachine, kRecords.substr(5) + "\\NoKey"));
    // An unknown id gives a different status for each direction.
    EXPECT_EQ(v.MoveTo(999, true), MoveStatus::NotFoundOff);
    EXPECT_EQ(v.MoveTo(999, false), MoveStatus::NotFoundOn);
    EXPECT_FALSE(MoveStatusText(MoveStatus::RecordExists).isEmpty());

    // Switching on does not overwrite a value the program wrote again meanwhile.
    v.LoadList();
    machine->setValue(RegRoot::CurrentUser, kRunKey, RegValue::fromString("Dup", "C:\\new.exe"));
    // After the reload, the only Dup row that is off is the user root's, whose record was written
    // above.
    const RunRow* off = nullptr;
    for (const RunRow& r : db.FDMemTable_Run.rows) {
        if (r.NAME == "Dup" && !r.ACTIVE) {
            off = &r;
        }
    }
    ASSERT_NE(off, nullptr);
    // Meanwhile the program wrote Dup again, so switching on is refused and the new command kept.
    EXPECT_EQ(v.MoveTo(static_cast<int32_t>(off->ID), false), MoveStatus::RunValueExists);
    EXPECT_EQ(machine->value(RegRoot::CurrentUser, kRunKey, "Dup")->text(), "C:\\new.exe");
}

// A run value's name is kept exactly through off and on, also where it cannot be a key name (more
// than 255 UTF-16 units, a "\" in it): its record then has a key name made from it, always the
// same one, and keeps the whole name in "item".
TEST_F(RunViewer, EveryNameComesBackExactlyThroughItsRecord) {
    // Leading and trailing spaces, a backslash, exactly 255 units, 256 units, 300 Cyrillic
    // letters, and 200 + 1 + 200 units plus a two-unit emoji, 403 in all.
    const QString names[] = {
        QStringLiteral(" lead"),
        QStringLiteral("trail  "),
        QStringLiteral("A\\B"),
        QString(255, u'x'),
        QString(256, u'L'),
        QString(300, u'\u0416'),
        QString(200, u'p') + QStringLiteral("\\") + QString(200, u'q') +
            QStringLiteral("\U0001F600"),
    };
    const std::string command = "\"C:\\Program Files\\Acme\\tray.exe\" /min";
    for (const QString& name : names) {
        b.value(kRun, RegValue::fromString(name.toStdString(), command));
    }
    TwRunViewer& v = open();
    const std::string records = kRecords.substr(5);
    QStringList recordKeys;
    for (const QString& name : names) {
        ASSERT_NE(row(name), nullptr) << name.size();
        ASSERT_EQ(v.MoveTo(static_cast<int32_t>(row(name)->ID), true), 0)
            << name.size() << ": " << v.LastMoveError().toStdString();
        EXPECT_FALSE(machine->value(RegRoot::CurrentUser, kRunKey, name.toStdString()));
        const QString record = row(name)->RECORD;
        EXPECT_LE(record.size(), 255) << name.size();
        EXPECT_FALSE(record.contains(u'\\')) << name.size();
        // The record key is the name itself only when the name fits, that is at most 255 units and
        // no backslash; otherwise a derived name.
        EXPECT_EQ(record == name, name.size() <= 255 && !name.contains(u'\\')) << name.size();
        EXPECT_EQ(
            machine->value(RegRoot::LocalMachine, records + "\\" + record.toStdString(), "item")
                ->text(),
            name.toStdString());
        recordKeys.append(record);
    }

    // Read back from the files, every entry is listed by its name, off.
    std::string error;
    // Opening the prefix again from its files shows that the records, long names included, were
    // written and read back.
    const auto reread = platform::winepfx::WinePrefixMachine::open(b.prefixDir(), &error);
    ASSERT_TRUE(reread) << error;
    TwRunViewer again(*reread, 7, 2, true, db.FDMemTable_Run);
    again.LoadList();
    for (const QString& name : names) {
        ASSERT_NE(row(name), nullptr) << name.size();
        EXPECT_FALSE(row(name)->ACTIVE) << name.size();
    }
    // " lead" is listed with its space, not trimmed to "lead".
    EXPECT_EQ(row(QStringLiteral("lead")), nullptr);

    // The same name in another run key (its case changed) finds the first one's record.
    const QString longName = names[5];
    ASSERT_TRUE(reread->setValue(RegRoot::LocalMachine, kRunKey,
                                 RegValue::fromString(longName.toLower().toStdString(), command)));
    again.LoadList();
    const RunRow* second = row(longName.toLower(), 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(again.MoveTo(static_cast<int32_t>(second->ID), true), MoveStatus::RecordExists);
    // Removed so the loops below see only the original entries.
    ASSERT_TRUE(
        reread->deleteValue(RegRoot::LocalMachine, kRunKey, longName.toLower().toStdString()));

    again.LoadList();
    for (const QString& name : names) {
        ASSERT_EQ(again.MoveTo(static_cast<int32_t>(row(name)->ID), false), 0)
            << name.size() << ": " << again.LastMoveError().toStdString();
        EXPECT_EQ(reread->value(RegRoot::CurrentUser, kRunKey, name.toStdString()),
                  RegValue::fromString(name.toStdString(), command))
            << name.size();
    }
    // With every entry on again, no record is left.
    EXPECT_TRUE(reread->subkeyNames(RegRoot::LocalMachine, records)->empty());

    // Off again, each goes to the same record key as the first time.
    again.LoadList();
    // The derived record key is the same every time for the same name.
    for (qsizetype i = 0; i < recordKeys.size(); ++i) {
        ASSERT_EQ(again.MoveTo(static_cast<int32_t>(row(names[i])->ID), true), 0);
        EXPECT_EQ(row(names[i])->RECORD, recordKeys[i]) << names[i].size();
    }
}

// Windows 8 and later skip the Run entries StartupApproved marks off: there only the approval value
// in the entry's own root changes (Run32 for the 32-bit run key), and the run value stays.
TEST_F(RunViewer, WhereStartupApprovedIsHonouredOnlyTheEntrysOwnApprovalValueChanges) {
    const std::string approved =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\";
    const std::string wowRunKey = "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
    // Each approval value is 12 bytes; only the first is set here.
    const auto approval = [](const char* name, uint8_t first) {
        std::vector<uint8_t> data(12, 0);
        data[0] = first;
        return RegValue::fromBinary(name, data);
    };
    b.windowsVersion(10, 0, 19045, "Windows 10 Pro")
        .value(kRun, RegValue::fromString("User", "\"C:\\Program Files\\Acme\\tray.exe\" /u"))
        .value(kMachineRun, RegValue::fromString("Machine", "C:\\Program Files\\Acme\\tray.exe /m"))
        .value(kMachineRun, RegValue::fromString("Odd", "C:\\Program Files\\Acme\\tray.exe /o"))
        .value("HKLM\\" + wowRunKey,
               RegValue::fromString("Wow", "C:\\Program Files\\Acme\\tray.exe /w"))
        // Another root's approval value says nothing about an entry.
        .value("HKCU\\" + approved + "Run", approval("Machine", 2))
        .value("HKLM\\" + approved + "Run", approval("Machine", 3))
        .value("HKLM\\" + approved + "Run", approval("Odd", 7))
        .value("HKLM\\" + approved + "Run32", approval("Wow", 6));
    openMachine();
    // The wrapper takes over the prefix machine, and with it the viewer switches by approval
    // values.
    StartupApprovingMachine approving(std::move(machine));
    TwRunViewer v(approving, 10, 2, true, db.FDMemTable_Run);
    EXPECT_EQ(v.Way(), stores::RunSwitchWay::Approval);
    const auto expectActive = [&](const std::vector<std::pair<const char*, bool>>& states) {
        v.LoadList();
        for (const auto& [name, active] : states) {
            const RunRow* r = row(QString::fromLatin1(name));
            ASSERT_NE(r, nullptr) << name;
            EXPECT_EQ(r->ACTIVE, active) << name;
            EXPECT_EQ(r->WAY, stores::RunSwitchWay::Approval) << name;
        }
    };
    // No value means on; the low bit of the first byte means off.
    expectActive({{"User", true}, {"Machine", false}, {"Odd", false}, {"Wow", true}});

    const auto runValues = [&] {
        return std::vector{*approving.values(RegRoot::CurrentUser, kRunKey),
                           *approving.values(RegRoot::LocalMachine, kRunKey),
                           *approving.values(RegRoot::LocalMachine, wowRunKey)};
    };
    // Snapshot of all three run keys, to show the moves leave them as they were.
    const auto before = runValues();
    // A window one second either side of the moves, as FILETIMEs, for the time stamped into each
    // off value.
    const platform::FileTime earliest = platform::fileTimeFromUnix(std::time(nullptr) - 1);
    // User and Wow are switched off, Machine on.
    for (const auto& [name, off] : {std::pair{"User", true}, {"Machine", false}, {"Wow", true}}) {
        ASSERT_EQ(v.MoveTo(static_cast<int32_t>(row(name)->ID), off), 0)
            << name << ": " << v.LastMoveError().toStdString();
        EXPECT_EQ(row(name)->ACTIVE, !off) << name;
    }
    const platform::FileTime latest = platform::fileTimeFromUnix(std::time(nullptr) + 1);
    EXPECT_EQ(runValues(), before);
    // No record is made in this way of switching.
    EXPECT_FALSE(approving.keyExists(RegRoot::LocalMachine, kRecords.substr(5)));

    // Off: 03 00 00 00 and the time of switching off as a FILETIME; on: 02 and zeros.
    for (const auto& [root, key, name] : {std::tuple{RegRoot::CurrentUser, "Run", "User"},
                                          {RegRoot::LocalMachine, "Run32", "Wow"}}) {
        const auto value = approving.value(root, approved + key, name);
        ASSERT_TRUE(value) << name;
        ASSERT_EQ(value->data.size(), 12U) << name;
        EXPECT_EQ(std::vector<uint8_t>(value->data.begin(), value->data.begin() + 4),
                  (std::vector<uint8_t>{3, 0, 0, 0}))
            << name;
        platform::FileTime time = 0;
        // Bytes 4 to 11 hold the time little-endian: reading from byte 11 down and shifting left
        // by 8 each step rebuilds it.
        for (int i = 7; i >= 0; --i) {
            time = time << 8 | value->data[4 + static_cast<size_t>(i)];
        }
        EXPECT_GE(time, earliest) << name;
        EXPECT_LE(time, latest) << name;
    }
    // Switching Machine on rewrites its HKLM value as 02 followed by eleven zeros.
    EXPECT_EQ(approving.value(RegRoot::LocalMachine, approved + "Run", "Machine")->data,
              (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Machine's HKCU value is left alone and still starts with 2.
    EXPECT_EQ(approving.value(RegRoot::CurrentUser, approved + "Run", "Machine")->data[0], 2);
    // Odd was not moved, so it stays off.
    expectActive({{"User", false}, {"Machine", true}, {"Odd", false}, {"Wow", false}});
}

}  // namespace
}  // namespace tidora::services
