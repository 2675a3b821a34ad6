// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tasklib/task_spec.h"

#include <QRegularExpression>

namespace tidora::tasklib {

bool validTaskName(const QString& name) {
    // size() counts UTF-16 units, but only ASCII characters pass the loop below, so it equals the
    // character count. "backup@home" passes; "-x" and ".x" do not.
    if (name.isEmpty() || name.size() > 200 || name.startsWith(u'.') || name.startsWith(u'-')) {
        return false;
    }
    for (const QChar c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'_' || c == u'.' || c == u'-' ||
                           c == u'@';
        if (!plain) {
            return false;
        }
    }
    return true;
}

bool oneLineText(const QString& text) {
    for (const QChar c : text) {
        // Control characters include tab, newline and NUL, so any of them fails.
        if (c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

bool environmentEntry(const QString& text) {
    // Only the name and '=' are checked; the value may be anything, even empty. "1A=x" and "=x"
    // fail.
    static const QRegularExpression entry(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
    return entry.match(text).hasMatch();
}

}  // namespace tidora::tasklib
