// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/report_lines.h"

#include "diagnostics/number_text.h"

namespace tidora::stores {

namespace {
// Lines are matched by containing this text after upper-casing, not by being equal to it.
const QString kPlaceholder = QStringLiteral("***");
}

int FindLineInList(const QString& aText, const QStringList& aList) {
    const QString text = aText.toUpper().trimmed();
    if (text.isEmpty()) {
        return -1;
    }
    for (qsizetype i = 0; i < aList.size(); ++i) {
        if (aList[i].toUpper().contains(text)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PutCleanIndexLines(QStringList& aLines, double q, const QString& aGradeText,
                        const QLocale& locale) {
    // With an index, the placeholder line is rewritten in place and the grade line is inserted
    // above it, which pushes it down by one.
    int i = FindLineInList(kPlaceholder, aLines);
    if (i >= 0 && q >= 0) {
        aLines[i] =
            QStringLiteral(" Индекс очистки:  ") + diagnostics::fixedNumberText(q, 6, 2, locale);
        aLines.insert(i, QStringLiteral(" Состояние перед очисткой: ") + aGradeText);
    }
    // This is a second search. With q < 0 it removes the first placeholder line; otherwise it
    // removes a further line containing the placeholder, if there is one.
    i = FindLineInList(kPlaceholder, aLines);
    if (i >= 0) {
        aLines.removeAt(i);
    }
}

}  // namespace tidora::stores
