// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/grids/cell_delegate.h"

namespace tidora::ui {

// The cells of the services grids: a click anywhere in a check cell (or Space on it) flips the
// check through the model, and the programs grid draws its icon and name as one cell.
class ServiceCellDelegate : public GridCellDelegate {
public:
    // joinedColumn: the first of two columns drawn as one cell; -1 for none.
    ServiceCellDelegate(TGridHelper& helper, int joinedColumn, QObject* parent);

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    Qt::Edges cellBorders(const QModelIndex& index) const override;

private:
    int joinedColumn_;
};

}  // namespace tidora::ui
