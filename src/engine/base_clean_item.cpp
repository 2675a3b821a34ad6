// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/base_clean_item.h"

#include "catalog/catalog_texts.h"
#include "diagnostics/code_trace.h"
#include "stores/sqlite_error.h"
#include "stores/working_database.h"

namespace tidora::engine {

TbaseCleanItem::TbaseCleanItem(platform::Machine& machine, int32_t actID, int32_t acatID,
                               int32_t aID, const QString& aLat_name)
    : iD(aID), CatID(acatID), Lat_name(aLat_name), machine_(machine), FActionID(actID) {}

QString TbaseCleanItem::GetNameStr() const {
    // For example CatID 4, iD 17, Lat_name "Temp" and FTypeID 1 give "4:17(Temp)[1]".
    return QStringLiteral("%1:%2(%3)[%4]").arg(CatID).arg(iD).arg(Lat_name).arg(FTypeID);
}

void TbaseCleanItem::CancelOperation(int32_t) {
    // The argument is ignored. States from CleaningRunning onward record the cancel as
    // CleaningCancelled; earlier states record AnalysisCancelled.
    setState(FStateID.load() >= catalog::ItemState::CleaningRunning
                 ? catalog::ItemState::CleaningCancelled
                 : catalog::ItemState::AnalysisCancelled);
}

bool TbaseCleanItem::IsAnalysisRegime() const {
    const catalog::ItemState state = FStateID.load();
    // Only the closed range CleaningRunning..CleaningFinished counts as cleaning, so states
    // ordered after CleaningFinished count as analysis again.
    return state < catalog::ItemState::CleaningRunning ||
           state > catalog::ItemState::CleaningFinished;
}

QString TbaseCleanItem::GetStateName() const {
    return catalog::GetItemStateText(FStateID.load());
}

QString TbaseCleanItem::GetInfo(int32_t) const {
    // The argument is ignored; the fields are action, type, ID, name and count, joined by '|',
    // with a fixed trailing 0.
    return QStringLiteral("%1|%2|%3|%4|%5|0")
        .arg(FActionID)
        .arg(FTypeID)
        .arg(iD)
        .arg(Lat_name)
        .arg(FCount);
}

void TbaseCleanItem::SetActiveFlag(bool Value) {
    // An unchanged value returns early, so the group's handler only sees real changes. The handler
    // gets Value by reference and FActiveFlag is set after it, so any value the handler leaves is
    // the one stored.
    if (Value == FActiveFlag) {
        return;
    }
    if (DoGroup_CleanChangeActiveEvent) {
        DoGroup_CleanChangeActiveEvent(this, Value);
    }
    FActiveFlag = Value;
}

bool TbaseCleanItem::ClearQueryData(const QString& aQname) {
    // Returns false only when tables are not in use; with no connection or a name other than the
    // two tables it returns true without deleting anything.
    if (!tablesInUse()) {
        return false;
    }
    // Only the two tables items write; a table name is never spliced in from outside.
    if (!DataConnectionRef || (aQname.compare(QLatin1String("Files_T"), Qt::CaseInsensitive) != 0 &&
                               aQname.compare(QLatin1String("Regs_T"), Qt::CaseInsensitive) != 0)) {
        return true;
    }
    try {
        // The connection stays locked through prepare and step. A failure is recorded with
        // NoteRunFailure, which the group checks after each item, and the method still returns
        // true.
        const auto lock = DataConnectionRef->LockConnection();
        auto statement =
            lock.db().prepare(QStringLiteral("delete from %1 where CLEAN_ID=?;").arg(aQname));
        statement.bindInt64(1, iD);
        statement.step();
    } catch (const stores::SqliteError& e) {
        DataConnectionRef->NoteRunFailure(e);
        diagnostics::TraceCmd(QStringLiteral("err:"), QString::fromUtf8(e.what()));
    }
    return true;
}

void TbaseCleanItem::sendOperation(CleanOperation code, const QString& desc, double pos,
                                   int64_t num, int64_t count) {
    if (DoGroup_CleanOperationEvent) {
        DoGroup_CleanOperationEvent(this, code, desc, pos, num, count);
    }
}

void TbaseCleanItem::sendOperation(CleanOperation code, double pos) {
    // The item's FCount is passed as both the current number and the total.
    sendOperation(code, QString(), pos, FCount, FCount);
}

void TbaseCleanItem::sendState() {
    if (DoGroup_ChangeStatusEvent) {
        DoGroup_ChangeStatusEvent(this, GetStateName());
    }
}

void TbaseCleanItem::sendData(const helpers::TwCleanRecord* record) {
    if (DoGroup_ChangeDataEvent) {
        DoGroup_ChangeDataEvent(this, record);
    }
}

bool TbaseCleanItem::openRows(RowTable table) {
    // Any earlier writer is released first, so after a failed open rows_ is null and storeRow
    // refuses every record.
    rows_.reset();
    if (DataConnectionRef && tablesInUse()) {
        rows_ = std::make_unique<FoundRowsWriter>(*DataConnectionRef, table);
    }
    return rows_ != nullptr;
}

void TbaseCleanItem::closeRows() {
    rows_.reset();
}

bool TbaseCleanItem::storeRow(helpers::TwCleanRecord& record, int64_t* nextId) {
    if (!rows_) {
        return false;
    }
    switch (record.Regime) {
        case helpers::StoreOperation::Insert:
            // Without nextId the row gets ID 0; otherwise the shared counter is post-incremented,
            // e.g. a counter at 5 gives row ID 5 and is left at 6.
            record.id = nextId ? (*nextId)++ : 0;
            rows_->insert(record);
            ++FRealCount;
            return true;
        case helpers::StoreOperation::MarkDeleted:
        case helpers::StoreOperation::MarkFailed:
            rows_->setState(record.id, record.CL_iD,
                            record.Regime == helpers::StoreOperation::MarkDeleted
                                ? helpers::RowState::Deleted
                                : helpers::RowState::DeletionFailed);
            // FRealCount never drops below zero, even when more rows are marked than were inserted
            // in this run.
            if (FRealCount > 0) {
                --FRealCount;
            }
            return true;
        case helpers::StoreOperation::DeleteItemRows:
            // The count is zeroed before the delete, and the writer's result is returned.
            FRealCount = 0;
            return rows_->deleteItemRows(record.CL_iD);
        default:
            return false;
    }
}

}  // namespace tidora::engine
