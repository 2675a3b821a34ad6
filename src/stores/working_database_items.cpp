// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/working_database.h"

#include <string_view>

#include "catalog/catalog_items.h"
#include "diagnostics/code_trace.h"
#include "stores/dm_diagnostics.h"
#include "stores/item_record_text.h"

namespace tidora::stores {
namespace {

constexpr std::string_view wLVL_BD_DEFPARAMS = "wLVL_BD_DEFPARAMS";
constexpr std::string_view wLVL_BD_LOAD = "wLVL_BD_LOAD";
constexpr std::string_view wLVL_BD_SAVE = "wLVL_BD_SAVE";
constexpr std::string_view wLVL_BD_STATE = "wLVL_BD_STATE";
constexpr std::string_view wLVL_BD_EQUAL = "wLVL_BD_EQUAL";

}  // namespace

// aloadRg is ignored. ADS is copied into FDMemTable_ItemsDef whatever FillDefaultItems returns, so
// Savedata and EqualRecords compare against exactly what the catalog filled.
bool TBasedata_DM::LoadDefaultParams(int32_t /*aloadRg*/, catalog::CleanItemsTable& ADS) {
    LevelScope level(wLVL_BD_DEFPARAMS);
    const bool result = catalog::FillDefaultItems(ADS);
    FDMemTable_ItemsDef = ADS;
    return result;
}

QString TBasedata_DM::loadItemRecord(int32_t aConfigNum, const QString& name,
                                     const QString& defValue) {
    // The value starts as defValue, so with no handler, or a handler that leaves it alone, the
    // caller gets the default back.
    QString value = defValue;
    if (OnLoadItemRecord) {
        OnLoadItemRecord(aConfigNum, name, value, defValue);
    }
    return value;
}

// Without OnSaveItemRecord the value is dropped without a trace. A copy is handed over because the
// callback takes a non-const reference, and the default argument is empty on saves.
void TBasedata_DM::saveItemRecord(int32_t aConfigNum, const QString& name, const QString& value) {
    if (OnSaveItemRecord) {
        QString stored = value;
        OnSaveItemRecord(aConfigNum, name, stored, QString());
    }
}

bool TBasedata_DM::Loaddata(int32_t aConfigNum) {
    LevelScope level(wLVL_BD_LOAD);
    // With no load handler nothing can be read, so every row keeps its values and false is
    // returned.
    if (!OnLoadItemRecord) {
        return false;
    }
    bool changed = false;
    for (catalog::CleanItemParams& row : FDMemTable_Items.rows()) {
        const QString text = loadItemRecord(aConfigNum, row.LAT_NAME, QStringLiteral("0"));
        // "0" is both the default passed in and what Savedata stores for an unchanged item, so
        // either one means the row stays as it is.
        if (text.isEmpty() || text == u"0") {
            continue;
        }
        // StrToItemRecord writes into the table's row. A record it rejects is only traced and does
        // not count as a change.
        if (StrToItemRecord(text, row)) {
            changed = true;
        } else {
            diagnostics::TraceCmd(QStringLiteral("warn:"),
                                  QStringLiteral("TBasedata_DM.Loaddata: %1 keeps its default, "
                                                 "stored record \"%2\" does not apply")
                                      .arg(row.LAT_NAME, text));
        }
    }
    return changed;
}

bool TBasedata_DM::Savedata(int32_t aConfigNum) {
    LevelScope level(wLVL_BD_SAVE);
    const auto& items = FDMemTable_Items.rows();
    const auto& defaults = FDMemTable_ItemsDef.rows();
    bool differs = false;
    // Items and defaults are paired by position, not by LAT_NAME.
    for (size_t i = 0; i < items.size(); ++i) {
        // A row without a default counts as changed, so that it is not lost.
        const bool same = i < defaults.size() && items[i] == defaults[i];
        // Every row is saved, even after one has differed. For example, with three rows where only
        // the second changed, the stored values are "0", its record and "0", and the result is
        // true.
        differs = differs || !same;
        saveItemRecord(aConfigNum, items[i].LAT_NAME,
                       same ? QStringLiteral("0") : ItemRecordToStr(items[i]));
    }
    return differs;
}

bool TBasedata_DM::SaveState(int32_t aConfigNum, const QString& AStr) {
    LevelScope level(wLVL_BD_STATE);
    // The state shares the item-record callback under the key "STATE". True means a non-empty
    // string was handed over, not that it was stored.
    saveItemRecord(aConfigNum, QStringLiteral("STATE"), AStr);
    return !AStr.isEmpty();
}

QString TBasedata_DM::GetState(int32_t aConfigNum) {
    LevelScope level(wLVL_BD_STATE);
    // With "*" as the default, a missing state and a stored "*" both come back empty.
    const QString value = loadItemRecord(aConfigNum, QStringLiteral("STATE"), QStringLiteral("*"));
    return value == u"*" ? QString() : value;
}

bool TBasedata_DM::EqualRecords(int32_t /*aConfigNum*/, const QString& aLat_name,
                                QString& LRecStr) {
    LevelScope level(wLVL_BD_EQUAL);
    // aConfigNum is unused. Only the two in-memory tables are compared, each row looked up by
    // LAT_NAME.
    const int item = FDMemTable_Items.indexOfLatName(aLat_name);
    const int def = FDMemTable_ItemsDef.indexOfLatName(aLat_name);
    if (item < 0 || def < 0) {
        return false;
    }
    const catalog::CleanItemParams& row = FDMemTable_Items.rows()[item];
    if (row == FDMemTable_ItemsDef.rows()[def]) {
        LRecStr.clear();
        return false;
    }
    LRecStr = ItemRecordToStr(row);
    return true;
}

}  // namespace tidora::stores
