// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/hints/hint_callout.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tidora::ui {

// The box's width is the text's width plus 16, but at least 100, and a single line is 35 high.
// Text wider than maxHintWidth is clamped to that width and grows in height instead. For example,
// with textWidth 300, fontSize 12 and maxHintWidth 200: w = 316, lines = int(316/200) + 1 = 2,
// height = max(lround(2 × 18 + 20), 38) = 56, w becomes 200 and the widget is 225 wide.
CalloutPlacement PlaceCallout(QPoint anchor, double textWidth, double fontSize, int maxHintWidth,
                              QSize client, bool hMirror, bool vMirror) {
    CalloutPlacement p;
    double w = std::max(textWidth + 16, 100.0);
    int height = 35;
    if (w > maxHintWidth) {
        // The size is taken as a magnitude, so a negative font size still gives a positive line
        // height.
        const double lineHeight = std::abs(fontSize) * 1.5;
        const int lines = static_cast<int>(w / maxHintWidth) + 1;
        height = std::max(static_cast<int>(std::lround(lines * lineHeight + 20)), 38);
        w = maxHintWidth;
    }
    // The widget is 25 wider than its text area, so a 100-wide text gives a width of 125.
    const int width = static_cast<int>(std::lround(w)) + 25;
    p.rect = QRect(anchor, QSize(width, height));
    // rect.right() + 1 is the box's exclusive right edge. Once that edge passes the client, the
    // box moves left so that it ends 5 short of the client's right side.
    if (hMirror && p.rect.right() + 1 > client.width()) {
        const int oldLeft = p.rect.left();
        const int newLeft = client.width() - width - 5;
        if (newLeft >= oldLeft) {
            p.pointerOffset = 8;
        } else if (oldLeft < client.width() - 5) {
            // The anchor is still inside the client, so the pointer shifts right by the distance
            // the box moved, less 5. For example, with a client 400 wide, width 125 and oldLeft
            // 350: newLeft is 270 and the pointer offset is 75.
            p.pointerOffset = oldLeft - newLeft - 5;
        } else {
            // The anchor lies at or past the client's right margin, so the pointer is pinned near
            // the box's right end: with width 125 it sits at 125 − 16 − 6 = 103.
            p.pointerOffset = width - HintCallout::kPointerWidth - 6;
        }
        p.rect.moveLeft(newLeft);
    }
    // A box that would overflow the bottom moves up by its own height plus 25, and its pointer is
    // drawn on the bottom edge.
    if (vMirror && p.rect.bottom() + 1 > client.height()) {
        p.rect.translate(0, -(height + 25));
        p.pointerBottom = true;
    }
    return p;
}

// Mouse events pass through the callout to the widgets beneath it. It stays hidden until the
// manager's timer shows it.
HintCallout::HintCallout(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CallHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Lab_ = new QLabel(this);
    Lab_->setObjectName(QStringLiteral("Lab"));
    Lab_->setWordWrap(true);
    Lab_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hide();
}

void HintCallout::setFill(QColor fill) {
    // A lightness below 128, the lower half of its 0–255 range, counts as a dark fill.
    fill_ = fill;
    // Light text on a dark fill, dark text on a light one.
    QPalette palette = Lab_->palette();
    palette.setColor(QPalette::WindowText,
                     fill.lightness() < 128 ? QColor(0xF5, 0xF5, 0xF5) : QColor(0x26, 0x27, 0x32));
    Lab_->setPalette(palette);
    update();
}

void HintCallout::place(const CalloutPlacement& placement) {
    placement_ = placement;
    // The placement rect is in the window's coordinates, which are also the parent's coordinates
    // when the manager creates the callout.
    setGeometry(placement.rect);
    // The label's margins leave room for the pointer on its side.
    const int top = placement.pointerBottom ? 0 : 10;
    const int bottom = placement.pointerBottom ? 10 : 0;
    Lab_->setGeometry(QRect(QPoint(0, 0), placement.rect.size()).adjusted(8, top, -5, -bottom));
}

void HintCallout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is inset 1 at the top left and 3 at the bottom right, which leaves room for the
    // shadow drawn 2 px down and to the right.
    const QRectF whole = QRectF(rect()).adjusted(1, 1, -3, -3);
    const QRectF box = placement_.pointerBottom ? whole.adjusted(0, 0, 0, -kPointerHeight)
                                                : whole.adjusted(0, kPointerHeight, 0, 0);
    QPainterPath shape;
    shape.addRoundedRect(box, 3, 3);
    const double left = box.left() + placement_.pointerOffset;
    QPainterPath pointer;
    if (placement_.pointerBottom) {
        // The pointer's base overlaps the box by 1 px so the union has no seam. Its tip reaches
        // the outer edge of whole.
        pointer.moveTo(left, box.bottom() - 1);
        pointer.lineTo(left + kPointerWidth / 2.0, whole.bottom());
        pointer.lineTo(left + kPointerWidth, box.bottom() - 1);
    } else {
        pointer.moveTo(left, box.top() + 1);
        pointer.lineTo(left + kPointerWidth / 2.0, whole.top());
        pointer.lineTo(left + kPointerWidth, box.top() + 1);
    }
    pointer.closeSubpath();
    // Box and pointer become one path, so the shadow and the fill each cover the joint only once.
    shape = shape.united(pointer);
    p.fillPath(shape.translated(2, 2), QColor(0, 0, 0, 40));
    // The fill's colour without its transparency: text under the callout would show through
    // and blur the hint.
    p.fillPath(shape, QColor(fill_.rgb()));
}

}  // namespace tidora::ui
