// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace tidora::stores {

// How an autorun entry is switched off and on.
enum class RunSwitchWay : int32_t {
    // The run value is removed and kept in the record of a disabled entry (msconfig's startupreg).
    Record = 1,
    // The run value stays; its approval value in StartupApproved says off.
    Approval = 2,
};

// One autorun entry: a value of a run key, or the record of one switched off.
struct RunRow {
    int64_t ID = 0;
    int32_t ROOT_ID = 0;  // registry root table index of the run key
    QString NAME;         // the run value's name
    QString KEY_NAME;     // the run key below its root
    QString CAPTION;
    QString FILE_NAME;
    QString VALUE;  // the command
    QString PUBLISHER;
    int32_t STATE = 1;
    bool ACTIVE = false;
    QString A_STR;  // "ДА" or "НЕТ"
    RunSwitchWay WAY = RunSwitchWay::Record;
    // The subkey of the record that holds a switched-off entry; empty for a run value.
    QString RECORD;

    bool operator==(const RunRow&) const = default;
};

// The autorun table (FDMemTable_Run): the rows of the last load, with a current row.
struct RunTable {
    bool open = false;
    std::vector<RunRow> rows;
    int currentRow = -1;

    int indexOfId(int64_t id) const {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].ID == id) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

}  // namespace tidora::stores
