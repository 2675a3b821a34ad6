// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/reg_clean_item.h"

#include "catalog/item_paths.h"
#include "diagnostics/code_trace.h"
#include "engine/imitation_mode.h"
#include "helpers/reg_paths.h"
#include "helpers/registry_access.h"
#include "helpers/registry_checks.h"
#include "platform/held_registry_changes.h"
#include "stores/working_database.h"

namespace tidora::engine {

namespace {

void trace(const char* command, const QString& text) {
    diagnostics::TraceCmd(QString::fromLatin1(command), text);
}

}  // namespace

// The catalog fills VarList with the keys to search and ExceptList with the exclusions, and the
// item is registered under its name.
TRegCleanItem::TRegCleanItem(platform::Machine& machine, catalog::TCleanPaths_DM* paths,
                             int32_t actID, int32_t acatID, int32_t aID, const QString& aLat_name)
    : TbaseCleanItem(machine, actID, acatID, aID, aLat_name) {
    FTypeID = 2;
    QString mask = QStringLiteral("*.*");
    catalog::DefineItemPaths(machine, paths, actID, acatID, aID, mask, ExceptList, VarList);
    catalog::RegisterItemName(paths, acatID, aID, aLat_name);
}

bool TRegCleanItem::EvaluateCount(int32_t) {
    // Outside analysis the count is 0, and Run then skips the item while FCount stays 0.
    FCount = IsAnalysisRegime() ? 1 : 0;
    return FCount > 0;
}

// Chooses the check by item id and passes it the key. Item 102 ignores the key, so its class check
// runs once for each key in VarList.
void TRegCleanItem::runCheck(const QString& key, const helpers::FoundCallback& found) {
    switch (iD) {
        case 4:
            helpers::CheckKeyValues(machine_, 0, 1, key, found);
            break;
        case 100:
            helpers::CheckKeyValues(machine_, 2, 1, key, found);
            break;
        case 101:
            helpers::CheckFileExts(machine_, key, found);
            break;
        case 102:
            helpers::CheckClassHandlers(machine_, found);
            break;
        case 105:
            // The catalog lists the values the system writes itself among the exclusions.
            helpers::CheckFonts(machine_, key, ExceptList, found);
            break;
        case 106:
            // The same item searches two kinds of key, told apart by the key's path.
            if (key.contains(QLatin1String("appcompatflags"), Qt::CaseInsensitive)) {
                helpers::CheckAppCompat(machine_, key, found);
            } else {
                helpers::CheckAppPaths(machine_, key, found);
            }
            break;
        case 107:
            helpers::CheckHelpFiles(machine_, 1, key, found);
            break;
        case 108:
            if (key.contains(QLatin1String("\\installer"), Qt::CaseInsensitive)) {
                helpers::CheckInstallerFolders(machine_, 1, key, found);
            } else {
                helpers::CheckUninstall(machine_, 2, key, found);
            }
            break;
        case 109:
            // The catalog lists the keys the system makes empty among the exclusions.
            helpers::CheckEmptyKeys(machine_, 1, key, ExceptList, found);
            break;
        case 110:
            helpers::CheckAutoRun(machine_, 1, key, found);
            break;
        case 112:
            helpers::CheckMuiCache(machine_, true, 1, key, found);
            break;
        default:
            // 111 and 114 search keys but have no check of their own.
            break;
    }
}

// Searches each key in VarList in turn, stopping between keys on a cancel. Every find is stored in
// Regs_T through the rows opened here.
bool TRegCleanItem::AnalysisRun(int32_t) {
    setState(catalog::ItemState::AnalysisRunning);
    FRealCount = 0;
    trace("enter:", QStringLiteral("TRegCleanItem AnalisysRun in - item=") + GetNameStr());
    sendOperation(CleanOperation::AnalysisStart, 0);
    // The count is evaluated unless the run asks for eval regime 2; without collect data, regime 0
    // is used.
    if (!pCollectdata || pCollectdata->cEvalRegime != 2) {
        EvaluateCount(pCollectdata ? pCollectdata->cEvalRegime : 0);
    }
    FCurrNum = 0;
    sendState();
    sendOperation(CleanOperation::SearchStart, 0);

    openRows(RowTable::Regs);
    const helpers::FoundCallback found = [this](int kind, helpers::TwCleanRecord* record,
                                                bool& go) {
        Inner_FindEventProc(kind, record, go);
    };
    for (const QString& key : VarList) {
        if (exitRequested()) {
            break;
        }
        runCheck(key, found);
    }
    // Item 101 also looks for empty classes once, after all its keys.
    if (iD == 101) {
        helpers::CheckEmptyClasses(machine_, found);
    }
    closeRows();
    const bool cancelled = exitRequested();
    setState(cancelled ? catalog::ItemState::AnalysisCancelled
                       : catalog::ItemState::AnalysisFinished);
    if (!cancelled) {
        sendOperation(CleanOperation::AnalysisEnd, 1);
    }
    sendState();
    trace("exit:", QStringLiteral("TRegCleanItem  AnalisysRun - item=") + GetNameStr());
    return true;
}

// Handles both analysis finds and cleaning outcomes. In analysis, a find becomes a new row: id,
// row number and Desc are cleared and the regime is set to Insert before the row is stored.
void TRegCleanItem::Inner_FindEventProc(int kind, helpers::TwCleanRecord* record, bool& aContinue) {
    aContinue = !exitRequested();
    const bool cleaning = !IsAnalysisRegime();
    // A cleaned row's outcome is recorded even when a cancel came meanwhile; a find is not.
    if (kind < 0 || !record || (!aContinue && !cleaning)) {
        return;
    }
    record->CL_iD = iD;
    QString description;
    if (cleaning) {
        description = record->Value.isEmpty() ? record->Name
                                              : record->Name + QLatin1Char(' ') + record->Value;
    } else {
        record->Desc.clear();
        record->id = 0;
        record->rowNum = 0;
        record->Regime = helpers::StoreOperation::Insert;
        description =
            helpers::RootIndexToName(record->HomekeyID) + QLatin1Char('\\') + record->Name;
    }
    Inner_SetFDData(*record);
    sendData(record);
    ++FCurrNum;
    // Progress is full at FCount * 0.007 records, clamped to 1. With FCount 1, it reaches 1 at the
    // first record; an FCount of 0 shows 0.5.
    const double position =
        FCount > 0
            ? std::clamp(static_cast<double>(FCurrNum) / (static_cast<double>(FCount) * 0.007), 0.0,
                         1.0)
            : 0.5;
    sendOperation(cleaning ? CleanOperation::Processed : CleanOperation::Found, description,
                  position, FCurrNum, FCount);
}

// Without open rows nothing is stored and false is returned. Otherwise storeRow receives cRegsID
// of the collect data, or null when there is none.
bool TRegCleanItem::Inner_SetFDData(helpers::TwCleanRecord& record) {
    if (!rows_) {
        trace("warn:", QStringLiteral("TRegCleanItem.Inner_SetFDData DB Disconnected! - iD=") +
                           QString::number(iD));
        return false;
    }
    return storeRow(record, pCollectdata ? &pCollectdata->cRegsID : nullptr);
}

// True only when the hive can be read and the entry is absent.
bool TRegCleanItem::entryGone(const RegRowEntry& entry) const {
    // A hive that cannot be read (a failed save left no file) proves nothing gone.
    if (!machine_.keyExists(entry.root, {})) {
        return false;
    }
    // A link key is there even when its target is not.
    if (entry.wholeKey) {
        return !machine_.isKeyLink(entry.root, entry.key) &&
               !machine_.keyExists(entry.root, entry.key);
    }
    // For a value: gone when reading it yields nothing.
    return !machine_.value(entry.root, entry.key, entry.value);
}

// Rows whose entry is already absent are skipped, so they are not deleted a second time.
void TRegCleanItem::removeEntry(const helpers::TwCleanRecord& record) {
    const RegRowEntry entry = RegRowEntryOf(iD, record);
    if (entryGone(entry)) {
        return;
    }
    if (entry.wholeKey) {
        helpers::DeleteRegKey(machine_, nullptr, record.HomekeyID,
                              QString::fromStdString(entry.key));
    } else {
        helpers::DeleteRegValue(machine_, nullptr, record.HomekeyID,
                                QString::fromStdString(entry.key),
                                QString::fromStdString(entry.value));
    }
}

// The backup is made at most once per run. The first call stores its result in the collect data,
// and later items get that same result, success or failure. Without a backup function, the answer
// is a failure, which refuses the cleaning.
platform::OpResult TRegCleanItem::registryBackup() {
    if (!pCollectdata || !pCollectdata->cBackupRegistry) {
        return platform::OpResult::failure("no registry backup is made for this run");
    }
    if (!pCollectdata->cRegistryBackup) {
        pCollectdata->cRegistryBackup = pCollectdata->cBackupRegistry();
    }
    return *pCollectdata->cRegistryBackup;
}

// Only the first refusal of a run is shown; startWorker resets the flag before each run.
void TRegCleanItem::showRegistryRefusal(const QString& message) {
    if (pCollectdata && !pCollectdata->cRegistryRefusalShown) {
        pCollectdata->cRegistryRefusalShown = true;
        if (pCollectdata->cErrorMsgProc) {
            pCollectdata->cErrorMsgProc(message);
        }
    }
}

// Marks every stored row of the item as failed, through the same path as a cleaned row, without
// touching the registry.
void TRegCleanItem::refuseAll(const QString& message) {
    showRegistryRefusal(message);
    FoundRowsReader reader(*DataConnectionRef, RowTable::Regs, iD);
    helpers::TwCleanRecord record;
    while (reader.next(record)) {
        record.Regime = helpers::StoreOperation::MarkFailed;
        bool go = true;
        Inner_FindEventProc(2, &record, go);
    }
}

// Reads all of the item's rows into memory first, closing the reader before any registry change.
// Returns whether the last applied row was confirmed gone; with no rows, it returns false without
// changing anything.
bool TRegCleanItem::cleanRows() {
    std::vector<helpers::TwCleanRecord> rows;
    {
        FoundRowsReader reader(*DataConnectionRef, RowTable::Regs, iD);
        helpers::TwCleanRecord record;
        while (reader.next(record)) {
            rows.push_back(record);
        }
    }
    if (rows.empty()) {
        return false;
    }
    // In imitation mode, no write check or backup is made and nothing is removed; every applied
    // row is then marked deleted.
    const bool imitation = ImitationMode();
    if (!imitation) {
        // Either refusal covers the whole item: no entry is removed and every row is marked
        // failed.
        if (const platform::OpResult writable = machine_.canWriteRegistry(); !writable) {
            refuseAll(
                QStringLiteral("Записи реестра не удалены: пока работают программы Wine этого "
                               "префикса, Wine перезапишет изменения реестра. Закройте эти "
                               "программы (или выполните \"wineserver -k\") и повторите "
                               "очистку.\r\n") +
                QString::fromStdString(writable.error()));
            return false;
        }
        if (const platform::OpResult backedUp = registryBackup(); !backedUp) {
            refuseAll(QStringLiteral("Записи реестра не удалены: не удалось сохранить резервную "
                                     "копию удаляемых записей, а без нее реестр не изменяется."
                                     "\r\n") +
                      QString::fromStdString(backedUp.error()));
            return false;
        }
    }
    // The item's changes are made in memory and each hive is saved once; a row is marked only
    // once its hive is saved, by what the registry then holds.
    size_t applied = 0;
    {
        platform::HeldRegistryChanges held(machine_);
        // A cancel stops between rows. applied counts the rows handled, and only those are marked
        // afterwards, so rows after a cancel keep their stored state.
        for (; applied < rows.size() && !exitRequested(); ++applied) {
            if (!imitation) {
                removeEntry(rows[applied]);
            }
        }
        // A failed save is traced and shown once per run, and the rows handled are still checked
        // and marked below.
        if (const platform::OpResult saved = held.save(); !saved) {
            trace("err:", QStringLiteral("TRegCleanItem Run - item=") + GetNameStr() +
                              QStringLiteral(" registry not saved: ") +
                              QString::fromStdString(saved.error()));
            showRegistryRefusal(
                QStringLiteral("Не все записи реестра удалены: не удалось сохранить файл "
                               "реестра.\r\n") +
                QString::fromStdString(saved.error()));
        }
    }
    // Only the last row's outcome is returned. For example, rows gone, gone, still there give
    // false.
    bool lastSucceeded = false;
    for (size_t i = 0; i < applied; ++i) {
        helpers::TwCleanRecord& record = rows[i];
        lastSucceeded = imitation || entryGone(RegRowEntryOf(iD, record));
        record.Regime = lastSucceeded ? helpers::StoreOperation::MarkDeleted
                                      : helpers::StoreOperation::MarkFailed;
        bool go = true;
        Inner_FindEventProc(2, &record, go);
    }
    return lastSucceeded;
}

// Returns false at once for an item with FCount 0, without changing its state. Otherwise it cleans
// through cleanRows and ends as cancelled or finished depending on the cancel flag.
bool TRegCleanItem::Run(int32_t) {
    FCurrNum = 0;
    trace("enter:", QStringLiteral("TRegCleanItem Run - item=") + GetNameStr());
    if (FCount == 0) {
        trace("exit:", QStringLiteral("TRegCleanItem Run - exit Count=0"));
        return false;
    }
    setState(catalog::ItemState::CleaningRunning);
    sendState();
    bool lastSucceeded = false;
    if (openRows(RowTable::Regs)) {
        lastSucceeded = cleanRows();
        closeRows();
    }
    if (exitRequested()) {
        setState(catalog::ItemState::CleaningCancelled);
    } else {
        setState(catalog::ItemState::CleaningFinished);
        // CleaningEnd is sent only when cleanRows returned false or openRows failed, which
        // includes an item with no rows.
        if (!lastSucceeded) {
            sendOperation(CleanOperation::CleaningEnd, 1);
        }
    }
    sendState();
    trace("exit:", QStringLiteral("TRegCleanItem Run - item=") + GetNameStr());
    return lastSucceeded;
}

}  // namespace tidora::engine
