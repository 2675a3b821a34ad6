// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/statistics_table.h"

namespace tidora::stores {

// Linear scan, so each call costs one pass over the rows; the first match wins, and an empty table
// gives -1.
int ExpDataTable::indexOfId(int32_t id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].ID == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// One detail per row in table order, rows with SIGN 0 included, so a snapshot keeps the items that
// did not take part.
std::vector<HistExpDetail> ExpDataTable::HistExpDetails() const {
    std::vector<HistExpDetail> details;
    details.reserve(rows_.size());
    for (const ExpDataRow& row : rows_) {
        details.push_back({row.TYPE, row.ID, row.RES_COUNT, row.RES_SIZE, row.SIGN});
    }
    return details;
}

}  // namespace tidora::stores
