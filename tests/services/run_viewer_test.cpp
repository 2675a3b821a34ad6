#include "services/run_viewer.h"
#include "fixtures/pe_bytes.h"
#include "fixtures/qstring_print.h"
#include "services/run_approval.h"
#include "services/services_fixture.h"

namespace tidora::services {
namespace {

using platform::RegRoot;
using platform::RegValue;
using stores::TRunRow;

const std::string kRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kMachineRun = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kRecords = "HKLM\\Software\\Microsoft\\Shared Tools\\MSConfig\\startupreg";
const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RunViewer : public PrefixAndDatabase {
protected:
    RunViewer() {
        testing::VersionResourceSpec version;
        version.tables = {
            {"040904b0", {{"CompanyName", "Acme Soft"}, {"ProductName", "Acme Tray"}}}};
        b.file("C:\\Program Files\\Acme\\tray.exe",
               testing::peImage(testing::versionInfoBytes(version)).bytes);
    }

    TwRunViewer& open(int category = 2) {
        openMachine();
        viewer = std::make_unique<TwRunViewer>(*machine, 7, category, true, db.FDMemTable_Run);
        viewer->LoadList();
        return *viewer;
    }
    const TRunRow* row(const QString& name, int root = -1) const {
        for (const TRunRow& r : db.FDMemTable_Run.rows) {
            if (r.NAME == name && (root < 0 || r.ROOT_ID == root)) {
                return &r;
            }
        }
        return nullptr;
    }
    std::unique_ptr<TwRunViewer> viewer;
};

TEST_F(RunViewer, ListsTheRunKeysAndTheRecordsOfDisabledEntries) {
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
    const TRunRow* acme = row("Acme");
    ASSERT_NE(acme, nullptr);
    EXPECT_TRUE(acme->ACTIVE);
    EXPECT_EQ(acme->A_STR, "ДА");
    EXPECT_EQ(acme->CAPTION, "Acme Tray");
    EXPECT_EQ(acme->PUBLISHER, "Acme Soft");
    EXPECT_EQ(acme->FILE_NAME, "C:\\Program Files\\Acme\\tray.exe");
    EXPECT_EQ(acme->ROOT_ID, 1);
    EXPECT_EQ(acme->KEY_NAME, QString::fromStdString(kRunKey));
    EXPECT_EQ(acme->WAY, stores::TRunSwitchWay::Record);
    EXPECT_EQ(row("Updater")->ROOT_ID, 2);
    const TRunRow* old = row("Old Tool");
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
    b.value(kRun, RegValue::fromString("Acme", command, platform::RegType::ExpandSz));
    b.windowsVersion(10, 0, 19045, "Windows 10 Pro");
    TwRunViewer& v = open();
    EXPECT_EQ(v.Way(), stores::TRunSwitchWay::Record);
    const int32_t id = static_cast<int32_t>(row("Acme")->ID);

    ASSERT_EQ(v.MoveTo(id, true), 0) << v.LastMoveError().toStdString();
    EXPECT_FALSE(machine->value(RegRoot::CurrentUser, kRunKey, "Acme"));
    const std::string record = "Software\\Microsoft\\Shared Tools\\MSConfig\\startupreg\\Acme";
    EXPECT_EQ(machine->value(RegRoot::LocalMachine, record, "command"),
              RegValue::fromString("command", command, platform::RegType::ExpandSz));
    // The record names the value, not the product: switching on finds the value by it.
    EXPECT_EQ(machine->value(RegRoot::LocalMachine, record, "item")->text(), "Acme");
    EXPECT_EQ(machine->value(RegRoot::LocalMachine, record, "hkey")->text(), "HKCU");
    EXPECT_EQ(machine->value(RegRoot::LocalMachine, record, "key")->text(), kRunKey);
    EXPECT_TRUE(machine->value(RegRoot::LocalMachine, record, "YEAR")->dword());
    EXPECT_FALSE(row("Acme")->ACTIVE);

    v.LoadList();
    ASSERT_NE(row("Acme"), nullptr);
    EXPECT_FALSE(row("Acme")->ACTIVE);
    EXPECT_EQ(row("Acme")->CAPTION, "Acme Tray");
    ASSERT_EQ(v.MoveTo(static_cast<int32_t>(row("Acme")->ID), false), 0);
    EXPECT_EQ(machine->value(RegRoot::CurrentUser, kRunKey, "Acme"),
              RegValue::fromString("Acme", command, platform::RegType::ExpandSz));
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
        .value(kRun, RegValue::fromString("A\\B", "C:\\Program Files\\Acme\\tray.exe -b"));
    TwRunViewer& v = open();
    ASSERT_EQ(v.MoveTo(static_cast<int32_t>(row("Dup", 1)->ID), true), 0);
    // The second entry of that name would overwrite the first one's record.
    EXPECT_EQ(v.MoveTo(static_cast<int32_t>(row("Dup", 2)->ID), true), MoveStatus::RecordExists);
    EXPECT_TRUE(machine->value(RegRoot::LocalMachine, kRunKey, "Dup"));
    EXPECT_TRUE(row("Dup", 2)->ACTIVE);
    EXPECT_EQ(v.MoveTo(static_cast<int32_t>(row("A\\B")->ID), true), MoveStatus::NameNotStorable);
    EXPECT_TRUE(machine->value(RegRoot::CurrentUser, kRunKey, "A\\B"));
    EXPECT_EQ(v.MoveTo(999, true), MoveStatus::NotFoundOff);
    EXPECT_EQ(v.MoveTo(999, false), MoveStatus::NotFoundOn);
    EXPECT_FALSE(MoveStatusText(MoveStatus::RecordExists).isEmpty());

    // Switching on does not overwrite a value the program wrote again meanwhile.
    v.LoadList();
    machine->setValue(RegRoot::CurrentUser, kRunKey, RegValue::fromString("Dup", "C:\\new.exe"));
    const TRunRow* off = nullptr;
    for (const TRunRow& r : db.FDMemTable_Run.rows) {
        if (r.NAME == "Dup" && !r.ACTIVE) {
            off = &r;
        }
    }
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(v.MoveTo(static_cast<int32_t>(off->ID), false), MoveStatus::RunValueExists);
    EXPECT_EQ(machine->value(RegRoot::CurrentUser, kRunKey, "Dup")->text(), "C:\\new.exe");
}

TEST_F(RunViewer, ApprovalValuesLiveUnderTheEntrysOwnRootAndMissingMeansOn) {
    openMachine();
    const QString wowRun = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
    EXPECT_EQ(
        GetApprovedState(*machine, RegRoot::LocalMachine, QString::fromStdString(kRunKey), "Acme"),
        -1);
    QString error;
    ASSERT_EQ(SetApprovedState(*machine, RegRoot::LocalMachine, QString::fromStdString(kRunKey),
                               "Acme", false, &error),
              0);
    ASSERT_EQ(SetApprovedState(*machine, RegRoot::LocalMachine, wowRun, "Acme", true, &error), 0);
    const std::string approved =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\";
    EXPECT_EQ(machine->value(RegRoot::LocalMachine, approved + "Run", "Acme")->data,
              (std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0x4E, 0xCF, 0x01}));
    EXPECT_EQ(machine->value(RegRoot::LocalMachine, approved + "Run32", "Acme")->data,
              (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(machine->keyExists(RegRoot::CurrentUser, approved + "Run"));
    EXPECT_EQ(
        GetApprovedState(*machine, RegRoot::LocalMachine, QString::fromStdString(kRunKey), "Acme"),
        0);
    EXPECT_EQ(GetApprovedState(*machine, RegRoot::LocalMachine, wowRun, "Acme"), 1);
    EXPECT_EQ(
        GetApprovedState(*machine, RegRoot::CurrentUser, QString::fromStdString(kRunKey), "Acme"),
        -1);
}

}  // namespace
}  // namespace tidora::services
