// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

namespace tidora::ui {

// The size a text takes in the font: each line measured on its own, wrapped at words to
// aMaxWidth when that is above 0; a line blank after trimming counts as high as any text. Width
// is the widest line, height the sum of the line heights.
QSizeF h_getMultiLineWH(const QString& MStr, const QFont& Font, double aMaxWidth);

// The width of one line without wrapping; an empty text measures as a short one.
double h_getTextWidth(const QString& AStr, const QFont& aFont);

}  // namespace tidora::ui
