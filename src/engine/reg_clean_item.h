// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "catalog/clean_paths.h"
#include "engine/base_clean_item.h"
#include "engine/reg_row_entry.h"

namespace tidora::engine {

// Invalid registry entries: values and keys that refer to what no longer exists, or empty keys.
class TRegCleanItem : public TbaseCleanItem {
public:
    TRegCleanItem(platform::Machine& machine, catalog::TCleanPaths_DM* paths, int32_t actID,
                  int32_t acatID, int32_t aID, const QString& aLat_name);

    bool EvaluateCount(int32_t acRg) override;
    bool AnalysisRun(int32_t aRegime) override;
    bool Run(int32_t aRegime) override;

private:
    void Inner_FindEventProc(int kind, helpers::TwCleanRecord* record, bool& aContinue);
    bool Inner_SetFDData(helpers::TwCleanRecord& record);
    void runCheck(const QString& key, const helpers::FoundCallback& found);
    // Whether the entry a row names is gone (deleted, or never there any more).
    bool entryGone(const RegRowEntry& entry) const;
    void removeEntry(const helpers::TwCleanRecord& record);
    // The run's backup of what it deletes from the registry, written at the first call.
    platform::OpResult registryBackup();
    // Deletes the entries of the item's rows and marks the rows; the last row's success.
    bool cleanRows();
    // Marks every row failed and tells the user why, once per run.
    void refuseAll(const QString& message);
    // Tells the user why registry entries stay, once per cleaning.
    void showRegistryRefusal(const QString& message);
};

}  // namespace tidora::engine
