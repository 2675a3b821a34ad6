// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "diagnostics/code_trace_manager.h"

namespace tidora::diagnostics {

TCodeTraceManager::TCodeTraceManager(std::uint16_t port) : FSocket(port) {}

void TCodeTraceManager::SendCommand(const QString& aCommand, const QString& aMsgData) {
    // This check takes no lock, and a disabled manager returns before building the item.
    if (!FEnabled) {
        return;
    }
    TCodeTraceItem item(aCommand, aMsgData);
    // An unrecognised "foo" with message "x" is sent as "user: (foo)> x".
    if (item.CommandName.isEmpty()) {
        item.CommandRegime = 0;
        item.CommandName = TCodeTraceItem::GetCommandName(0);
        item.MessData = u'(' + aCommand + QStringLiteral(")> ") + item.MessData;
    }
    {
        // Only the list is guarded; the send happens after the lock is released.
        std::lock_guard<std::mutex> lock(FItemsMutex);
        if (FItemsEnabled) {
            FItems.push_back(item);
        }
    }
    FSocket.SendString(item.DataToString());
}

bool TCodeTraceManager::ItemsEnabled() const {
    std::lock_guard<std::mutex> lock(FItemsMutex);
    return FItemsEnabled;
}

void TCodeTraceManager::SetItemsEnabled(bool value) {
    std::lock_guard<std::mutex> lock(FItemsMutex);
    // The items are dropped under the same lock that SendCommand appends under.
    if (!value) {
        FItems.clear();
    }
    FItemsEnabled = value;
}

std::vector<TCodeTraceItem> TCodeTraceManager::Items() const {
    std::lock_guard<std::mutex> lock(FItemsMutex);
    return FItems;
}

}  // namespace tidora::diagnostics
