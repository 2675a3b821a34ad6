// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/clean_group.h"

#include "catalog/catalog_texts.h"
#include "diagnostics/code_trace.h"
#include "diagnostics/level_checkpoints.h"
#include "engine/clean_group_worker.h"
#include "engine/other_clean_item.h"
#include "engine/reg_clean_item.h"
#include "engine/registry_rows_backup.h"
#include "engine/temp_files_clean_item.h"
#include "stores/sqlite_error.h"
#include "stores/working_database.h"

namespace tidora::engine {

namespace {

// Wraps TraceCmd for the Latin-1 command tags used in this file.
void trace(const char* command, const QString& text) {
    diagnostics::TraceCmd(QString::fromLatin1(command), text);
}

// Checkpoint names passed to LevelMark by the constructor, by LoadItems, and by Analyze and Run.
constexpr std::string_view wLVL_GR = "wLVL_GR";
constexpr std::string_view wLVL_GR_LA = "wLVL_GR_LA";
constexpr std::string_view wLVL_GR_CA = "wLVL_GR_CA";

}  // namespace

TCleanGroup::TCleanGroup(CleanGroupContext context, const QString& aDFile, int32_t,
                         const QString& aLat_name)
    : ctx_(context), FLat_name(aLat_name), baseFileName(aDFile) {
    diagnostics::LevelMark(wLVL_GR, "create");
    // Items read cDataRegime through tablesInUse, so a database in a non-zero regime leaves every
    // item off the tables.
    Collectdata.cDataRegime = ctx_.database.dataRegime;
    Collectdata.cEvalRegime = 1;
    // Item messages go through trErrMessage with a local go flag whose result is thrown away, so a
    // message from an item cannot stop a pass.
    Collectdata.cErrorMsgProc = [this](const QString& text) {
        bool go = true;
        trErrMessage(0, 0, text, go);
    };
    ctx_.database.FDMemTable_Result.clear();
    ctx_.database.connectToSQLite(1, aDFile, true);
}

TCleanGroup::~TCleanGroup() {
    // The exit flag is set and all outward handlers are cleared before trKill(0), so an event
    // raised after this point finds no handler; the items are released last.
    FCloseAppSign = 0;
    Collectdata.cExitFlag = true;
    FProcessEnabled = false;
    DoOperationEvent = nullptr;
    DoChangeStatusEvent = nullptr;
    DoChangedataEvent = nullptr;
    DoAfterEvent = nullptr;
    trKill(0);
    FCurrItem = nullptr;
    Params.clear();
}

// TYPE 1 and 2 items get the database; TYPE 3 items keep a null DataConnectionRef, so openRows
// fails for them and ClearQueryData deletes nothing. Any other TYPE yields null, which LoadItems
// skips.
std::unique_ptr<TbaseCleanItem> TCleanGroup::createItem(const catalog::CleanItemParams& row) {
    std::unique_ptr<TbaseCleanItem> item;
    switch (row.TYPE) {
        case 1:
            item = std::make_unique<TtempFilesCleanItem>(ctx_.machine, ctx_.paths, row.ACTION_ID,
                                                         row.CAT_ID, row.ID, row.LAT_NAME);
            item->DataConnectionRef = &ctx_.database;
            break;
        case 2:
            item = std::make_unique<TRegCleanItem>(ctx_.machine, ctx_.paths, row.ACTION_ID,
                                                   row.CAT_ID, row.ID, row.LAT_NAME);
            item->DataConnectionRef = &ctx_.database;
            break;
        case 3:
            item = std::make_unique<TOtherCleanItem>(ctx_.machine, ctx_.clipboard, row.ACTION_ID,
                                                     row.CAT_ID, row.ID, row.LAT_NAME);
            break;
        default:
            return nullptr;
    }
    // Every item shares the group's one Collectdata, which holds the exit flag, the row ID
    // counters and the registry backup state.
    item->pCollectdata = &Collectdata;
    return item;
}

bool TCleanGroup::LoadItems() {
    diagnostics::LevelMark(wLVL_GR_LA, "LoadItems");
    catalog::CleanItemsTable& paramsDS = ctx_.database.FDMemTable_Items;
    ctx_.database.LoadDefaultParams(0, paramsDS);
    ctx_.database.Loaddata(1);
    // After defaults and stored data are loaded, only rows with SIGN 1 remain, so every later
    // lookup by name or ID sees only those rows.
    std::erase_if(paramsDS.rows(), [](const catalog::CleanItemParams& r) { return r.SIGN != 1; });
    trace("note:",
          QStringLiteral("TCleanGroup.LoadItems - input, itemCount=%1").arg(paramsDS.size()));
    for (const catalog::CleanItemParams& row : paramsDS.rows()) {
        std::unique_ptr<TbaseCleanItem> item = createItem(row);
        // Items that are not worth offering are dropped, but their rows stay in the table;
        // isOffered tells the two apart by looking the name up in Params.
        if (!item || !worthOffering(*item)) {
            continue;
        }
        // The flag is set before the handlers are attached, so the initial selection does not
        // reach inner_ChangeActiveEvent.
        item->SetActiveFlag(row.ACTIVE);
        // Each handler captures this; Params owns the items, so no item outlives the group that
        // the handlers point to.
        item->DoGroup_CleanOperationEvent = [this](TbaseCleanItem* i, CleanOperation code,
                                                   const QString& text, double p, int64_t num,
                                                   int64_t count) {
            inner_OperationEvent(i, code, text, p, num, count);
        };
        item->DoGroup_CleanChangeActiveEvent = [this](TbaseCleanItem* i, bool& value) {
            inner_ChangeActiveEvent(i, value);
        };
        item->DoGroup_ChangeStatusEvent = [this](TbaseCleanItem* i, const QString& text) {
            inner_ChangeStatusEvent(i, text);
        };
        item->DoGroup_ChangeDataEvent = [this](TbaseCleanItem* i,
                                               const helpers::TwCleanRecord* record) {
            inner_ChangeDataEvent(i, record);
        };
        Params.push_back(std::move(item));
    }
    trace("note:",
          QStringLiteral("TCleanGroup.LoadItems - output, ParamsCount=%1").arg(GetCount()));
    // FItemsState holds the IDs of the active items, e.g. "3,7,12".
    FItemsState = GetActiveItemsState(QStringLiteral(","));
    return true;
}

bool TCleanGroup::worthOffering(const TbaseCleanItem& item) const {
    // A type 3 item is offered unless it is the clipboard item and the context has no clipboard;
    // other types are offered only with a non-empty VarList.
    if (item.TypeID() == 3) {
        return item.iD != kClipboardItemId || ctx_.clipboard;
    }
    return !item.VarList.isEmpty();
}

bool TCleanGroup::isOffered(const catalog::CleanItemParams& row) const {
    // Offered means an item with that Lat_name, compared without case, is in Params.
    return FindParamFromName(row.LAT_NAME) != nullptr;
}

void TCleanGroup::inner_ChangeActiveEvent(TbaseCleanItem* item, bool& aNewActive) {
    catalog::CleanItemsTable& paramsDS = ctx_.database.FDMemTable_Items;
    // The new flag is mirrored into the item's row, then fcomm_Regime is worked out from the
    // offered rows only; with no matching row nothing changes.
    const int index = paramsDS.indexOfLatName(item->Lat_name);
    if (index >= 0) {
        paramsDS.rows()[static_cast<size_t>(index)].ACTIVE = aNewActive;
        // The rows of items not offered keep their stored selection but select nothing.
        catalog::CleanItemsTable offeredRows;
        for (const catalog::CleanItemParams& row : paramsDS.rows()) {
            if (isOffered(row)) {
                offeredRows.append(row);
            }
        }
        fcomm_Regime = catalog::DetectRegime(offeredRows);
    }
}

void TCleanGroup::inner_ChangeStatusEvent(TbaseCleanItem* item, const QString& text) {
    if (DoChangeStatusEvent) {
        DoChangeStatusEvent(this, item, text);
    }
}

void TCleanGroup::inner_ChangeDataEvent(TbaseCleanItem* item,
                                        const helpers::TwCleanRecord* record) {
    if (DoChangedataEvent) {
        DoChangedataEvent(this, item, record);
    }
}

// IDs follow Params order; the result is empty when no item is active.
QString TCleanGroup::GetActiveItemsState(const QString& aSepar) const {
    QStringList ids;
    for (const auto& item : Params) {
        if (item->GetActiveFlag()) {
            ids.append(QString::number(item->iD));
        }
    }
    return ids.join(aSepar);
}

bool TCleanGroup::ResetItemsState(const QString& aNewStr, const QString&) {
    // Parts are always split on ',' and the second parameter is ignored. Trimming makes "3, 7"
    // select items 3 and 7; every item not listed is deactivated, and an empty string deactivates
    // them all.
    QStringList parts = aNewStr.split(QLatin1Char(','));
    for (QString& part : parts) {
        part = part.trimmed();
    }
    for (const auto& item : Params) {
        item->SetActiveFlag(parts.contains(QString::number(item->iD)));
    }
    catalog::CleanItemsTable& paramsDS = ctx_.database.FDMemTable_Items;
    // Rows are then updated from the items they name, so rows without an offered item keep their
    // stored ACTIVE.
    for (catalog::CleanItemParams& row : paramsDS.rows()) {
        if (const TbaseCleanItem* item = FindParamFromName(row.LAT_NAME)) {
            row.ACTIVE = item->GetActiveFlag();
        }
    }
    return true;
}

bool TCleanGroup::RenewActiveStatesFromRegime(catalog::CleanRegime aRegimeNum) {
    trace("enter:", QStringLiteral("TCleanGroup.RenewActiveStatesFromRegime"));
    trace("note:", QStringLiteral("RegimeNum%1").arg(static_cast<int32_t>(aRegimeNum)));
    // Regimes ordered above OwnSelection take their preset list, except User with a stored state,
    // which restores it. OwnSelection saves the current selection as state 1 and reapplies it.
    // Regimes ordered below it skip both branches and leave the rows as they are.
    if (aRegimeNum > catalog::CleanRegime::OwnSelection) {
        const QString stored = ctx_.database.GetState(1);
        FItemsState = (aRegimeNum == catalog::CleanRegime::User && !stored.isEmpty())
                          ? stored
                          : catalog::GetRegimeItemsText(aRegimeNum);
        trace("note:",
              QStringLiteral("Rg=4 State=") + FItemsState + QStringLiteral(" LS=") + stored);
        ResetItemsState(FItemsState, QStringLiteral(","));
    } else if (aRegimeNum == catalog::CleanRegime::OwnSelection) {
        FItemsState = GetActiveItemsState(QStringLiteral(","));
        ctx_.database.SaveState(1, FItemsState);
        trace("note:", QStringLiteral("Rg<>4 State=") + FItemsState);
        ResetItemsState(FItemsState, QStringLiteral(","));
    }
    const catalog::CleanItemsTable& paramsDS = ctx_.database.FDMemTable_Items;
    // Items are then matched to rows by ID and CAT_ID rather than by name, and the first matching
    // row decides. Each change goes through SetActiveFlag and so through inner_ChangeActiveEvent.
    for (const auto& item : Params) {
        for (const catalog::CleanItemParams& row : paramsDS.rows()) {
            if (row.ID == item->iD && row.CAT_ID == item->CatID) {
                if (row.ACTIVE != item->GetActiveFlag()) {
                    item->SetActiveFlag(row.ACTIVE);
                }
                break;
            }
        }
    }
    // Set last, so it overrides any regime that inner_ChangeActiveEvent worked out during the loop
    // above.
    fcomm_Regime = aRegimeNum;
    trace("exit:", QStringLiteral("TCleanGroup.RenewActiveStatesFromRegime"));
    return true;
}

QString TCleanGroup::GetCommRegimeDesc(int32_t) const {
    switch (fcomm_Regime) {
        case catalog::CleanRegime::OwnSelection:
        case catalog::CleanRegime::User:
            // OwnSelection and User share one fixed caption; regimes not listed give an empty
            // string.
            return QStringLiteral("Очистка по настройкам пользователя");
        case catalog::CleanRegime::Quick:
        case catalog::CleanRegime::Optimal:
        case catalog::CleanRegime::Full:
        case catalog::CleanRegime::FullDetected:
            return catalog::GetRegimeName(fcomm_Regime);
        default:
            return QString();
    }
}

QString TCleanGroup::GetCaptionFromName(const QString& ALat_name) const {
    const catalog::CleanItemsTable& paramsDS = ctx_.database.FDMemTable_Items;
    const int index = paramsDS.indexOfLatName(ALat_name);
    // A name with no row gives an empty caption.
    return index < 0 ? QString() : paramsDS.rows()[static_cast<size_t>(index)].CAPTION;
}

QString TCleanGroup::GetDescFromName(const QString& ALat_name) const {
    const catalog::CleanItemsTable& paramsDS = ctx_.database.FDMemTable_Items;
    const int index = paramsDS.indexOfLatName(ALat_name);
    return index < 0 ? QString() : paramsDS.rows()[static_cast<size_t>(index)].DESC;
}

QString TCleanGroup::GetCaptionFromID(int32_t aID) const {
    const catalog::CleanItemsTable& paramsDS = ctx_.database.FDMemTable_Items;
    const int index = paramsDS.indexOfId(aID);
    return index < 0 ? QString() : paramsDS.rows()[static_cast<size_t>(index)].CAPTION;
}

QString TCleanGroup::GetCaptionAndType(const TbaseCleanItem* aObj, int32_t& aType) const {
    if (!aObj) {
        return QString();
    }
    // aType is left untouched when aObj is null.
    aType = aObj->TypeID();
    return GetCaptionFromName(aObj->Lat_name);
}

QString TCleanGroup::GetItemsCaptions(int32_t aType, QChar aDelimeter, bool aonlyActive) const {
    QString text;
    int number = 0;
    for (const catalog::CleanItemParams& row : ctx_.database.FDMemTable_Items.rows()) {
        // Type 0 matches every type; only offered rows are listed, and numbering counts only the
        // rows that pass the filter.
        if ((aonlyActive && !row.ACTIVE) || (aType != 0 && row.TYPE != aType) || !isOffered(row)) {
            continue;
        }
        // Each entry is preceded by the delimiter and the first one is stripped afterwards. Two
        // rows with '\n' give "1. A, id(3)\n2. B, id(7)".
        text += aDelimeter + QString::number(++number) + QStringLiteral(". ") + row.CAPTION +
                QStringLiteral(", id(") + QString::number(row.ID) + QLatin1Char(')');
    }
    if (text.size() > 1) {
        text.remove(0, 1);
    }
    return text;
}

TbaseCleanItem* TCleanGroup::GetItemFromCaption(int32_t acatID, const QString& Acapt) const {
    for (const catalog::CleanItemParams& row : ctx_.database.FDMemTable_Items.rows()) {
        // The first row with the caption decides; if its item is not offered the result is null,
        // even if a later row matches.
        if (row.CAPTION == Acapt && (acatID == 0 || row.CAT_ID == acatID)) {
            return FindParamFromName(row.LAT_NAME);
        }
    }
    return nullptr;
}

TbaseCleanItem* TCleanGroup::FindParamFromName(const QString& aLat_name) const {
    for (const auto& item : Params) {
        if (item->Lat_name.compare(aLat_name, Qt::CaseInsensitive) == 0) {
            return item.get();
        }
    }
    return nullptr;
}

TbaseCleanItem* TCleanGroup::FindParamFromID(int32_t acatID, int32_t aID) const {
    for (const auto& item : Params) {
        // acatID 0 matches any category; the first match in Params order wins.
        if (item->iD == aID && (acatID == 0 || item->CatID == acatID)) {
            return item.get();
        }
    }
    return nullptr;
}

bool TCleanGroup::GetItemsInfo(int32_t ainfoRG, QStringList& AList) const {
    for (const auto& item : Params) {
        AList.append(item->GetInfo(ainfoRG));
    }
    // Lines are appended without clearing AList; false only when the group has no items.
    return !Params.empty();
}

catalog::ItemState TCleanGroup::GetCurrentItemState() const {
    const TbaseCleanItem* item = FCurrItem.load();
    // FCurrItem stays null until a pass reaches an item, and NoItem is reported until then.
    return item ? item->StateID() : catalog::ItemState::NoItem;
}

bool TCleanGroup::IsRunExists(int32_t) const {
    trace("enter:", QStringLiteral("TCleanGroup.IsRunExists"));
    bool result = false;
    for (const auto& item : Params) {
        // An active type 3 item counts without stored rows; other types need rows counted in
        // RealCount.
        if (item->GetActiveFlag() && (item->TypeID() == 3 || item->RealCount() > 0)) {
            result = true;
            break;
        }
    }
    trace("exit:", QStringLiteral("TCleanGroup.IsRunExists"));
    return result;
}

QStringList TCleanGroup::ShowItemsDataReport(int32_t aRg) const {
    QStringList lines;
    for (const auto& item : Params) {
        lines.append(item->GetInfo(aRg));
        lines.append(QStringLiteral(" var:"));
        lines.append(item->VarList);
        lines.append(QStringLiteral(" except:"));
        lines.append(item->ExceptList);
        lines.append(QStringLiteral("---end>") + item->Lat_name);
        lines.append(QString());
    }
    return lines;
}

bool TCleanGroup::matchesAction(const TbaseCleanItem& item, int32_t actID) const {
    // actID 0 selects the items of every action.
    return actID == 0 || item.ActionID() == actID;
}

bool TCleanGroup::EvaluateCounts(int32_t actID, bool aRunFlag) {
    trace("enter:", QStringLiteral("TCleanGroup.EvaluateCounts"));
    FActiveItemsCount = 0;
    for (const auto& item : Params) {
        if (item->GetActiveFlag() && matchesAction(*item, actID)) {
            ++FActiveItemsCount;
        }
    }
    FCurrItemCount = 0;
    trace("note:", QStringLiteral("ActiveItems%1").arg(FActiveItemsCount));
    // FActiveItemsCount is the denominator for progress in inner_OperationEvent. Items pre-count
    // here only for a cleaning or under regime 2; under regime 1 Analyze passes false and leaves
    // counting to the items.
    if (FActiveItemsCount > 0 && (aRunFlag || Collectdata.cEvalRegime == 2)) {
        for (const auto& item : Params) {
            if (item->GetActiveFlag() && matchesAction(*item, actID)) {
                item->EvaluateCount(Collectdata.cEvalRegime);
            }
        }
    }
    trace("exit:", QStringLiteral("TCleanGroup.EvaluateCounts"));
    return true;
}

bool TCleanGroup::SetConnectedDataBase(bool anerState) {
    // In a non-zero data regime nothing is touched and false is returned. Otherwise the connection
    // changes only when its state differs: connecting returns whether it worked, disconnecting
    // returns true.
    if (Collectdata.cDataRegime != 0) {
        return false;
    }
    if (ctx_.database.IsConnected() != anerState) {
        if (anerState) {
            ctx_.database.ReconnectToBase(0);
            return ctx_.database.IsConnected();
        }
        ctx_.database.Disconnect();
    }
    return true;
}

bool TCleanGroup::execOnMainThread(const QString& sql, const char* traceWhere) {
    bool ok = false;
    // An SQL error is recorded with NoteRunFailure and traced, and the result stays false.
    mainThread_.run([&] {
        try {
            const auto lock = ctx_.database.LockConnection();
            lock.db().exec(sql);
            ok = true;
        } catch (const stores::SqliteError& e) {
            ctx_.database.NoteRunFailure(e);
            trace("err:", QString::fromLatin1(traceWhere) + e.message());
        }
    });
    return ok;
}

bool TCleanGroup::ClearQueries(int32_t clRegime) {
    // Regime 0 does nothing and succeeds; Run uses it, so the rows Analyze stored are kept for the
    // cleaning.
    if (clRegime == 0) {
        return true;
    }
    // A non-zero data regime makes this return false, so Analyze stops with -10.
    if (Collectdata.cDataRegime != 0 || !SetConnectedDataBase(true)) {
        return false;
    }
    return execOnMainThread(QStringLiteral("delete from Files_T; delete from Regs_T;"),
                            "TCleanGroup.ClearQueries:");
}

int32_t TCleanGroup::ClearNotRunItems(int32_t actID) {
    // The rows of this action's inactive items are removed from both tables, so only active items'
    // rows are left for the cleaning. Returns 0 when there is nothing to remove, -1 when the
    // connection or SQL fails.
    std::vector<int32_t> ids;
    for (const auto& item : Params) {
        if (!item->GetActiveFlag() && matchesAction(*item, actID)) {
            ids.push_back(item->iD);
        }
    }
    if (ids.empty()) {
        return 0;
    }
    if (!SetConnectedDataBase(true)) {
        return -1;
    }
    bool ok = false;
    mainThread_.run([&] {
        try {
            const auto lock = ctx_.database.LockConnection();
            // Each statement is prepared once, then bound, stepped and reset for each ID; an error
            // stops the rest, and deletions already made stay done.
            for (const char* table : {"delete from Files_T where CLEAN_ID=?;",
                                      "delete from Regs_T where CLEAN_ID=?;"}) {
                auto statement = lock.db().prepare(QString::fromLatin1(table));
                for (int32_t id : ids) {
                    statement.bindInt64(1, id);
                    statement.step();
                    statement.reset();
                }
            }
            ok = true;
        } catch (const stores::SqliteError& e) {
            ctx_.database.NoteRunFailure(e);
            trace("err:", QStringLiteral("TCleanGroup.ClearNotRunItems,actID=%1:").arg(actID) +
                              e.message());
        }
    });
    return ok ? 0 : -1;
}

int32_t TCleanGroup::Analyze(int32_t actID) {
    diagnostics::LevelMark(wLVL_GR_CA, "Analyze");
    // The order is count, clear both tables, restart the row ID counters, then analyse each active
    // item of the action.
    FProcessState = PassState::AnalysisRunning;
    FCurrActionID = actID;
    trace("enter:", QStringLiteral("TCleanGroup.Analyze"));
    FCurrItemCount = 0;
    EvaluateCounts(actID, false);
    if (!ClearQueries(1)) {
        FProcessState = PassState::AnalysisFailed;
        trace("err:", QStringLiteral("TCleanGroup.Analyze - ClearQueries=false!"));
        return -10;
    }
    FCurrItemCount = 0;
    // Row IDs restart at 1 because both tables were just emptied.
    Collectdata.cFilesID = 1;
    Collectdata.cRegsID = 1;
    inner_OperationEvent(nullptr, CleanOperation::AnalysisPassStart, QString(), 0, 0, 0);
    LastAnalizeItemsStr = QStringLiteral("0");
    // Results are -1 when no AnalysisRun succeeded and the pass stopped early, 0 when some
    // succeeded but the pass stopped early, 1 when the loop ran through with go still true (even
    // if no item succeeded), and -10 on a storage failure.
    int32_t code = -1;
    bool go = true;
    bool throughAll = true;
    for (const auto& item : Params) {
        // A cancel or a cleared go is seen before each item, and marks the pass as not run
        // through.
        if (!go || Collectdata.cExitFlag) {
            throughAll = false;
            break;
        }
        if (!item->GetActiveFlag() || !matchesAction(*item, actID)) {
            continue;
        }
        FCurrItem = item.get();
        LastAnalizeItemsStr += QLatin1Char(',') + QString::number(item->iD);
        if (item->AnalysisRun(1)) {
            code = 0;
            // In step mode trErrMessage may clear go, which stops the pass before the next item.
            if (StepModeFlag) {
                trErrMessage(-1, item->iD,
                             QStringLiteral(" A ") + GetCaptionFromName(item->Lat_name) +
                                 QLatin1Char(' ') + item->Lat_name,
                             go);
            }
        }
        // A cancelled item gets no done event but still advances FCurrItemCount before the loop
        // stops.
        const bool cancelled = item->StateID() == catalog::ItemState::AnalysisCancelled;
        if (!cancelled) {
            inner_OperationEvent(item.get(), CleanOperation::AnalysisPassItemDone, QString(), -1,
                                 item->Count(), item->Count());
        }
        ++FCurrItemCount;
        if (cancelled) {
            throughAll = false;
            break;
        }
        // An analysis whose rows are not all stored would be reported, graded and cleaned as if
        // the machine held less junk than it does.
        if (ctx_.database.RunFailure()) {
            FProcessState = PassState::AnalysisFailed;
            trace("err:", QStringLiteral("TCleanGroup.Analyze - rows of ") + item->Lat_name +
                              QStringLiteral(" not stored"));
            return -10;
        }
    }
    // throughAll is false after any break, so cancelling or stopping in step mode keeps the result
    // at 0 or -1.
    if (throughAll && go) {
        code = 1;
    }
    FProcessState = PassState::Idle;
    // A go cleared in step mode becomes a real cancel: the exit flag is set and the current item
    // is marked cancelled.
    if (!go) {
        Cancel();
    }
    trace("exit:", QStringLiteral("TCleanGroup.Analyze"));
    return code;
}

int32_t TCleanGroup::Run(int32_t actID) {
    diagnostics::LevelMark(wLVL_GR_CA, "Run");
    FProcessState = PassState::CleaningRunning;
    // Regime 0 clears nothing; the call keeps Analyze's rows.
    ClearQueries(0);
    if (ClearNotRunItems(actID) < 0) {
        FProcessState = PassState::CleaningFailed;
        trace("err:", QStringLiteral("TCleanGroup.Run - ClearNotRunItems<0 - no delete!"));
        return -10;
    }
    FCurrItemCount = 0;
    FCurrActionID = actID;
    // Each cleaning writes a backup of its own, at its first registry change.
    Collectdata.cRegistryBackup.reset();
    Collectdata.cRegistryBackupName.clear();
    // The callback captures actID, so the backup covers only this action's active registry items;
    // it is reset for every run.
    Collectdata.cBackupRegistry = [this, actID] { return backupRegistry(actID); };
    trace("enter:", QStringLiteral("TCleanGroup.Run"));
    // With aRunFlag true every active item of the action pre-counts, whatever cEvalRegime is.
    EvaluateCounts(actID, true);
    inner_OperationEvent(nullptr, CleanOperation::CleaningPassStart, QString(), 0, 0, 0);
    bool go = true;
    bool ran = false;
    for (const auto& item : Params) {
        // A cancel that came before this item keeps it from deleting anything.
        if (!go || Collectdata.cExitFlag) {
            break;
        }
        if (!item->GetActiveFlag() || !matchesAction(*item, actID)) {
            continue;
        }
        FCurrItem = item.get();
        // The item's result is not checked; any item reached counts as ran.
        item->Run(1);
        if (StepModeFlag) {
            trErrMessage(-1, item->iD,
                         QStringLiteral(" R ") + GetCaptionFromName(item->Lat_name) +
                             QLatin1Char(' ') + item->Lat_name,
                         go);
        }
        // The done event carries p -1, which inner_OperationEvent reports as position 1.
        inner_OperationEvent(item.get(), CleanOperation::CleaningPassItemDone, QString(), -1,
                             item->Count(), item->Count());
        ++FCurrItemCount;
        ran = true;
        if (item->StateID() == catalog::ItemState::CleaningCancelled) {
            break;
        }
        // What was cleaned can no longer be told: no further item cleans unrecorded.
        if (ctx_.database.RunFailure()) {
            FProcessState = PassState::CleaningFailed;
            trace("err:", QStringLiteral("TCleanGroup.Run - rows of ") + item->Lat_name +
                              QStringLiteral(" not stored"));
            return -10;
        }
    }
    FProcessState = PassState::Idle;
    if (!go) {
        Cancel();
    }
    trace("exit:", QStringLiteral("TCleanGroup.Run"));
    // 0 when any item was cleaned, -1 when none was, e.g. no active items or a cancel before the
    // first one.
    return ran ? 0 : -1;
}

platform::OpResult TCleanGroup::backupRegistry(int32_t actID) {
    std::vector<int32_t> ids;
    for (const auto& item : Params) {
        if (item->TypeID() == 2 && item->GetActiveFlag() && matchesAction(*item, actID)) {
            ids.push_back(item->iD);
        }
    }
    // The name of the written backup is stored in Collectdata.cRegistryBackupName.
    return BackupRegistryRows(ctx_.machine, ctx_.database, ids, ctx_.backups,
                              &Collectdata.cRegistryBackupName);
}

bool TCleanGroup::Cancel() {
    // The exit flag is set even when there is no current item. FCurrItem is not cleared after a
    // pass, so a later Cancel still marks the last item cancelled.
    Collectdata.cExitFlag = true;
    TbaseCleanItem* item = FCurrItem.load();
    if (!item) {
        trace("warn:", QStringLiteral("TCleanGroup.cancel - CurrItem Not assigned!"));
        return false;
    }
    item->CancelOperation(0);
    trace("note:", QStringLiteral("TCleanGroup.cancel - CurrItem ") + item->GetNameStr());
    return true;
}

bool TCleanGroup::ReloadItems(int32_t aRR) {
    trace("enter:", QStringLiteral("CleanGroup.ReloadItems"));
    catalog::CleanItemsTable& paramsDS = ctx_.database.FDMemTable_Items;
    // aRR 1 deselects every row and aRR 0 reloads the defaults; other values keep the rows. Stored
    // data is then loaded, with defaults again if that fails; the result is always true.
    if (aRR == 1) {
        for (catalog::CleanItemParams& row : paramsDS.rows()) {
            row.ACTIVE = false;
        }
    } else if (aRR == 0) {
        ctx_.database.LoadDefaultParams(0, paramsDS);
    }
    if (!ctx_.database.Loaddata(1)) {
        ctx_.database.LoadDefaultParams(0, paramsDS);
    }
    trace("exit:", QStringLiteral("CleanGroup.ReloadItems"));
    return true;
}

void TCleanGroup::inner_OperationEvent(TbaseCleanItem* item, CleanOperation code,
                                       const QString& text, double p, int64_t, int64_t) {
    double position = 1;
    // Example: 4 active items and no fake ones, the third item (FCurrItemCount 2) at p 0.5 gives
    // 2.5 / 4 = 0.625. A negative p or no active items gives 1; num and count are ignored.
    if (p >= 0 && FActiveItemsCount > 0) {
        position = (FCurrItemCount + p) / (FActiveItemsCount + f_FakeItemsCount);
    }
    // A p above 1 is only traced, not clamped, so the reported position can pass the item's share.
    if (item && p > 1) {
        trace("warn:", QStringLiteral("TCleanGroup.inner_OperationEvent ->") + item->Lat_name +
                           QStringLiteral("  APos=") + QString::number(p));
    }
    FCurrPosition = position;
    if (DoOperationEvent) {
        DoOperationEvent(this, item, code, text, position);
    }
}

}  // namespace tidora::engine
