// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/item_settings_binding.h"

#include "diagnostics/code_trace.h"

namespace tidora::stores {
namespace {

// Routes the working database module's item-record load and save callbacks to the settings store,
// one section per configuration number. Both lambdas capture the store by reference, so they call
// into it for as long as they stay installed on the module.
QString configSection(int32_t configNum) {
    // configNum 3 gives the section "CONFIG_3".
    return QStringLiteral("CONFIG_") + QString::number(configNum);
}

}  // namespace

void BindItemRecordsToSettings(TBasedata_DM& dm, frame::TwiniSettings& settings) {
    dm.OnLoadItemRecord = [&settings](int32_t aConfigNum, const QString& aname, QString& aValue,
                                      const QString& aDefVal) {
        // aValue takes whatever ReadString returns for this section and name, with aDefVal passed
        // as its default.
        aValue = settings.ReadString(configSection(aConfigNum), aname, aDefVal);
    };
    dm.OnSaveItemRecord = [&settings](int32_t aConfigNum, const QString& aname, QString& aValue,
                                      const QString& /*aDefVal*/) {
        // Save runs only when WriteString succeeded, because || stops at the first failure; either
        // failure is traced with the item's name and is not reported to the caller.
        if (!settings.WriteString(configSection(aConfigNum), aname, aValue) || !settings.Save()) {
            diagnostics::TraceCmd(
                QStringLiteral("err:"),
                QStringLiteral("TBasedata_DM.OnSaveItemRecord: %1 not saved").arg(aname));
        }
    };
}

}  // namespace tidora::stores
