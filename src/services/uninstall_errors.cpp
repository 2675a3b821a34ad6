// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/uninstall_errors.h"

namespace tidora::services {

QString GetUErrorsText(const std::vector<TUninstallErrorRec>& errors) {
    QStringList lines;
    for (const TUninstallErrorRec& e : errors) {
        // The two-string arg fills %2 and %3 in one pass, so a percent sign in a name is not read
        // as a placeholder.
        lines.append(QStringLiteral("%1:%2 - %3").arg(e.progID).arg(e.progName, e.eMess));
    }
    return lines.join(QLatin1Char('\n'));
}

void InsertUErrorsToStrings(const std::vector<TUninstallErrorRec>& errors, QStringList* AList) {
    if (!AList) {
        return;
    }
    // The new lines are gathered first so they land above the old ones, in the order of errors; an
    // empty vector leaves the list as it was.
    QStringList lines;
    for (const TUninstallErrorRec& e : errors) {
        lines.append(QStringLiteral("%1: \"%2\" - %3 команда: (%4)")
                         .arg(e.progID)
                         .arg(e.progName, e.eMess, e.progCMD));
    }
    *AList = lines + *AList;
}

}  // namespace tidora::services
