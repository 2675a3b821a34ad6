#include "ui/grids/grid_view.h"

#include <QHeaderView>

#include "ui/grids/cell_delegate.h"
#include "ui/grids/grid_helper.h"
#include "ui/grids/paged_grid_model.h"

namespace tidora::ui {

TGridView::TGridView(const QString& name, const QString& accessibleName, QWidget* parent)
    : QTableView(parent) {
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
    horizontalHeader()->setHighlightSections(false);
    helper_ = new TGridHelper(*this);
    setItemDelegate(new TGridCellDelegate(*helper_, this));
}

void TGridView::setPagedModel(TPagedGridModel* model) {
    paged_ = model;
    setModel(model);
    connect(model, &TPagedGridModel::refreshed, this, &TGridView::fetchIfAtEnd);
}

void TGridView::fetchIfAtEnd() {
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
