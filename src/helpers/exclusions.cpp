// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpers/exclusions.h"

namespace tidora::helpers {

bool IsNameExcluded(QStringView aName, const QStringList& AList) {
    for (const QString& entry : AList) {
        // A trailing "*" turns the entry into a prefix: "temp*" matches "Temp1" and "TEMP", while
        // "temp" matches only "temp" in any case.
        if (entry.endsWith('*')
                ? aName.startsWith(QStringView(entry).chopped(1), Qt::CaseInsensitive)
                : aName.compare(entry, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool IsPathExcluded(const QString& aPath, const QStringList& AList) {
    for (const QString& entry : AList) {
        // Here every entry, starred or not, acts as a prefix, so "C:\Win" also matches
        // "C:\Windows\x".
        const QString prefix = entry.endsWith('*') ? entry.chopped(1) : entry;
        if (aPath.startsWith(prefix, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

}  // namespace tidora::helpers
