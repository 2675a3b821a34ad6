// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/temp_files_clean_item.h"

#include "catalog/item_paths.h"
#include "diagnostics/code_trace.h"
#include "engine/imitation_mode.h"
#include "helpers/folder_scanners.h"
#include "helpers/system_facts.h"
#include "stores/working_database.h"

namespace tidora::engine {

namespace {

constexpr int32_t kRecycleBinId = 10;

// These are the shortcut items. They search every folder, even a link, and their pre-count is just
// 1. They scan with ScanShortcuts, and the deleter lets them remove only top-level shortcuts below
// a linked folder.
bool isShortcutItem(int32_t id) {
    return id == 17 || id == 18 || id == 54;
}

// Sends one diagnostics line tagged with its command, such as enter:, note:, warn: or exit:.
void trace(const char* command, const QString& text) {
    diagnostics::TraceCmd(QString::fromLatin1(command), text);
}

}  // namespace

TtempFilesCleanItem::TtempFilesCleanItem(platform::Machine& machine, catalog::TCleanPaths_DM* paths,
                                         int32_t actID, int32_t acatID, int32_t aID,
                                         const QString& aLat_name)
    : TbaseCleanItem(machine, actID, acatID, aID, aLat_name) {
    FTypeID = 1;
    // Fills FmaskStr, ExceptList and VarList, which every scan, count and folder lookup below
    // reads.
    catalog::DefineItemPaths(machine, paths, actID, acatID, aID, FmaskStr, ExceptList, VarList);
    catalog::RegisterItemName(paths, acatID, aID, aLat_name);
}

bool TtempFilesCleanItem::EvaluateCount(int32_t acRg) {
    trace("enter:", QStringLiteral("TtempFilesCleanItem.EvaluateCount"));
    // In analysis, the pre-count sums the matching files and their size in kilobytes over the
    // searched folders. Outside analysis it only resets the size counters, so FCount stays 0 and
    // the result is false.
    FCount = 0;
    if (IsAnalysisRegime()) {
        FCountKSize = 0;
        if (acRg != 0 && !isShortcutItem(iD)) {
            for (const QString& folder : VarList) {
                if (!searchesFolder(folder)) {
                    continue;
                }
                double sizeK = 0;
                FCount += helpers::GetFolderFilesInfo(machine_, folder, FmaskStr, sizeK);
                FCountKSize += sizeK;
            }
        } else {
            // With regime 0, or for a shortcut item, FCount is 1 and FCountKSize is 0, so every
            // progress position reports as 1.0.
            FCount = 1;
        }
    } else {
        FCountKSize = 0;
        FCurrKSize = 0;
    }
    trace("note:", QStringLiteral("TtempFilesCleanItem.EvaluateCount Result=") +
                       (FCount > 0 ? QStringLiteral("True") : QStringLiteral("False")));
    trace("exit:", QStringLiteral("EvalCount"));
    return FCount > 0;
}

bool TtempFilesCleanItem::AnalysisRun(int32_t) {
    trace("note:", QStringLiteral("TtempFilesCleanItem.AnalysisRun in - item=") + GetNameStr());
    // A cancel that comes before the start returns false with no AnalysisStart notice and no
    // change of state.
    if (exitRequested()) {
        return false;
    }
    FRealCount = 0;
    sendOperation(CleanOperation::AnalysisStart, 0);
    // With cEvalRegime 2, the pre-count is skipped and the counters keep their values. Without
    // collect data, it runs with regime 0, which only sets the count to 1.
    if (!pCollectdata || pCollectdata->cEvalRegime != 2) {
        EvaluateCount(pCollectdata ? pCollectdata->cEvalRegime : 0);
    }
    setState(catalog::ItemState::AnalysisRunning);
    sendState();
    FCurrKSize = 0;
    FCurrNum = 0;
    sendOperation(CleanOperation::SearchStart, 0);

    // Found rows are written into the files table between openRows and closeRows. The callback
    // stores each one through Inner_FindEventProc.
    openRows(RowTable::Files);
    const QStringList exclusions = ExceptList;
    const helpers::FoundCallback found = [this](int kind, helpers::TwCleanRecord* record,
                                                bool& go) {
        Inner_FindEventProc(kind, record, go);
    };
    for (const QString& folder : VarList) {
        if (exitRequested()) {
            break;
        }
        // The recycle bin ignores the folder list. Its own count replaces the pre-count, its
        // entries are listed only when it holds some, and the loop ends after the first folder.
        if (iD == kRecycleBinId) {
            int64_t count = 0;
            helpers::GetRecycleBinCount(machine_, count);
            FCount = count;
            if (count > 0) {
                helpers::EnumRecycleBin(machine_, found);
            }
            break;
        }
        if (!searchesFolder(folder)) {
            trace("warn:", QStringLiteral("TtempFilesCleanItem.AnalysisRun skips ") + folder +
                               QStringLiteral(": a symbolic link, which may lead out of the "
                                              "prefix, is searched for broken shortcuts only"));
            continue;
        }
        // The scanner depends on the item and the mask. Item 13 and masked items walk the tree,
        // shortcut items look for shortcuts, and an all-files mask lists files with
        // ScanFolderFiles.
        if (iD == 13) {
            helpers::ScanFolderTree(machine_, 1, folder, FmaskStr, false, {}, found, exclusions);
        } else if (isShortcutItem(iD)) {
            helpers::ScanShortcuts(machine_, 1, folder, FmaskStr, {}, found, exclusions);
        } else if (FmaskStr == QLatin1String("*.*")) {
            helpers::ScanFolderFiles(machine_, 2, folder, FmaskStr, true, {}, found, exclusions);
        } else {
            helpers::ScanFolderTree(machine_, 1, folder, FmaskStr, true, {}, found, exclusions);
        }
    }
    closeRows();
    // The cancel flag is read once, so the AnalysisEnd notice and the final state agree even if a
    // cancel arrives between them.
    const bool cancelled = exitRequested();
    if (!cancelled) {
        sendOperation(CleanOperation::AnalysisEnd, 1);
    }
    setState(cancelled ? catalog::ItemState::AnalysisCancelled
                       : catalog::ItemState::AnalysisFinished);
    sendState();
    return true;
}

void TtempFilesCleanItem::Inner_FindEventProc(int kind, helpers::TwCleanRecord* record,
                                              bool& aContinue) {
    // This serves both phases. In analysis it turns a scanner's find into a new row. In cleaning
    // it records the outcome that Run put in Regime. A negative kind or a null record is ignored.
    aContinue = !exitRequested();
    const bool cleaning = !IsAnalysisRegime();
    // A cleaned row's outcome is recorded even when a cancel came meanwhile; a find is not.
    if (kind < 0 || !record || (!aContinue && !cleaning)) {
        return;
    }
    const QString description = record->Name;
    if (cleaning) {
        FCurrKSize = std::max(0.0, FCurrKSize - static_cast<double>(record->Size) * 0.001);
    } else {
        record->CL_iD = iD;
        // Bin rows keep their description. A bin row whose description is "***" is still stored
        // and reported, then stops the enumeration.
        if (iD != kRecycleBinId) {
            record->Desc.clear();
        }
        record->Regime = helpers::StoreOperation::Insert;
        // Sizes arrive in bytes and are summed in kilobytes; for example, a file of 2,500 bytes
        // adds 2.5.
        FCurrKSize += static_cast<double>(record->Size) * 0.001;
        if (iD == kRecycleBinId) {
            // CleanSize holds the size of the last bin entry, not a sum of them.
            CleanSize = static_cast<double>(record->Size);
            if (record->Desc == QLatin1String("***")) {
                aContinue = false;
            }
        }
    }
    Inner_SetFDData(*record);
    sendData(record);
    ++FCurrNum;
    // Progress is the found size as a share of the pre-counted size, capped at 1. For example, 300
    // of 1,200 KB gives 0.25, and a zero pre-count gives 1.
    const double position = FCountKSize != 0 ? std::min(1.0, FCurrKSize / FCountKSize) : 1.0;
    sendOperation(cleaning ? CleanOperation::Processed : CleanOperation::Found, description,
                  position, FCurrNum, FCount);
}

bool TtempFilesCleanItem::Inner_SetFDData(helpers::TwCleanRecord& record) {
    // Only new finds are marked for deletion and set active. Rows coming back from cleaning keep
    // their state and reach storeRow with the MarkDeleted or MarkFailed operation that Run chose.
    if (record.Regime == helpers::StoreOperation::Insert) {
        record.State = helpers::RowState::MarkedForDeletion;
        record.Active = true;
    }
    return storeRow(record, pCollectdata ? &pCollectdata->cFilesID : nullptr);
}

bool TtempFilesCleanItem::Run(int32_t) {
    setState(catalog::ItemState::CleaningRunning);
    FCurrKSize = 0;
    FCurrNum = 0;
    trace("enter:", QStringLiteral("TtempFilesCleanItem.Run in - item=") + GetNameStr());
    sendState();
    // If the files table cannot be opened, no row is touched, yet the item still ends as finished
    // or cancelled.
    if (openRows(RowTable::Files)) {
        if (iD == kRecycleBinId) {
            runRecycleBin();
        } else {
            runFiles();
        }
        closeRows();
    }
    const bool cancelled = exitRequested();
    if (!cancelled) {
        sendOperation(CleanOperation::CleaningEnd, 1);
    }
    setState(cancelled ? catalog::ItemState::CleaningCancelled
                       : catalog::ItemState::CleaningFinished);
    sendState();
    trace("exit:", GetNameStr());
    return false;
}

void TtempFilesCleanItem::runRecycleBin() {
    // The bin is emptied as a whole; its rows were only a listing and share the outcome.
    bool emptied = true;
    // In imitation mode the bin is left as it is, and every row is reported as deleted.
    if (!ImitationMode()) {
        emptied = helpers::EmptyRecycleBin(machine_);
        if (emptied) {
            FCount = 0;
        } else {
            trace("warn:", QStringLiteral("Ошибка очистки корзины! - false"));
        }
    }
    FoundRowsReader reader(*DataConnectionRef, RowTable::Files, iD);
    helpers::TwCleanRecord record;
    // This loop has no cancel check, so every bin row gets the one outcome of the emptying.
    while (reader.next(record)) {
        record.Regime =
            emptied ? helpers::StoreOperation::MarkDeleted : helpers::StoreOperation::MarkFailed;
        bool go = true;
        Inner_FindEventProc(1, &record, go);
    }
}

void TtempFilesCleanItem::runFiles() {
    FoundRowsReader reader(*DataConnectionRef, RowTable::Files, iD);
    // Shortcut items may delete top-level shortcuts below a linked search folder. For every other
    // item, the deleter refuses links.
    const std::unique_ptr<platform::Machine::FileDeleter> deleter =
        machine_.fileDeleter(isShortcutItem(iD) ? platform::LinkedSearchFolder::ShortcutsAtTopLevel
                                                : platform::LinkedSearchFolder::Refused);
    helpers::TwCleanRecord record;
    // Cancel is checked before each row, so rows not reached after a cancel keep the state they
    // had from analysis.
    while (!exitRequested() && reader.next(record)) {
        bool deleted = ImitationMode();
        if (!deleted) {
            // The deleter is given the search folder the path lies under. A path under none of
            // them fails without any attempt to delete.
            const QString folder = searchFolderOf(record.Name);
            const platform::OpResult result =
                folder.isEmpty()
                    ? platform::OpResult::failure("no search folder holds it")
                    : deleter->deleteFile(record.Name.toStdString(), folder.toStdString());
            deleted = result.ok();
            if (!deleted) {
                trace("warn:", QString::fromStdString(result.error()));
            }
        }
        record.Regime =
            deleted ? helpers::StoreOperation::MarkDeleted : helpers::StoreOperation::MarkFailed;
        bool go = true;
        Inner_FindEventProc(1, &record, go);
    }
}

// A folder that cannot be stat'ed counts as searched, which leaves a missing folder to the
// scanner.
bool TtempFilesCleanItem::searchesFolder(const QString& folder) const {
    if (isShortcutItem(iD)) {
        return true;
    }
    const auto entry = machine_.stat(folder.toStdString());
    return !entry || !entry->isReparsePoint();
}

// Picks the longest folder match, ignoring case. With folders C:\Temp and C:\Temp\Sub, the path
// C:\Temp\Sub\a.tmp matches both, and C:\Temp\Sub wins. C:\TempX\a.tmp matches neither, because
// the character after the folder must be a backslash unless the folder ends in one.
QString TtempFilesCleanItem::searchFolderOf(const QString& path) const {
    QString best;
    for (const QString& folder : VarList) {
        const bool below = path.size() > folder.size() &&
                           path.startsWith(folder, Qt::CaseInsensitive) &&
                           (folder.endsWith(QLatin1Char('\\')) || path[folder.size()] == u'\\');
        if (below && folder.size() > best.size()) {
            best = folder;
        }
    }
    return best;
}

}  // namespace tidora::engine
