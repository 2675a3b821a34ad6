// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/grids/cell_delegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "ui/grids/grid_helper.h"

namespace tidora::ui {

namespace {

const QColor kSelected = QColor::fromRgba(0xFFA2B5D8);
const QColor kOddRow = QColor::fromRgba(0xFFDCDCDC);
const QColor kEvenRow = QColor::fromRgba(0xFFFFFFFF);
const QColor kBorder = QColor::fromRgba(0xFFA9A9A9);
// Room between a cell's border and its content, on each side.
constexpr int kPaddingX = 4;
constexpr int kPaddingY = 2;

}  // namespace

// Text advance, padding on both sides and 1 for the border line: text 50 pixels wide needs 50 + 8
// + 1 = 59.
int CellTextWidth(const QFontMetrics& metrics, const QString& text) {
    return metrics.horizontalAdvance(text) + 2 * kPaddingX + 1;
}

GridCellDelegate::GridCellDelegate(TGridHelper& helper, QObject* parent)
    : QStyledItemDelegate(parent), helper_(helper) {}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // A floating rectangle, so the 0.25-pixel borders can be placed inside the cell.
    const QRectF cell = option.rect;
    const bool marked = option.state & QStyle::State_Selected;
    painter->save();
    // The clip keeps thin lines and the focus frame from spilling into neighbouring cells.
    painter->setClipRect(option.rect);
    // Odd rows (1, 3, …) are grey and even rows white; a selected cell takes the selection colour
    // whatever its row.
    painter->fillRect(cell, marked ? kSelected : (index.row() % 2 ? kOddRow : kEvenRow));
    painter->setPen(QPen(kBorder, 0.25));
    const Qt::Edges borders = cellBorders(index);
    // Right and bottom edges are pulled in by the pen width so those lines fall inside the clip.
    const QRectF edge = cell.adjusted(0, 0, -0.25, -0.25);
    if (borders & Qt::TopEdge) {
        painter->drawLine(edge.topLeft(), edge.topRight());
    }
    if (borders & Qt::BottomEdge) {
        painter->drawLine(edge.bottomLeft(), edge.bottomRight());
    }
    if (borders & Qt::LeftEdge) {
        painter->drawLine(edge.topLeft(), edge.bottomLeft());
    }
    if (borders & Qt::RightEdge) {
        painter->drawLine(edge.topRight(), edge.bottomRight());
    }

    // Text and check boxes are drawn 4 pixels in from the sides and 2 from top and bottom;
    // pictures use the whole cell.
    const QRectF content = cell.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
    painter->setFont(option.font);
    // A column without an item in the helper is drawn with a default item: plain text in default
    // settings.
    const TColumnHeaderDataItem* item = helper_.GetItemFromColumn(index.column());
    const TColumnHeaderDataItem plain;
    const TColumnHeaderDataItem& column = item ? *item : plain;
    switch (column.ColumnStyleSign) {
        case TColumnHeaderDataItem::kPictureStyle:
            column.CellTextSettings.DrawBlobBitmap(*painter, cell,
                                                   index.data(kBlobRole).toByteArray());
            break;
        case TColumnHeaderDataItem::kCheckStyle:
            TTextSettingsW::DrawCheckRect(*painter, content,
                                          CheckValueTicked(index.data(Qt::DisplayRole)));
            break;
        default: {
            const QVariant foreground = index.data(Qt::ForegroundRole);
            if (foreground.canConvert<QColor>()) {
                // The colour goes into a copy, so the column's own settings stay unchanged for the
                // next cell.
                TTextSettingsW coloured = column.CellTextSettings;
                coloured.FontColor = foreground.value<QColor>();
                coloured.FillText(*painter, content, index.data(Qt::DisplayRole).toString());
            } else {
                column.CellTextSettings.FillText(*painter, content,
                                                 index.data(Qt::DisplayRole).toString());
            }
        }
    }
    // A selected cell gets black lines top and bottom, drawn over its border.
    if (marked) {
        painter->setPen(QPen(Qt::black, 0.5));
        painter->drawLine(cell.topLeft(), cell.topRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    }
    // The dotted focus frame sits one pixel inside the cell, within the clip.
    if (option.state & QStyle::State_HasFocus) {
        QPen focus(QColor(0x1C, 0x5E, 0x51), 1, Qt::DotLine);
        painter->setPen(focus);
        painter->drawRect(cell.adjusted(1, 1, -1.5, -1.5));
    }
    // Restoring undoes the clip, pen and font so the next cell starts clean.
    painter->restore();
}

// Any help event other than a tooltip goes to the base class.
bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const TColumnHeaderDataItem* item = helper_.GetItemFromColumn(index.column());
    // Columns without an item count as text columns; check and picture columns never get a
    // tooltip.
    const bool text = !item || item->ColumnStyleSign == TColumnHeaderDataItem::kTextStyle;
    const QString shown = index.data(Qt::DisplayRole).toString();
    // Cell 80 wide, text 75 wide: 75 + 9 = 84 > 80, so the tooltip shows; passing the cell's
    // rectangle hides it once the mouse leaves that cell.
    if (text && CellTextWidth(QFontMetrics(option.font), shown) > option.rect.width()) {
        QToolTip::showText(event->globalPos(), shown, view, option.rect);
    } else {
        QToolTip::hideText();
    }
    // True in both cases, so the base class never shows the model's own tooltip for these cells.
    return true;
}

Qt::Edges GridCellDelegate::cellBorders(const QModelIndex&) const {
    return Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge;
}

}  // namespace tidora::ui
