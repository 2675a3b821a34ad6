// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/grids/paged_grid_model.h"

#include <algorithm>
#include <climits>

namespace tidora::ui {

PagedGridModel::PagedGridModel(std::vector<GridColumn> columns,
                               std::unique_ptr<GridRowSource> source, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), source_(std::move(source)) {
    // The total is read once here and changes only through Refresh.
    total_ = source_->RowCount();
}

int PagedGridModel::rowCount(const QModelIndex& parent) const {
    // Only the loaded rows are reported, not the store's total, so the view grows as fetchMore
    // raises loaded_.
    return parent.isValid() ? 0 : static_cast<int>(loaded_);
}

int PagedGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

bool PagedGridModel::canFetchMore(const QModelIndex& parent) const {
    // More rows are offered only at the top level, while the store has rows left and loaded_ still
    // fits in the int that row numbers use.
    return !parent.isValid() && loaded_ < total_ && loaded_ < INT_MAX;
}

void PagedGridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    // The batch is the smallest of a full page, the rows left in the store and the room left below
    // INT_MAX. With 450 rows in the store and 400 loaded, 50 rows come.
    const int64_t more = std::min<int64_t>({kPageRows, total_ - loaded_, INT_MAX - loaded_});
    // Rows are announced from the old count to the new last row, for example 400 to 449, before
    // loaded_ moves.
    beginInsertRows(QModelIndex(), static_cast<int>(loaded_), static_cast<int>(loaded_ + more - 1));
    loaded_ += more;
    endInsertRows();
}

void PagedGridModel::Refresh() {
    const int64_t total = source_->RowCount();
    // The cache is dropped so that rows already shown are read anew from the source when they are
    // next drawn.
    cache_.clear();
    // If the store now has fewer rows than are loaded, the model is reset to empty. Otherwise the
    // loaded rows stay, and all their cells are marked changed.
    if (total < loaded_) {
        beginResetModel();
        total_ = total;
        loaded_ = 0;
        endResetModel();
    } else {
        total_ = total;
        if (loaded_ > 0) {
            emit dataChanged(index(0, 0), index(static_cast<int>(loaded_) - 1,
                                                static_cast<int>(columns_.size()) - 1));
        }
    }
    // A grid not yet filled shows the first page at once.
    if (loaded_ < kPageRows) {
        // With less than a page loaded, one page is fetched; after a reset this is the first page.
        // A store with no rows fetches nothing.
        fetchMore(QModelIndex());
    }
    // refreshed is emitted last, after any fetch, so listeners see the final row count.
    emit refreshed();
}

int64_t PagedGridModel::CachedRows() const {
    int64_t rows = 0;
    for (const Page& page : cache_) {
        rows += static_cast<int64_t>(page.rows.size());
    }
    return rows;
}

// Finds the row's page. On a miss the page is read from the source and put first; on a hit it is
// moved first. Only kCachedPages pages are kept, and the last one is dropped. For example, row 450
// lies in page 2 at offset 50. Returns null when the page holds no row at that offset.
const QVariantList* PagedGridModel::row(int64_t r) const {
    const int64_t pageIndex = r / kPageRows;
    auto it = std::find_if(cache_.begin(), cache_.end(),
                           [&](const Page& p) { return p.index == pageIndex; });
    if (it == cache_.end()) {
        cache_.push_front(Page{pageIndex, source_->Page(pageIndex * kPageRows, kPageRows)});
        if (cache_.size() > kCachedPages) {
            cache_.pop_back();
        }
        it = cache_.begin();
    } else if (it != cache_.begin()) {
        // splice relinks the list node, so the page's rows are moved to the front without being
        // copied.
        cache_.splice(cache_.begin(), cache_, it);
        it = cache_.begin();
    }
    const size_t offset = static_cast<size_t>(r - pageIndex * kPageRows);
    return offset < it->rows.size() ? &it->rows[offset] : nullptr;
}

QVariant PagedGridModel::data(const QModelIndex& index, int role) const {
    // Only the display, tooltip and accessible-text roles carry data, and rows at or past loaded_
    // give nothing even if they are cached.
    if (!index.isValid() || index.row() >= loaded_ ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    const QVariantList* cells = row(index.row());
    if (!cells || index.column() >= cells->size()) {
        return {};
    }
    const QVariant& value = (*cells)[index.column()];
    // Tooltip and accessible roles get the value as text, while the display role keeps the stored
    // type.
    if (role != Qt::DisplayRole) {
        return value.toString();
    }
    return value;
}

QVariant PagedGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns_.size()) ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        // Captions are given only for horizontal sections in range under the display or accessible
        // role; everything else goes to the base class.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return columns_[static_cast<size_t>(section)].caption;
}

}  // namespace tidora::ui
