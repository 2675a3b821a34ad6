// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/run_viewer.h"

#include <QCryptographicHash>
#include <QDateTime>

#include "helpers/file_version.h"
#include "helpers/path_vars.h"
#include "helpers/reg_paths.h"
#include "services/run_approval.h"

namespace tidora::services {
namespace {

using platform::RegRoot;
using platform::RegValue;
using stores::RunRow;
using stores::RunSwitchWay;

// The two texts of a row's A_STR column, set from ACTIVE by appendRow and again by MoveTo after a
// successful switch.
const QString kYes = QStringLiteral("ДА");
const QString kNo = QStringLiteral("НЕТ");
// How much of a name that cannot be a key name its record's key keeps, to be recognised by.
constexpr qsizetype kRecordNameStart = 100;

// Names go to the machine's registry and file calls as std::string, which QString::toStdString
// fills with UTF-8.
std::string utf8(const QString& s) {
    return s.toStdString();
}

// A value that is missing or is not a string reads as empty text, so an absent or non-text record
// field looks the same as an empty one.
QString textOf(const std::optional<RegValue>& v) {
    return v && v->isString() ? QString::fromStdString(v->text()) : QString();
}

// The key of an entry's record: the entry's name where that can be a key name. A longer name, or
// one with a "\" in it, gets its first characters and a digest of the whole name, the same for
// every spelling of it that differs only in case, as the registry compares key names: a second
// entry of that name still finds the first one's record. The record's "item" keeps the name.
QString recordKeyName(const QString& name) {
    // A name that fits and has no backslash is used as it stands. MoveToActive can then rebuild
    // the record's key from NAME alone when RECORD is empty.
    if (name.size() <= static_cast<qsizetype>(platform::kMaxKeyNameUnits) &&
        !name.contains(QLatin1Char('\\'))) {
        return name;
    }
    QString start = name.left(kRecordNameStart);
    // Cutting at 100 units can split a surrogate pair. Dropping the lone high half keeps the start
    // valid UTF-16 and leaves 99 units.
    if (start.back().isHighSurrogate()) {
        start.chop(1);
    }
    // A backslash would turn the record into a nested key path, so it becomes an underscore in the
    // readable part. The digest is taken from the real name, so it still tells such a name apart
    // from one that really holds an underscore.
    start.replace(QLatin1Char('\\'), QLatin1Char('_'));
    // Case folding before hashing gives one digest for spellings the registry takes as the same
    // key. For a 300-unit name the result is its first 100 units, " #" and 16 hex digits, 118
    // units in all.
    const QByteArray digest =
        QCryptographicHash::hash(name.toCaseFolded().toUtf8(), QCryptographicHash::Sha256);
    return start + QStringLiteral(" #") + QString::fromLatin1(digest.toHex().left(16));
}

}  // namespace

// Both spellings of the records' parent key end in a backslash, so a record name can be appended
// directly. PassPathStr is the one used in machine calls, with LocalMachine passed apart as the
// root.
const QString TwRunViewer::aPassivePath =
    QStringLiteral("HKLM\\Software\\Microsoft\\Shared Tools\\MSConfig\\startupreg\\");
const QString TwRunViewer::PassPathStr =
    QStringLiteral("Software\\Microsoft\\Shared Tools\\MSConfig\\startupreg\\");

// Status 0 and -100 are matched by their numbers rather than by MoveStatus names. Any status not
// listed is shown as a generic error carrying its number.
QString MoveStatusText(int32_t status) {
    switch (status) {
        case 0:
            return QStringLiteral("Выполнено");
        case MoveStatus::NotFoundOff:
        case MoveStatus::NotFoundOn:
            return QStringLiteral("Запись не найдена в списке");
        case MoveStatus::NoNameOff:
        case MoveStatus::NoNameOn:
            return QStringLiteral("У записи нет имени");
        case -100:
            return QStringLiteral("Не удалось записать состояние в StartupApproved");
        case MoveStatus::RecordKeyFailed:
            return QStringLiteral("Не удалось создать запись об отключенном элементе");
        case MoveStatus::RecordNotWritten:
            return QStringLiteral("Запись об отключенном элементе не сохранилась");
        case MoveStatus::RunKeyMissingOff:
            return QStringLiteral("Раздел автозагрузки не найден");
        case MoveStatus::RunValueNotRemoved:
            return QStringLiteral("Не удалось удалить параметр автозагрузки");
        case MoveStatus::RecordExists:
            return QStringLiteral("Элемент с таким именем уже отключен");
        case MoveStatus::NotAText:
            return QStringLiteral("Параметр автозагрузки не содержит команды");
        case MoveStatus::NoRecord:
            return QStringLiteral("Запись об отключенном элементе не найдена");
        case MoveStatus::RunKeyFailedOn:
            return QStringLiteral("Не удалось открыть раздел автозагрузки");
        case MoveStatus::RunValueNotWritten:
            return QStringLiteral("Не удалось записать параметр автозагрузки");
        case MoveStatus::RunValueExists:
            return QStringLiteral("В разделе автозагрузки уже есть другой параметр с таким именем");
        case MoveStatus::RecordNotRemoved:
            return QStringLiteral("Не удалось удалить запись об отключенном элементе");
        case MoveStatus::NoRunKey:
            return QStringLiteral("В записи об отключенном элементе не указан раздел автозагрузки");
        default:
            return QStringLiteral("Ошибка %1").arg(status);
    }
}

// The way is fixed for the object's life. It is Approval only when the version code is 8 or more
// and the machine honours StartupApproved, and Record otherwise, for example on version 7.
TwRunViewer::TwRunViewer(platform::Machine& machine, int32_t awinVersion, int32_t userRSign,
                         bool a64flag, stores::RunTable& dataSet)
    : machine_(machine),
      way_(awinVersion >= 8 && machine.honoursStartupApproved() ? RunSwitchWay::Approval
                                                                : RunSwitchWay::Record),
      DataSet(dataSet) {
    // Category 2 and above also lists the machine-wide run keys. Below that, only the current
    // user's keys are read.
    const bool elevated = userRSign >= 2;
    const bool newer = awinVersion > 7;
    // Each path has a fixed slot, whatever else is filled. For version 10, elevated and 64-bit,
    // slots 0 to 7 are set; for version 7 and elevated, only 0 to 3. Slot 8 is never set here and
    // stays empty.
    aPaths[0] = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    aPaths[1] = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce");
    if (elevated) {
        aPaths[2] = QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
        aPaths[3] = QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce");
    }
    if (newer) {
        aPaths[4] = QStringLiteral(
            "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run");
    }
    if (elevated && newer) {
        aPaths[5] = QStringLiteral(
            "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run");
    }
    // The Wow6432Node keys are read only for an elevated user on a newer, 64-bit system.
    if (elevated && newer && a64flag) {
        aPaths[6] =
            QStringLiteral("HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run");
        aPaths[7] = QStringLiteral(
            "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce");
    }
}

// Rows are rebuilt from scratch, so a row ID from an earlier load may now name a different entry.
bool TwRunViewer::LoadList() {
    // FIsExecuteFlag is true only while the keys are being read, for callers that poll
    // IsExecuteFlag.
    FIsExecuteFlag = true;
    DataSet.open = true;
    DataSet.rows.clear();
    DataSet.currentRow = -1;
    // A run key that cannot be read is skipped without changing the result. Only the read of the
    // records decides what LoadList returns.
    for (const QString& path : aPaths) {
        if (!path.isEmpty()) {
            ReadRunKey(path);
        }
    }
    const bool result = ReadPassiveEntries();
    FIsExecuteFlag = false;
    return result;
}

// IDs are 1-based positions in load order, and MoveTo finds a row by this number. Each new row
// also becomes the current row.
void TwRunViewer::appendRow(RunRow row) {
    row.ID = static_cast<int64_t>(DataSet.rows.size()) + 1;
    row.STATE = 1;
    row.A_STR = row.ACTIVE ? kYes : kNo;
    row.WAY = way_;
    DataSet.rows.push_back(std::move(row));
    DataSet.currentRow = static_cast<int>(DataSet.rows.size()) - 1;
}

// The same texts for an entry whether it is on or off.
void TwRunViewer::versionTexts(const QString& file, QString& caption, QString& publisher) const {
    QStringList lines;
    // With no file or no version resource, caption and publisher keep whatever they already held;
    // for a fresh row that is empty text.
    if (file.isEmpty() || !machine_.exists(utf8(file)) ||
        !helpers::GetFileVersionStrings(machine_, file, lines)) {
        return;
    }
    // The field is the trimmed text after "key=" in the first line that starts with it. It is
    // empty when no line has that key.
    const auto field = [&](const char* key) {
        const QString prefix = QLatin1String(key) + QLatin1Char('=');
        for (const QString& line : lines) {
            if (line.startsWith(prefix)) {
                return line.mid(prefix.size()).trimmed();
            }
        }
        return QString();
    };
    for (const char* key : {"CompanyName", "LegalTradeMarks", "LegalCopyright"}) {
        if (publisher.isEmpty()) {
            publisher = field(key);
        }
    }
    // The caption prefers ProductName and falls back to FileDescription.
    caption = field("ProductName");
    if (caption.isEmpty()) {
        caption = field("FileDescription");
    }
}

bool TwRunViewer::ReadRunKey(const QString& aPath) {
    RegRoot root = RegRoot::CurrentUser;
    QString key;
    // The root and the key below it are kept in the row, so MoveTo can address the same value
    // later.
    helpers::SplitRegPath(aPath, root, key);
    const auto values = machine_.values(root, utf8(key));
    // A run key that does not exist or cannot be read adds no rows and returns false.
    if (!values) {
        return false;
    }
    for (const RegValue& v : *values) {
        const QString name = QString::fromStdString(v.name);
        // A value with a blank name, such as the key's default value, has no name to switch by, so
        // it is not listed.
        if (name.trimmed().isEmpty()) {
            continue;
        }
        RunRow row;
        row.ROOT_ID = helpers::RootKeyToIndex(root);
        row.KEY_NAME = key;
        row.NAME = name;
        // A non-string value gets an empty command and therefore no file name.
        row.VALUE = v.isString() ? QString::fromStdString(v.text()) : QString();
        row.FILE_NAME =
            row.VALUE.isEmpty() ? QString() : helpers::ExtractCommandPath(machine_, row.VALUE);
        versionTexts(row.FILE_NAME, row.CAPTION, row.PUBLISHER);
        // In the Record way, only entries whose command resolves to a file are listed, and every
        // listed run value is on. In the Approval way, every named value is listed and its state
        // comes from the approval value.
        if (way_ == RunSwitchWay::Record) {
            if (row.FILE_NAME.isEmpty()) {
                continue;
            }
            row.ACTIVE = true;
        } else {
            // Without an approval value the system runs the entry.
            row.ACTIVE = GetApprovedState(machine_, root, key, name) != 0;
        }
        appendRow(std::move(row));
    }
    return true;
}

// Records exist only in the Record way. In the Approval way an entry stays in its run key, so
// there is nothing more to read.
bool TwRunViewer::ReadPassiveEntries() {
    if (way_ != RunSwitchWay::Record) {
        return true;
    }
    // chopped(1) drops the trailing backslash so that the parent key itself can be listed.
    const std::string records = utf8(PassPathStr.chopped(1));
    const auto names = machine_.subkeyNames(RegRoot::LocalMachine, records);
    // A parent key that cannot be listed makes LoadList return false, even though the run keys
    // were read.
    if (!names) {
        return false;
    }
    for (const std::string& name : *names) {
        const std::string recordKey = records + "\\" + name;
        const auto read = [&](const char* value) {
            return textOf(machine_.value(RegRoot::LocalMachine, recordKey, value));
        };
        RunRow row;
        row.VALUE = read("command").trimmed();
        const QString hkey = read("hkey").trimmed();
        // An empty hkey gives -1, and such a record is skipped below.
        row.ROOT_ID = hkey.isEmpty() ? -1 : helpers::RegPathRootIndex(hkey);
        // The run value's name exactly, spaces included: switching on writes the value by it.
        row.NAME = read("item");
        // RECORD keeps the record's own key name, which MoveToActive uses directly instead of
        // recomputing it from NAME.
        row.RECORD = QString::fromStdString(name);
        if (row.NAME.trimmed().isEmpty()) {
            row.NAME = row.RECORD;
        }
        // KEY_NAME may stay empty here. MoveToActive then refuses the switch with NoRunKey.
        row.KEY_NAME = read("key").trimmed();
        row.FILE_NAME =
            row.VALUE.isEmpty() ? QString() : helpers::ExtractCommandPath(machine_, row.VALUE);
        versionTexts(row.FILE_NAME, row.CAPTION, row.PUBLISHER);
        // Only records that name a root and a command are listed, always as off.
        if (row.ROOT_ID >= 0 && !row.VALUE.isEmpty()) {
            row.ACTIVE = false;
            appendRow(std::move(row));
        }
    }
    return true;
}

int32_t TwRunViewer::MoveTo(int32_t aID, bool apassiveFlag) {
    // The error text is cleared first so that LastMoveError describes only this call.
    lastMoveError_.clear();
    const int index = DataSet.indexOfId(aID);
    if (index < 0) {
        // The two not-found codes tell the directions apart: -1 when switching off and -1000 when
        // switching on.
        return apassiveFlag ? MoveStatus::NotFoundOff : MoveStatus::NotFoundOn;
    }
    // The row becomes current even when the switch fails below.
    DataSet.currentRow = index;
    // The switch works on a copy. The table row is replaced only when the status is not negative,
    // so a failed switch leaves the row as it was.
    RunRow row = DataSet.rows[static_cast<size_t>(index)];
    if (row.NAME.isEmpty()) {
        return apassiveFlag ? MoveStatus::NoNameOff : MoveStatus::NoNameOn;
    }
    int32_t status = 0;
    if (way_ == RunSwitchWay::Approval) {
        // Only the approval value in the entry's own root changes. The run value is not touched,
        // so the row's other fields stay the same.
        status = SetApprovedState(machine_, helpers::IndexToRootKey(row.ROOT_ID), row.KEY_NAME,
                                  row.NAME, !apassiveFlag, &lastMoveError_);
        if (status >= 0) {
            row.ACTIVE = !apassiveFlag;
        }
    } else {
        // In the Record way, the direction functions update ACTIVE, RECORD and VALUE on the copy
        // themselves.
        status = apassiveFlag ? MoveToPassive(row) : MoveToActive(row);
    }
    if (status >= 0) {
        row.A_STR = row.ACTIVE ? kYes : kNo;
        DataSet.rows[static_cast<size_t>(index)] = row;
    }
    return status;
}

int32_t TwRunViewer::writeRecord(const RunRow& row, const QString& record,
                                 const RegValue& command) {
    // The record lives under LocalMachine whatever root the entry came from. Its hkey and key
    // values say where the entry goes back to.
    const std::string key = utf8(PassPathStr + record);
    if (const platform::OpResult created = machine_.createKey(RegRoot::LocalMachine, key);
        !created) {
        lastMoveError_ = QString::fromStdString(created.error());
        return MoveStatus::RecordKeyFailed;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // Only the name changes, so the stored command keeps the type and bytes the run value had.
    RegValue storedCommand = command;
    storedCommand.name = "command";
    const std::vector<RegValue> values{
        storedCommand,
        RegValue::fromString("key", utf8(row.KEY_NAME)),
        RegValue::fromString("hkey", utf8(helpers::RootIndexToName(row.ROOT_ID))),
        // The value's name: switching on finds the run value by it.
        RegValue::fromString("item", utf8(row.NAME)),
        RegValue::fromDword("YEAR", static_cast<uint32_t>(now.date().year())),
        RegValue::fromDword("MONTH", static_cast<uint32_t>(now.date().month())),
        RegValue::fromDword("DAY", static_cast<uint32_t>(now.date().day())),
        RegValue::fromDword("HOUR", static_cast<uint32_t>(now.time().hour())),
        RegValue::fromDword("MINUTE", static_cast<uint32_t>(now.time().minute())),
        RegValue::fromDword("SECOND", static_cast<uint32_t>(now.time().second())),
        RegValue::fromString("inimapping", "0"),
    };
    // A failed write stops further writes but is not returned here. The read-back below then finds
    // a value missing or different and removes the partial record.
    for (const RegValue& v : values) {
        const platform::OpResult written = machine_.setValue(RegRoot::LocalMachine, key, v);
        if (!written) {
            lastMoveError_ = QString::fromStdString(written.error());
            break;
        }
    }
    // The run value goes only once its record reads back whole.
    for (const RegValue& v : values) {
        const auto stored = machine_.value(RegRoot::LocalMachine, key, v.name);
        if (!stored || stored->type != v.type || stored->data != v.data) {
            // Removing the whole record key keeps a half-written record from being listed later or
            // from blocking the name through RecordExists.
            machine_.deleteKeyTree(RegRoot::LocalMachine, key);
            return MoveStatus::RecordNotWritten;
        }
    }
    return 0;
}

int32_t TwRunViewer::MoveToPassive(RunRow& row) {
    const RegRoot root = helpers::IndexToRootKey(row.ROOT_ID);
    // The key name is computed the same way MoveToActive computes it when RECORD is empty.
    const QString record = recordKeyName(row.NAME);
    // One record per name: a second entry of the same name (in another run key) would
    // overwrite the first one's record and lose it.
    if (machine_.keyExists(RegRoot::LocalMachine, utf8(PassPathStr + record))) {
        return MoveStatus::RecordExists;
    }
    // This is checked before anything is written, so a missing run key leaves no record behind.
    if (!machine_.keyExists(root, utf8(row.KEY_NAME))) {
        return MoveStatus::RunKeyMissingOff;
    }
    const auto command = machine_.value(root, utf8(row.KEY_NAME), utf8(row.NAME));
    // A run value that no longer exists is reported as RunValueNotRemoved.
    if (!command) {
        return MoveStatus::RunValueNotRemoved;
    }
    if (!command->isString()) {
        return MoveStatus::NotAText;
    }
    // The record is written and read back before the run value is deleted. A failure at any of
    // these steps leaves the entry in its run key.
    if (const int32_t written = writeRecord(row, record, *command); written < 0) {
        return written;
    }
    if (const platform::OpResult deleted =
            machine_.deleteValue(root, utf8(row.KEY_NAME), utf8(row.NAME));
        !deleted) {
        lastMoveError_ = QString::fromStdString(deleted.error());
        // If the run value cannot be deleted, the record is removed again, so the entry is not
        // both in its run key and recorded as off.
        machine_.deleteKeyTree(RegRoot::LocalMachine, utf8(PassPathStr + record));
        return MoveStatus::RunValueNotRemoved;
    }
    row.ACTIVE = false;
    row.RECORD = record;
    // VALUE takes the command as it was actually read from the run key, replacing the text read at
    // load time.
    row.VALUE = QString::fromStdString(command->text());
    return 0;
}

int32_t TwRunViewer::MoveToActive(RunRow& row) {
    // A record without its key would put the value at the root, where nothing runs it.
    if (row.KEY_NAME.trimmed().isEmpty()) {
        return MoveStatus::NoRunKey;
    }
    const RegRoot root = helpers::IndexToRootKey(row.ROOT_ID);
    // A record read at load time has RECORD set. Otherwise the name is recomputed from NAME, which
    // gives the same key MoveToPassive chose.
    const std::string recordKey =
        utf8(PassPathStr + (row.RECORD.isEmpty() ? recordKeyName(row.NAME) : row.RECORD));
    const auto recorded = machine_.value(RegRoot::LocalMachine, recordKey, "command");
    // Without the record's command there is nothing to write back.
    if (!recorded) {
        return MoveStatus::NoRecord;
    }
    RegValue command = *recorded;
    command.name = utf8(row.NAME);
    // A command that is not text is replaced by the row's VALUE text, so the run value always gets
    // a string.
    if (!command.isString()) {
        command = RegValue::fromString(command.name, utf8(row.VALUE));
    }
    const auto existing = machine_.value(root, utf8(row.KEY_NAME), command.name);
    // A value of the same name with the same data counts as already there and is written over.
    // Only different data refuses the switch.
    if (existing && existing->data != command.data) {
        return MoveStatus::RunValueExists;
    }
    // The run key is created in case it no longer exists while the entry is off.
    if (const platform::OpResult created = machine_.createKey(root, utf8(row.KEY_NAME)); !created) {
        lastMoveError_ = QString::fromStdString(created.error());
        return MoveStatus::RunKeyFailedOn;
    }
    const platform::OpResult written = machine_.setValue(root, utf8(row.KEY_NAME), command);
    // The value is read back and compared before the record is deleted, so a failed write keeps
    // the record.
    const auto back = machine_.value(root, utf8(row.KEY_NAME), command.name);
    if (!written || !back || back->data != command.data) {
        lastMoveError_ = QString::fromStdString(written.error());
        return MoveStatus::RunValueNotWritten;
    }
    // If the record cannot be deleted, the run value stays written but the status is negative. The
    // table row therefore still shows the entry as off.
    if (const platform::OpResult deleted = machine_.deleteKeyTree(RegRoot::LocalMachine, recordKey);
        !deleted) {
        lastMoveError_ = QString::fromStdString(deleted.error());
        return MoveStatus::RecordNotRemoved;
    }
    row.ACTIVE = true;
    row.RECORD.clear();
    return 0;
}

// The call refuses when the table is closed or currentRow is out of range.
bool TwRunViewer::ExchangeCurrent(bool aNotFlag) {
    if (!DataSet.open || DataSet.currentRow < 0 ||
        DataSet.currentRow >= static_cast<int>(DataSet.rows.size())) {
        return false;
    }
    const RunRow& row = DataSet.rows[static_cast<size_t>(DataSet.currentRow)];
    if (row.ID < 0) {
        return false;
    }
    // The current ACTIVE is passed as apassiveFlag, so an active row is switched off and an
    // inactive one on. aNotFlag inverts this, switching the row to the state it already has.
    // MoveTo's status is dropped; true only says that a row was tried.
    MoveTo(static_cast<int32_t>(row.ID), aNotFlag ? !row.ACTIVE : row.ACTIVE);
    return true;
}

}  // namespace tidora::services
