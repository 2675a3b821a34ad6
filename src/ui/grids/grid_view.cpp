// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/grids/grid_view.h"

#include <QHeaderView>
#include <QScrollBar>

#include "ui/grids/cell_delegate.h"
#include "ui/grids/grid_header.h"
#include "ui/grids/grid_helper.h"
#include "ui/grids/paged_grid_model.h"

namespace tidora::ui {

// Row height is fixed at the font height plus 8 pixels, so every row is equally tall; a 16-pixel
// font gives 24-pixel rows.
GridView::GridView(const QString& name, const QString& accessibleName, QWidget* parent)
    : QTableView(parent) {
    setHorizontalHeader(new GridHeader(this));
    setCornerButtonEnabled(false);
    setObjectName(name);
    setAccessibleName(accessibleName);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    // The helper is created before the cell delegate because the delegate is handed this view's
    // helper by reference.
    helper_ = new TGridHelper(*this);
    setItemDelegate(new GridCellDelegate(*helper_, this));
}

// Items are added in list order, so the n-th limits describe column n. The rubber index is set
// after all the items, and a negative index becomes 0.
void GridView::setColumns(std::initializer_list<ColumnLimits> columns, int rubberIndex) {
    for (const ColumnLimits& c : columns) {
        TColumnHeaderDataItem& item = helper_->AddItem(c.minWidth, c.maxWidth, c.homeWidth);
        item.CellTextSettings.HorzAlign = c.cells;
        item.FitToContent = c.fitsContent;
    }
    helper_->SetRubberIndex(rubberIndex);
}

// The view keeps the model pointer, and setModel does not take ownership. From here on, a refresh,
// an insertion of rows or a vertical scroll refits the columns. A reset first clears the measured
// content widths, so widths may shrink again.
void GridView::setPagedModel(PagedGridModel* model) {
    paged_ = model;
    setModel(model);
    const auto fit = [this] { helper_->FitColumnsToContents(); };
    // After a refresh the view first asks for more rows if its last row is in sight and then fits
    // the columns. A fetch inserts rows, which fits them again through rowsInserted.
    connect(model, &PagedGridModel::refreshed, this, [this, fit] {
        fetchIfAtEnd();
        fit();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, fit);
    connect(model, &QAbstractItemModel::modelReset, helper_, &TGridHelper::ForgetContentWidths);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, fit);
}

// Does nothing for an empty model or one with nothing left to fetch. Otherwise it fetches only
// when the last loaded row's rectangle touches the viewport. For example, in a 1000-row store
// whose first 200 rows all fit in view, rows 200 to 399 are fetched at once.
void GridView::fetchIfAtEnd() {
    const int last = paged_->rowCount() - 1;
    if (last < 0 || !paged_->canFetchMore(QModelIndex())) {
        return;
    }
    const QRect lastRow = visualRect(paged_->index(last, 0));
    if (viewport()->rect().intersects(lastRow)) {
        paged_->fetchMore(QModelIndex());
    }
}

}  // namespace tidora::ui
