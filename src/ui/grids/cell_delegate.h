// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;

namespace tidora::ui {

class TGridHelper;

// The width a cell needs to show the text whole, its padding and border included.
int CellTextWidth(const QFontMetrics& metrics, const QString& text);

// Draws every cell of a grid: striped rows, a thin border, the selection, and the content by the
// style of the column's item in the grid helper (text, check box or a picture from its bytes).
// A cell whose model gives a foreground colour has its text in that colour.
class GridCellDelegate : public QStyledItemDelegate {
public:
    // The role a picture column's bytes come in.
    static constexpr int kBlobRole = Qt::UserRole + 1;

    GridCellDelegate(TGridHelper& helper, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // A text the cell shortens with "…" shows whole as the cell's tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    // The sides of the cell that get a border; all four unless a grid joins cells.
    virtual Qt::Edges cellBorders(const QModelIndex& index) const;

private:
    TGridHelper& helper_;
};

}  // namespace tidora::ui
