// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>

#include "catalog/item_state.h"

namespace tidora::engine {

// The totals of one pass.
struct TCleanResultRecord {
    int64_t FilesCount = 0;
    double FilesSize = 0;  // bytes; -1 when the file query failed
    QString FilesSizeStr;
    int64_t RegCount = 0;
    int64_t RegSize = 0;  // always 0; -1 when the registry query failed
    QString RegSizeStr;
    // Created until the pass has ended; then how it ended (analysis or cleaning, cancelled or
    // finished).
    catalog::ItemState State = catalog::ItemState::Created;
    QString StateStr;
    // Of a cleaning: the file and registry rows that could not be deleted.
    int64_t FilesFailed = 0;
    int64_t RegFailed = 0;
};

}  // namespace tidora::engine
