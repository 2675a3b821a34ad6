// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/reg_row_entry.h"

#include "helpers/reg_paths.h"

namespace tidora::engine {

RegRowEntry RegRowEntryOf(int32_t itemId, const helpers::TwCleanRecord& row) {
    RegRowEntry entry;
    entry.root = helpers::IndexToRootKey(row.HomekeyID);
    // Which entry a row stands for depends on the item, and for two items on the row's kind:
    // App Paths and Uninstall rows name a stale subkey, which goes as a whole.
    QString key = row.Name;
    entry.wholeKey = itemId == 102 || itemId == 109 || (itemId == 106 && row.pID == 1) ||
                     (itemId == 108 && row.pID == 2);
    if (itemId == 101) {
        key = row.Name.isEmpty() ? row.Value : row.Name + QLatin1Char('\\') + row.Value;
        entry.wholeKey = true;
    }
    entry.key = key.toStdString();
    if (!entry.wholeKey) {
        entry.value = row.Value.toStdString();
    }
    return entry;
}

}  // namespace tidora::engine
