// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/program_rows.h"

#include "diagnostics/date_time.h"
#include "diagnostics/interface_locale.h"
#include "frame/settings_value_text.h"

namespace tidora::stores {

// Converts installed-program data between the in-memory TProgram, the ProgramRow that mirrors the
// table's columns, and SQLite statements. Install dates go into the row as text in the interface
// locale and come back as a day count. ProgramRowFromRecord feeds BindProgramColumns on writes,
// and ReadProgramRow feeds ReadProgramRecord on reads.
QString InstallDateToText(double days) {
    const QDateTime dateTime = diagnostics::dateTimeFromDays(days);
    return dateTime.isValid() ? frame::formatDateTime(dateTime, diagnostics::interfaceLocale())
                              : QString();
}

double InstallDateFromText(const QString& text) {
    const std::optional<QDateTime> dateTime =
        frame::parseDateTime(text, diagnostics::interfaceLocale());
    // A text the interface locale cannot parse gives 0, the value TProgram uses for no install
    // date.
    return dateTime ? diagnostics::daysFromDateTime(*dateTime) : 0.0;
}

ProgramRow ProgramRowFromRecord(const TProgram& record) {
    ProgramRow row;
    // BindProgramColumns binds every column except ProgID, so this value never reaches a write
    // statement.
    row.ProgID = record.Id;
    row.ProgName = record.PrgName;
    row.ProgPublisher = record.Publisher;
    row.ProgSize = record.iSize;
    row.ProgVersion = record.PrgVersion;
    row.ProgCmd = record.Command;
    row.ProgInstallDate = InstallDateToText(record.InstallDate);
    row.ProgIco = record.IconStreamRef;
    row.ProgIcoSign = record.prgIconSign;
    row.ProgSys = record.prgSysComponent;
    row.ProgSizeStr = record.Size;
    // A new row always starts unselected, whatever the record's dSelect holds.
    row.ProgSelect = 0;
    return row;
}

// Every column is found by name, so the order of columns in the select does not matter.
ProgramRow ReadProgramRow(const SqliteStatement& stmt) {
    ProgramRow row;
    row.ProgID = stmt.columnInt64(stmt.columnIndex("ProgID"));
    row.ProgName = stmt.columnText(stmt.columnIndex("ProgName"));
    row.ProgPublisher = stmt.columnText(stmt.columnIndex("ProgPublisher"));
    row.ProgSize = stmt.columnInt64(stmt.columnIndex("ProgSize"));
    row.ProgVersion = stmt.columnText(stmt.columnIndex("ProgVersion"));
    row.ProgCmd = stmt.columnText(stmt.columnIndex("ProgCmd"));
    row.ProgInstallDate = stmt.columnText(stmt.columnIndex("ProgInstallDate"));
    row.ProgIco = stmt.columnBlob(stmt.columnIndex("ProgIco"));
    row.ProgIcoSign = stmt.columnInt64(stmt.columnIndex("ProgIcoSign"));
    row.ProgSys = stmt.columnInt64(stmt.columnIndex("ProgSys"));
    row.ProgSizeStr = stmt.columnText(stmt.columnIndex("ProgSizeStr"));
    row.ProgSelect = stmt.columnInt64(stmt.columnIndex("ProgSelect"));
    return row;
}

// Only the fields below are assigned; the icon fields, dResult and dOperation keep whatever the
// record already held.
void ReadProgramRecord(const ProgramRow& row, TProgram& record) {
    // ProgID is narrowed to the 32 bits of TProgram::Id.
    record.Id = static_cast<int32_t>(row.ProgID);
    record.PrgName = row.ProgName;
    record.Publisher = row.ProgPublisher;
    record.Size = row.ProgSizeStr;
    record.PrgVersion = row.ProgVersion;
    record.Command = row.ProgCmd;
    record.InstallDate = InstallDateFromText(row.ProgInstallDate);
    record.prgIconSign = static_cast<int32_t>(row.ProgIcoSign);
    record.prgSysComponent = static_cast<int32_t>(row.ProgSys);
    record.iSize = row.ProgSize;
    // Any nonzero ProgSelect counts as selected.
    record.dSelect = row.ProgSelect != 0;
}

// Binds eleven named parameters, one for every column except ProgID.
void BindProgramColumns(SqliteStatement& stmt, const ProgramRow& row) {
    stmt.bindText(":ProgName", row.ProgName);
    stmt.bindText(":ProgPublisher", row.ProgPublisher);
    stmt.bindInt64(":ProgSize", row.ProgSize);
    stmt.bindText(":ProgVersion", row.ProgVersion);
    stmt.bindText(":ProgCmd", row.ProgCmd);
    stmt.bindText(":ProgInstallDate", row.ProgInstallDate);
    // An empty icon is stored as NULL, not as a zero-length blob.
    if (row.ProgIco.isEmpty()) {
        stmt.bindNull(":ProgIco");
    } else {
        stmt.bindBlob(":ProgIco", row.ProgIco);
    }
    stmt.bindInt64(":ProgIcoSign", row.ProgIcoSign);
    stmt.bindInt64(":ProgSys", row.ProgSys);
    stmt.bindText(":ProgSizeStr", row.ProgSizeStr);
    stmt.bindInt64(":ProgSelect", row.ProgSelect);
}

}  // namespace tidora::stores
