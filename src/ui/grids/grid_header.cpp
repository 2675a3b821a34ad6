// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/grids/grid_header.h"

#include <QPainter>
#include <QPainterPath>

namespace tidora::ui {

namespace {

// Room on each side of a caption, and the extra room taken on the right by the sort arrow.
constexpr int kPadding = 5;
constexpr int kArrowRoom = 12;

}  // namespace

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setAccessibleName(QStringLiteral("Заголовки столбцов"));
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const {
    // As wide as paintSection needs to show the caption whole, with the separator line.
    const QString caption =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    // A 60-pixel caption in the sorted column: 60 + 10 + 12 + 1 = 83; the same caption unsorted
    // needs 71, so the hint changes when sorting moves.
    return {fontMetrics().horizontalAdvance(caption) + 2 * kPadding + (sorted ? kArrowRoom : 0) + 1,
            fontMetrics().height() + 10};
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    // A vertical gradient, lighter at the top, fills the whole section.
    QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
    shade.setColorAt(0, QColor(0xE7, 0xEB, 0xEE));
    shade.setColorAt(1, QColor(0xD6, 0xDD, 0xE2));
    painter->fillRect(rect, shade);
    painter->setPen(QColor(0xB8, 0xC2, 0xC9));
    // Each section draws only its right and bottom lines; the left line comes from its neighbour's
    // right one.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    // In the sorted section the text stops short of the arrow, so a long caption is elided before
    // it.
    QRect textBox = rect.adjusted(kPadding, 0, -kPadding - (sorted ? kArrowRoom : 0), 0);
    const QString caption =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->setPen(QColor(0x26, 0x27, 0x32));
    // The header's default alignment, which TGridHelper sets from its first item, places every
    // caption.
    painter->drawText(textBox, static_cast<int>(defaultAlignment()) | Qt::TextSingleLine,
                      fontMetrics().elidedText(caption, Qt::ElideRight, textBox.width()));
    if (sorted) {
        // The arrow's centre sits 9 pixels in from the section's right edge, halfway down; the
        // triangle is 8 wide and 5 high.
        const QPointF tip(rect.right() - kPadding - 4, rect.center().y());
        QPainterPath arrow;
        if (sortIndicatorOrder() == Qt::AscendingOrder) {
            arrow.moveTo(tip.x() - 4, tip.y() - 2);
            arrow.lineTo(tip.x() + 4, tip.y() - 2);
            arrow.lineTo(tip.x(), tip.y() + 3);
        } else {
            arrow.moveTo(tip.x() - 4, tip.y() + 3);
            arrow.lineTo(tip.x() + 4, tip.y() + 3);
            arrow.lineTo(tip.x(), tip.y() - 2);
        }
        arrow.closeSubpath();
        // Antialiasing is turned on only here, after the text; restore turns it off for the next
        // section.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(arrow, QColor(0x39, 0x44, 0x4C));
    }
    painter->restore();
}

}  // namespace tidora::ui
