// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/icon_reference.h"

#include "helpers/path_vars.h"

namespace tidora::services {

// Quoted text: the file runs to the closing quote, or to the end when none follows, and
// "\"C:\A\a.exe\",x" gets index 0 because toInt fails. Unquoted text is split only where a number
// follows the last comma: "C:\a,b\c.exe" stays whole.
IconReference ParseIconReference(const platform::Machine& machine, const QString& text) {
    const QString t = text.trimmed();
    IconReference ref;
    QString rest;
    if (t.startsWith(QLatin1Char('"'))) {
        const qsizetype close = t.indexOf(QLatin1Char('"'), 1);
        ref.file = close < 0 ? t.mid(1) : t.mid(1, close - 1);
        rest = close < 0 ? QString() : t.mid(close + 1).trimmed();
        if (rest.startsWith(QLatin1Char(','))) {
            ref.index = rest.mid(1).trimmed().toInt();
        }
    } else {
        ref.file = t;
        const qsizetype comma = t.lastIndexOf(QLatin1Char(','));
        bool number = false;
        const int index = comma < 0 ? 0 : t.mid(comma + 1).trimmed().toInt(&number);
        if (number) {
            ref.file = t.left(comma).trimmed();
            ref.index = index;
        }
    }
    // Expansion comes after splitting, so a comma inside a variable's value is never taken as the
    // separator.
    ref.file = helpers::ExpandPathVars(machine, ref.file);
    return ref;
}

}  // namespace tidora::services
