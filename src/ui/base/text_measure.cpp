// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/text_measure.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace tidora::ui {

namespace {

// Stands in for a blank line so it still takes a line's height.
const QString kBlankLine = QStringLiteral("*Yy*");
// The width used when no wrap limit is given, and the height of every layout box.
constexpr double kUnbounded = 10000;

}  // namespace

QSizeF h_getMultiLineWH(const QString& MStr, const QFont& Font, double aMaxWidth) {
    const QFontMetricsF metrics(Font);
    // A limit of 0 or below means no wrapping: each line is laid out in the 10000-wide box.
    const double maxWidth = aMaxWidth > 0 ? aMaxWidth : kUnbounded;
    const int flags = aMaxWidth > 0 ? Qt::TextWordWrap : 0;
    double width = 0;
    double height = 0;
    // CRLF comes first in the pattern, so "a\r\nb" splits into two lines, not three with an empty
    // one between.
    const QStringList lines = MStr.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        const QString measured = line.trimmed().isEmpty() ? kBlankLine : line;
        const QRectF box =
            metrics.boundingRect(QRectF(0, 0, maxWidth, kUnbounded), flags, measured);
        width = std::max(width, box.width());
        height += box.height();
    }
    return QSizeF(width, height);
}

// Only an empty text is replaced; unlike h_getMultiLineWH, a text of spaces is measured as it is.
double h_getTextWidth(const QString& AStr, const QFont& aFont) {
    const QFontMetricsF metrics(aFont);
    return metrics
        .boundingRect(QRectF(0, 0, kUnbounded, kUnbounded), 0, AStr.isEmpty() ? kBlankLine : AStr)
        .width();
}

}  // namespace tidora::ui
