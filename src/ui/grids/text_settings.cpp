// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/grids/text_settings.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace tidora::ui {

namespace {

// Center maps to centred, Trailing to right, and Leading or any other value to left.
Qt::Alignment horizontal(TextAlign a) {
    switch (a) {
        case TextAlign::Center:
            return Qt::AlignHCenter;
        case TextAlign::Trailing:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

// Vertically, Leading is the top, Trailing is the bottom, and Center or any other value is the
// middle.
Qt::Alignment vertical(TextAlign a) {
    switch (a) {
        case TextAlign::Leading:
            return Qt::AlignTop;
        case TextAlign::Trailing:
            return Qt::AlignBottom;
        default:
            return Qt::AlignVCenter;
    }
}

}  // namespace

// The painter's state is saved and restored around the pen change, so the caller's pen is left as
// it was.
void TTextSettingsW::FillText(QPainter& painter, const QRectF& bounds, const QString& text) const {
    painter.save();
    painter.setPen(FontColor);
    // The alignment flags are combined with either word wrap or single line, never both.
    const int flags = static_cast<int>(horizontal(HorzAlign) | vertical(VertAlign)) |
                      (WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    // Eliding applies only without wrapping, and it measures with the painter's font against the
    // bounds' width truncated to an int; wrapped text is passed on whole.
    const QString shown = Trimming && !WordWrap
                              ? painter.fontMetrics().elidedText(text, Qt::ElideRight,
                                                                 static_cast<int>(bounds.width()))
                              : text;
    painter.drawText(bounds, flags, shown);
    painter.restore();
}

// Returns an empty rectangle for a picture without area. The picture first takes the full height
// and is then narrowed if too wide. For example, a 200 x 100 picture in 80 x 30 bounds is 60 x 30,
// while in 40 x 30 bounds it becomes 40 x 20 at the top.
QRectF BlobPictureRect(const QRectF& bounds, QSizeF picture, TextAlign horzAlign) {
    if (picture.width() <= 0 || picture.height() <= 0) {
        return {};
    }
    const double ratio = picture.width() / picture.height();
    double height = bounds.height();
    double width = height * ratio;
    if (width > bounds.width()) {
        width = bounds.width();
        height = width / ratio;
    }
    // The picture is centred horizontally unless the alignment is Leading or Trailing.
    double left = bounds.left() + (bounds.width() - width) / 2;
    if (horzAlign == TextAlign::Leading) {
        left = bounds.left();
    } else if (horzAlign == TextAlign::Trailing) {
        left = bounds.right() - width;
    }
    return QRectF(left, bounds.top(), width, height);
}

// Empty bytes return before any decoding. Unreadable bytes give a null image with no area, so the
// target rectangle comes out empty and nothing is drawn.
void TTextSettingsW::DrawBlobBitmap(QPainter& painter, const QRectF& bounds,
                                    const QByteArray& bytes) const {
    if (bytes.isEmpty()) {
        return;
    }
    const QImage picture = QImage::fromData(bytes);
    const QRectF target = BlobPictureRect(bounds, picture.size(), HorzAlign);
    if (picture.isNull() || target.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.restore();
}

// A 12 x 12 square is centred on the bounds and then moved up and left by a fraction of a pixel.
QRectF CheckSquare(const QRectF& bounds) {
    QRectF square(0, 0, 12, 12);
    square.moveCenter(bounds.center());
    return square.translated(-0.5, -0.2);
}

// The square is filled first, then the tick is drawn if checked, and the outline comes last so it
// lies over both.
void TTextSettingsW::DrawCheckRect(QPainter& painter, const QRectF& bounds, bool checked) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = CheckSquare(bounds);
    painter.fillRect(square, QColor::fromRgba(0xFFF0FFFF));
    if (checked) {
        QPainterPath tick;
        tick.moveTo(1.5, 5.5);
        tick.lineTo(2.6, 4.5);
        tick.lineTo(5, 6);
        tick.lineTo(8, 2);
        tick.lineTo(9, 3);
        tick.lineTo(5, 9);
        tick.closeSubpath();
        QTransform place;
        // The tick is laid out in its own small coordinates; this transform moves it next to the
        // bounds' centre and scales it by 1.2.
        place.translate(bounds.center().x() - 6.48, bounds.center().y() - 6.96);
        place.scale(1.2, 1.2);
        painter.fillPath(place.map(tick), Qt::black);
    }
    QPen outline(Qt::black, 0.5);
    outline.setJoinStyle(Qt::MiterJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(square);
    painter.restore();
}

// Decides by the value's stored type, not by converting it. Any other type, including an invalid
// QVariant, is unticked, and a text such as "no" or " 0" with a space counts as ticked.
bool CheckValueTicked(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return value.toLongLong() != 0;
        case QMetaType::Double:
        case QMetaType::Float:
            return value.toDouble() != 0;
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::QString:
        case QMetaType::QChar: {
            const QString text = value.toString().toLower();
            return text != QLatin1String("false") && text != QLatin1String("0");
        }
        default:
            return false;
    }
}

}  // namespace tidora::ui
