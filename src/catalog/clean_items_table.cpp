// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalog/clean_items_table.h"

namespace tidora::catalog {

// Linear scan, case-sensitive; with duplicate names the first row wins.
int CleanItemsTable::indexOfLatName(const QString& latName) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].LAT_NAME == latName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Linear scan; the index is narrowed to int, which holds while the table stays below INT_MAX rows.
int CleanItemsTable::indexOfId(int32_t id) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].ID == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace tidora::catalog
