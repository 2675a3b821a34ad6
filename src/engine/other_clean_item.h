// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/base_clean_item.h"
#include "engine/clipboard_access.h"

namespace tidora::engine {

// The item that empties the clipboard; offered only where there is one.
inline constexpr int32_t kClipboardItemId = 12;

// Neither files nor registry entries: the clipboard and two history items. Stores no rows.
class TOtherCleanItem : public TbaseCleanItem {
public:
    // Without a clipboard, item 12 reports its entry and empties nothing; the group does not
    // offer it then.
    TOtherCleanItem(platform::Machine& machine, ClipboardAccess* clipboard, int32_t actID,
                    int32_t acatID, int32_t aID, const QString& aLat_name);

    bool EvaluateCount(int32_t acRg) override;
    bool AnalysisRun(int32_t aRegime) override;
    bool Run(int32_t aRegime) override;

private:
    void Inner_FindEventProc(int kind, helpers::TwCleanRecord* record, bool& aContinue);
    void reportPseudoEntry(helpers::StoreOperation regime);

    ClipboardAccess* clipboard_;
};

}  // namespace tidora::engine
