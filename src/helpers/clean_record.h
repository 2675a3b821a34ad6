// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace tidora::helpers {

// The STATE of a found row in the working database (Files_T, Regs_T), stored as its number.
enum class RowState : int32_t {
    MarkedForDeletion = 1,
    Deleted = 2,
    DeletionFailed = 3,
    AccessDenied = 4,  // nothing of the cleaner's own writes it
};

// What storing a record does with the rows of its item.
enum class StoreOperation : int32_t {
    DeleteItemRows = 0,
    Insert = 1,
    MarkDeleted = 2,
    MarkFailed = 3,
};

// One found entry, handed from the scanners and registry checks to the items and on to the
// working database.
struct TwCleanRecord {
    int32_t RecType = 0;  // 1 file or recycle-bin item, 2 registry entry, 3 pseudo entry
    StoreOperation Regime = StoreOperation::DeleteItemRows;
    int64_t id = 0;
    int64_t rowNum = 0;
    int32_t CL_iD = 0;
    int32_t pID = 0;
    int64_t Size = 0;
    double Date = 0;   // day count since 1899-12-30
    double mDate = 0;  // day count since 1899-12-30
    RowState State{};  // none of the states until the record is found or read back
    bool Active = false;
    QString Name;
    QString Desc;
    QString SizeStr;
    int32_t HomekeyID = 1;
    int32_t DtType = 2;
    QString Value;
    int64_t wvalue = 0;
};

// All numbers 0, texts empty, Active false; HomekeyID 1 and DtType 2.
inline void ClearCleanRecord(TwCleanRecord& record) {
    record = TwCleanRecord{};
}

// kind: -1, -2, -4 heartbeats (no record); 1 file, 2 registry entry, 3 recycle-bin item. The
// callee clears aContinue to stop the scan.
using FoundCallback = std::function<void(int kind, TwCleanRecord* record, bool& aContinue)>;
// kind: 1 file, 2 folder. The callee clears aAccept to skip the entry.
using NameFilter = std::function<void(int kind, const QString& name, bool& aAccept)>;

// True when no filter is set, else what the filter answers.
inline bool CallNameFilter(int kind, QStringView name, const NameFilter& filter) {
    bool accept = true;
    if (filter) {
        filter(kind, name.toString(), accept);
    }
    return accept;
}

}  // namespace tidora::helpers
