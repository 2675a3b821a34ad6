// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/grid_rows.h"

namespace tidora::stores {

// Each field is looked up by column name, not by position, so the select may list the columns in
// any order; the lookup is repeated for every row read.
FileRow ReadFileRow(const SqliteStatement& stmt) {
    FileRow row;
    row.ID = stmt.columnInt64(stmt.columnIndex("ID"));
    row.CLEAN_ID = stmt.columnInt64(stmt.columnIndex("CLEAN_ID"));
    // NAME and SIZESTR are read as text, DATE as a double day count, and every other column as a
    // 64-bit integer, matching the field types of FileRow.
    row.NAME = stmt.columnText(stmt.columnIndex("NAME"));
    row.SIZE = stmt.columnInt64(stmt.columnIndex("SIZE"));
    row.DATE = stmt.columnDouble(stmt.columnIndex("DATE"));
    row.STATE = stmt.columnInt64(stmt.columnIndex("STATE"));
    row.ACTIVE = stmt.columnInt64(stmt.columnIndex("ACTIVE"));
    row.P_ID = stmt.columnInt64(stmt.columnIndex("P_ID"));
    row.SIZESTR = stmt.columnText(stmt.columnIndex("SIZESTR"));
    return row;
}

// The same by-name reading as ReadFileRow, for the eleven columns of Regs_T; HOMEKEY and W_VALUE
// come as integers, HKSTR and VALUE as text.
RegRow ReadRegRow(const SqliteStatement& stmt) {
    RegRow row;
    row.ID = stmt.columnInt64(stmt.columnIndex("ID"));
    row.CLEAN_ID = stmt.columnInt64(stmt.columnIndex("CLEAN_ID"));
    row.HOMEKEY = stmt.columnInt64(stmt.columnIndex("HOMEKEY"));
    row.NAME = stmt.columnText(stmt.columnIndex("NAME"));
    row.TYPE = stmt.columnInt64(stmt.columnIndex("TYPE"));
    row.VALUE = stmt.columnText(stmt.columnIndex("VALUE"));
    row.W_VALUE = stmt.columnInt64(stmt.columnIndex("W_VALUE"));
    row.STATE = stmt.columnInt64(stmt.columnIndex("STATE"));
    row.ACTIVE = stmt.columnInt64(stmt.columnIndex("ACTIVE"));
    row.P_ID = stmt.columnInt64(stmt.columnIndex("P_ID"));
    row.HKSTR = stmt.columnText(stmt.columnIndex("HKSTR"));
    return row;
}

}  // namespace tidora::stores
