// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>

#include "app/run_progress.h"
#include "catalog/item_state.h"

namespace tidora::app {

// The result of a finished analysis or cleaning as a window shows it.
struct TwResultRecord {
    QString countStr;
    engine::RunPhase runSign = engine::RunPhase::None;
    int32_t actionID = 0;                                      // 1 file system, 2 registry
    catalog::ItemState resCode = catalog::ItemState::Created;  // of the current clean item
    QString actionName;
    QString operationName;
    QString StateDesc;
    QString infoSizeStr;
    QString infoCountStr;
    QString operationTimeStr;
};

// The visible window the controller drives: the main window in a normal run, the progress dialog
// in a scheduled one. Every call comes on the main thread.
class RunView {
public:
    virtual ~RunView() = default;

    virtual void SetPositionData(const TwProgressRecord& aProgressRec) = 0;
    virtual void SetResultData(const TwResultRecord& aresRec) = 0;
    // The run report, modal over this view; coefficient -1 shows none.
    virtual void ShowResultReport(double coefficient, const QString& text) = 0;
    // The working database's views were read again: grids show their rows anew.
    virtual void ViewsRefreshed() = 0;
    // A view that announces runs (the progress dialog) shows which kind is starting: analysis
    // (aRegime 0) or cleaning, under the regime's name.
    virtual void SetHomedata(int, const QString&, int) {}
    // Another start of the program handed over to this one: the window comes to the front.
    virtual void BringToFront() = 0;
    // Groups of controls disabled (negative) or enabled again while a list loads (-20, 1).
    virtual void SetControlsState(int32_t) {}
    // The machine's description for the caption band.
    virtual void SetCaptionDesc(const QString&) {}
};

}  // namespace tidora::app
