// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace tidora::catalog {

// Where a clean item stands. The history keeps the state a pass ended in as its number.
enum class ItemState : int32_t {
    // What the group reports as the current item's state while it has no current item.
    NoItem = -1,
    Created = 0,  // never run
    AnalysisRunning = 1,
    AnalysisCancelled = 2,
    AnalysisFinished = 3,
    CleaningRunning = 5,
    CleaningCancelled = 6,
    CleaningFinished = 7,
};

}  // namespace tidora::catalog
