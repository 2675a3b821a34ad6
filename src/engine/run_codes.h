// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace tidora::engine {

// What a progress notification of a run reports. The items send theirs; the group sends those of
// its passes, without an item, and the end of each item in a pass.
enum class CleanOperation : int32_t {
    AnalysisPassStart = 0,
    AnalysisStart = 2,
    SearchStart = 4,  // after the item's pre-count
    Found = 5,        // an entry was found and stored
    AnalysisEnd = 8,  // not sent when the analysis was cancelled
    AnalysisPassItemDone = 9,
    CleaningPassStart = 11,
    Processed = 15,    // a stored entry was cleaned, or failed to be
    CleaningEnd = 18,  // not sent when the cleaning was cancelled
    CleaningPassItemDone = 19,
};

// Where the group's passes stand.
enum class PassState : int32_t {
    Idle = 0,
    AnalysisRunning = 1,
    CleaningRunning = 2,
    // Failed: the working tables could not be prepared (emptied, the rows of switched-off items
    // dropped), or an item's rows could not be written or read back; they stay so until the next
    // pass starts.
    AnalysisFailed = -1,
    CleaningFailed = -2,
};

// A pass that failed: before any item ran, or because the working database failed an item.
constexpr bool PassFailed(PassState state) {
    return state == PassState::AnalysisFailed || state == PassState::CleaningFailed;
}

// A pass at work (not idle, not failed).
constexpr bool PassRunning(PassState state) {
    return state == PassState::AnalysisRunning || state == PassState::CleaningRunning;
}

// The phase of the group's background operation; it keeps its last value after the run.
enum class RunPhase : int32_t {
    None = 0,          // no run yet
    Analysis = 1,      // an analysis on its own
    AnalysisHalf = 2,  // the analysis half of a cleaning
    CleaningHalf = 4,  // the cleaning half of a cleaning
};

}  // namespace tidora::engine
