// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/other_clean_item.h"

#include "diagnostics/code_trace.h"

namespace tidora::engine {

TOtherCleanItem::TOtherCleanItem(platform::Machine& machine, ClipboardAccess* clipboard,
                                 int32_t actID, int32_t acatID, int32_t aID,
                                 const QString& aLat_name)
    : TbaseCleanItem(machine, actID, acatID, aID, aLat_name), clipboard_(clipboard) {
    // Type 3 is the kind passed to Inner_FindEventProc for every pseudo-entry.
    FTypeID = 3;
}

bool TOtherCleanItem::EvaluateCount(int32_t) {
    // Outside analysis the count is 1. In analysis, only item 51 counts 1 and every other item
    // counts 0.
    FCount = (!IsAnalysisRegime() || iD == 51) ? 1 : 0;
    return FCount > 0;
}

bool TOtherCleanItem::AnalysisRun(int32_t) {
    setState(catalog::ItemState::AnalysisRunning);
    sendOperation(CleanOperation::AnalysisStart, 0);
    FCurrNum = 0;
    sendState();
    sendOperation(CleanOperation::SearchStart, 0);
    // Item 10 sends no entry in analysis, so its FCurrNum stays 0.
    if (iD != 10) {
        reportPseudoEntry(helpers::StoreOperation::Insert);
    }
    const bool cancelled = exitRequested();
    setState(cancelled ? catalog::ItemState::AnalysisCancelled
                       : catalog::ItemState::AnalysisFinished);
    if (!cancelled) {
        sendOperation(CleanOperation::AnalysisEnd, 1);
    }
    sendState();
    return true;
}

bool TOtherCleanItem::Run(int32_t) {
    FCurrNum = 0;
    setState(catalog::ItemState::CleaningRunning);
    sendState();
    // A false Empty() only traces a warning; the item still reports its entry as deleted below.
    if (iD == kClipboardItemId && clipboard_ && !clipboard_->Empty()) {
        diagnostics::TraceCmd(
            QStringLiteral("warn:"),
            QStringLiteral("TOtherCleanItem.Run: the clipboard cannot be opened"));
    }
    reportPseudoEntry(helpers::StoreOperation::MarkDeleted);
    const bool cancelled = exitRequested();
    setState(cancelled ? catalog::ItemState::CleaningCancelled
                       : catalog::ItemState::CleaningFinished);
    if (!cancelled) {
        sendOperation(CleanOperation::CleaningEnd, 1);
    }
    sendState();
    return true;
}

// Builds a single record for the item and sends it down the same path a find takes, so it is
// reported and counted.
void TOtherCleanItem::reportPseudoEntry(helpers::StoreOperation regime) {
    helpers::TwCleanRecord record;
    record.RecType = 3;
    record.pID = 1;
    record.Regime = regime;
    bool go = true;
    Inner_FindEventProc(FTypeID, &record, go);
}

void TOtherCleanItem::Inner_FindEventProc(int kind, helpers::TwCleanRecord* record,
                                          bool& aContinue) {
    // A cancel stops the report and tells the caller not to go on; a negative kind is ignored.
    aContinue = !exitRequested();
    if (kind < 0 || !aContinue) {
        return;
    }
    if (!record) {
        diagnostics::TraceCmd(QStringLiteral("err:"),
                              QStringLiteral("TOtherCleanItem.Inner_FindEventProc L-ptr=nil!"));
        return;
    }
    const bool analysing = IsAnalysisRegime();
    if (analysing) {
        record->CL_iD = iD;
        record->Regime = helpers::StoreOperation::Insert;
        // In analysis, a record described as "***" is dropped after its id and regime are set, and
        // it is neither sent nor counted.
        if (record->Desc == QLatin1String("***")) {
            return;
        }
    }
    sendData(record);
    // FCurrNum counts only the records actually sent.
    ++FCurrNum;
    // The codes are the reverse of the other classes'.
    sendOperation(analysing ? CleanOperation::Processed : CleanOperation::Found, record->Name, 1,
                  FCurrNum, FCount);
}

}  // namespace tidora::engine
