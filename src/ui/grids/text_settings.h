// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

class QPainter;

namespace tidora::ui {

enum class TextAlign { Center, Leading, Trailing };

// How a column's cells (or its header) are drawn: alignment, wrapping and trimming of text,
// where a picture sits, and the check box.
struct TTextSettingsW {
    QColor FontColor = QColor(0x26, 0x27, 0x32);
    TextAlign HorzAlign = TextAlign::Leading;
    TextAlign VertAlign = TextAlign::Center;
    bool WordWrap = false;
    bool Trimming = true;  // by character, with an ellipsis

    // The text in the bounds, with the font the painter holds.
    void FillText(QPainter& painter, const QRectF& bounds, const QString& text) const;
    // The picture held in the bytes (any format Qt reads), scaled into the bounds; nothing for
    // missing, empty or unreadable bytes or a picture without area.
    void DrawBlobBitmap(QPainter& painter, const QRectF& bounds, const QByteArray& bytes) const;
    // A 12 x 12 check box in the middle of the bounds, ticked or not.
    static void DrawCheckRect(QPainter& painter, const QRectF& bounds, bool checked);
};

// Where a picture goes in the bounds: as high as the bounds, or as wide when that is too wide
// (then at the top), placed horizontally by the alignment.
QRectF BlobPictureRect(const QRectF& bounds, QSizeF picture, TextAlign horzAlign);
// The check box's square for the bounds.
QRectF CheckSquare(const QRectF& bounds);
// Whether a check cell's value reads as ticked: numbers when not 0; texts unless they read "false"
// or "0" (any case), so an empty text is ticked; anything else is not.
bool CheckValueTicked(const QVariant& value);

}  // namespace tidora::ui
