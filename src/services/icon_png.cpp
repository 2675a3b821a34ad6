// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/icon_png.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace tidora::services {
namespace {

// Returns empty for a null image or a failed encoding. Scaling keeps the aspect ratio, so only
// square input fills 32 x 32: a 64 x 32 picture becomes 32 x 16, and a 16 x 16 one becomes 32 x 32
// with each pixel doubled.
QByteArray pngBytes(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    // Smaller pictures grow pixel by pixel, as the system shows them; larger ones are smoothed.
    const bool smaller = image.width() < kProgramIconSize && image.height() < kProgramIconSize;
    // An image already 32 x 32 is encoded as is. A 20 x 64 one is not smaller on both sides, so it
    // is smoothed down to 10 x 32.
    const QImage sized =
        image.width() == kProgramIconSize && image.height() == kProgramIconSize
            ? image
            : image.scaled(kProgramIconSize, kProgramIconSize, Qt::KeepAspectRatio,
                           smaller ? Qt::FastTransformation : Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return sized.save(&buffer, "PNG") ? bytes : QByteArray();
}

QImage drawDefaultIcon() {
    // Draws a transparent 32 x 32 canvas with a framed light window, a blue title bar and three
    // grey text lines, the last shorter (10 against 17 pixels).
    QImage image(kProgramIconSize, kProgramIconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x3A, 0x4A, 0x5C), 1.5));
    painter.setBrush(QColor(0xF4, 0xF6, 0xF8));
    painter.drawRoundedRect(QRectF(3.5, 5.5, 25, 21), 2.5, 2.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2F, 0x6F, 0xB7));
    painter.drawRect(QRectF(4.5, 6.5, 23, 5));
    painter.setBrush(QColor(0xC8, 0xD1, 0xDA));
    for (int row = 0; row < 3; ++row) {
        painter.drawRect(QRectF(7.5, 14.5 + 3.5 * row, row == 2 ? 10 : 17, 2));
    }
    painter.end();
    return image;
}

}  // namespace

// Stored PNG bytes are preferred; they are decoded and encoded again, so they too come out at the
// icon size.
QByteArray IconToPng(const platform::IconImage& icon) {
    if (!icon.png.empty()) {
        return pngBytes(QImage::fromData(reinterpret_cast<const uchar*>(icon.png.data()),
                                         static_cast<int>(icon.png.size()), "PNG"));
    }
    // Raw pixels need positive sides and exactly 4 bytes each: a 16 x 16 icon needs 1024 bytes,
    // and anything else gives empty.
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.rgba.size() != static_cast<size_t>(icon.width) * icon.height * 4) {
        return {};
    }
    // The image wraps icon.rgba without copying, with rows of width * 4 bytes. That buffer
    // outlives it, since pngBytes finishes before this returns.
    const QImage view(icon.rgba.data(), icon.width, icon.height, icon.width * 4,
                      QImage::Format_RGBA8888);
    return pngBytes(view);
}

const QByteArray& DefaultProgramIconPng() {
    // Drawn and encoded on the first call only; later calls return the same bytes.
    static const QByteArray png = pngBytes(drawDefaultIcon());
    return png;
}

}  // namespace tidora::services
