// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/services/service_cell_delegate.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tidora::ui {

ServiceCellDelegate::ServiceCellDelegate(TGridHelper& helper, int joinedColumn, QObject* parent)
    : GridCellDelegate(helper, parent), joinedColumn_(joinedColumn) {}

bool ServiceCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    // Cells without a check are left to the view: returning false hands the event on.
    if (!(index.flags() & Qt::ItemIsUserCheckable)) {
        return false;
    }
    bool flip = false;
    switch (event->type()) {
        // Any left release inside the cell's rectangle flips the check, not only a release on the
        // check mark itself.
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            flip = mouse->button() == Qt::LeftButton &&
                   option.rect.contains(mouse->position().toPoint());
            break;
        }
        case QEvent::MouseButtonDblClick:
            // The second press of a double click is no second flip.
            return true;
        case QEvent::KeyPress:
            // Space flips the check of the cell the event is for.
            flip = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
            break;
        default:
            break;
    }
    if (!flip) {
        return false;
    }
    // The model gets the opposite of the current state; the event counts as handled even when
    // setData refuses.
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model->setData(index, static_cast<int>(checked ? Qt::Unchecked : Qt::Checked),
                   Qt::CheckStateRole);
    return true;
}

Qt::Edges ServiceCellDelegate::cellBorders(const QModelIndex& index) const {
    const Qt::Edges all = GridCellDelegate::cellBorders(index);
    // -1 means no joined pair, so every border is kept.
    if (joinedColumn_ < 0) {
        return all;
    }
    // The first column loses its right border and the next one its left. With ProgIco 1, column 1
    // has no right edge and column 2 no left edge, so icon and name read as one cell.
    if (index.column() == joinedColumn_) {
        return all & ~Qt::Edges(Qt::RightEdge);
    }
    if (index.column() == joinedColumn_ + 1) {
        return all & ~Qt::Edges(Qt::LeftEdge);
    }
    return all;
}

}  // namespace tidora::ui
