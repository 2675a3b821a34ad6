// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/grids/grid_helper.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cmath>

#include "diagnostics/code_trace.h"
#include "ui/grids/cell_delegate.h"

namespace tidora::ui {

namespace {

// The narrowest a header drag may leave a column.
constexpr int kNarrowest = 6;

// Of the rows in view, at most this many are measured for a column's content.
constexpr int kMeasuredRows = 100;

// Halves round away from zero: 12.5 gives 13.
int rounded(double width) {
    return static_cast<int>(std::lround(width));
}

// A negative limit means none; the maximum is applied first, so if the minimum were above the
// maximum the minimum would win.
int withinLimits(const TColumnHeaderDataItem& item, int width) {
    if (item.MaxWidth() >= 0 && width > item.MaxWidth()) {
        width = rounded(item.MaxWidth());
    }
    if (item.MinWidth() >= 0 && width < item.MinWidth()) {
        width = rounded(item.MinWidth());
    }
    return width;
}

}  // namespace

// Parented to the grid, the helper is destroyed with it; sections move not and all sizing goes
// through this class.
TGridHelper::TGridHelper(QTableView& grid) : QObject(&grid), grid_(grid) {
    QHeaderView& h = header();
    h.setStretchLastSection(false);
    h.setSectionsMovable(false);
    h.setMinimumSectionSize(kNarrowest);
    h.setSectionResizeMode(QHeaderView::Interactive);
    h.setDefaultAlignment(Qt::AlignCenter);
    // Each viewport resize restarts the single-shot timer, so fitting runs once, 80 ms after the
    // last resize in a series.
    tmrGridResized.setInterval(80);
    tmrGridResized.setSingleShot(true);
    // A taller grid shows more rows, whose content may need wider columns.
    connect(&tmrGridResized, &QTimer::timeout, this, &TGridHelper::FitColumnsToContents);
    viewport_ = grid_.viewport();
    viewport_->installEventFilter(this);
}

QHeaderView& TGridHelper::header() const {
    return *grid_.horizontalHeader();
}

// Limits are set in this order, minimum first: with the defaults 20 and 150, AddItem(200, 300, …)
// rejects the minimum of 200 (above the old maximum) and then takes 300, leaving 20 to 300.
TColumnHeaderDataItem& TGridHelper::AddItem(double minWidth, double maxWidth, double homeWidth) {
    TColumnHeaderDataItem& item = items_.emplace_back();
    item.SetMinWidth(minWidth);
    item.SetMaxWidth(maxWidth);
    item.SethomeWidth(homeWidth);
    // An item's column is its position in the list when added.
    item.ColumnIndex = static_cast<int32_t>(items_.size()) - 1;
    return item;
}

bool TGridHelper::eventFilter(QObject* watched, QEvent* event) {
    // Compared by the pointer kept: the grid may be half destroyed when its last events come.
    if (watched == viewport_ && event->type() == QEvent::Resize) {
        tmrGridResized.start();
    }
    // The event always goes on to the viewport; the filter only watches.
    return QObject::eventFilter(watched, event);
}

// The flag tells HeaderResizeItem that this resize is ours, so it is not recorded as the user's
// width.
void TGridHelper::resizeSection(int column, int width) {
    resizing_ = true;
    header().resizeSection(column, width);
    resizing_ = false;
}

// Applies start widths, header alignment and, when asked, each item's sort arrow; it may run
// again, but the header signal is connected only on the first run.
void TGridHelper::PrepareGrid(bool aSignSorted) {
    if (!FInitFlag) {
        // Until FInitFlag is set HeaderResizeItem ignores resizes anyway, so early sizing is never
        // taken for the user's.
        connect(&header(), &QHeaderView::sectionResized, this, &TGridHelper::HeaderResizeItem);
    }
    AssignColumnsHomeWidths();
    AssignColumnTextSettings();
    if (aSignSorted) {
        AssignColumnSorting();
    }
    FInitFlag = true;
    // Prepared once: a later first renewal must not put the user's widths back to the start.
    FHomeRenewFlag = false;
}

// Items without a section in the header are skipped.
void TGridHelper::AssignColumnsHomeWidths() {
    for (const TColumnHeaderDataItem& item : items_) {
        if (item.ColumnIndex < 0 || item.ColumnIndex >= header().count()) {
            continue;
        }
        // A column that fits its content starts as wide as its content, once measured.
        const int content = item.FitToContent ? contentWidth(item.ColumnIndex) : 0;
        // Content width is 0 until measured or after ForgetContentWidths, so the home width is
        // used; with neither the section keeps its size.
        if (content > 0) {
            resizeSection(item.ColumnIndex, withinLimits(item, content));
        } else if (item.homeWidth() >= 0) {
            resizeSection(item.ColumnIndex, rounded(item.homeWidth()));
        }
    }
}

void TGridHelper::AssignColumnTextSettings() {
    // The header of a grid has one alignment for all its captions.
    if (!items_.empty()) {
        const TextAlign a = items_.front().HeaderTextSettings.HorzAlign;
        // Leading, or any value besides Center and Trailing, aligns left.
        header().setDefaultAlignment(a == TextAlign::Center     ? Qt::AlignCenter
                                     : a == TextAlign::Trailing ? Qt::AlignRight | Qt::AlignVCenter
                                                                : Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// Sign -1 keeps each item's own SortSign and only shows its arrow.
void TGridHelper::AssignColumnSorting() {
    for (size_t i = 0; i < items_.size() && static_cast<int>(i) < header().count(); ++i) {
        SetSortSymbol(&items_[i], -1);
    }
}

// The rubber column takes whatever width the others leave in the viewport.
void TGridHelper::RenewRubberColumnWidth() {
    if (FHomeRenewFlag) {
        PrepareGrid(false);
    }
    const int count = header().count();
    // No rubber column, or one beyond the header, means nothing to do.
    if (FRubberIndex < 0 || FRubberIndex >= count) {
        return;
    }
    diagnostics::TraceCmd(QStringLiteral("enter:"), grid_.objectName());
    int others = 0;
    for (int i = 0; i < count; ++i) {
        // Hidden sections take no room and are not counted.
        if (i == FRubberIndex || header().isSectionHidden(i)) {
            continue;
        }
        diagnostics::TraceCmd(QStringLiteral("note:"), QStringLiteral("i=%1, LR=%2, Width=%3")
                                                           .arg(i)
                                                           .arg(others)
                                                           .arg(header().sectionSize(i)));
        others += header().sectionSize(i);
    }
    const int content = grid_.viewport()->width();
    diagnostics::TraceCmd(QStringLiteral("exit:"),
                          grid_.objectName() + QStringLiteral(" LR=") + QString::number(others) +
                              QStringLiteral("Grid_Content=") + QString::number(content));
    // When the other columns leave too little, the rubber column keeps what it cannot do
    // without and the grid scrolls sideways.
    resizeSection(FRubberIndex, std::max(content - 1 - others, rubberFloor()));
}

// The floor is the widest of the 6-pixel minimum, the caption's hint and, for a column fitting its
// content, its measured width.
int TGridHelper::rubberFloor() const {
    const int caption = header().sectionSizeHint(FRubberIndex);
    const int index = GetItemIndexFromColumn(FRubberIndex);
    const bool fits = index >= 0 && items_[static_cast<size_t>(index)].FitToContent;
    const int cells = fits ? contentWidth(FRubberIndex) : 0;
    return std::max({kNarrowest, caption, cells});
}

// Columns never measured, or forgotten, give 0.
int TGridHelper::contentWidth(int column) const {
    return column >= 0 && column < static_cast<int>(contentWidths_.size())
               ? contentWidths_[static_cast<size_t>(column)]
               : 0;
}

// Item i sizes section i: the user's last width first, then the measured content within limits,
// then the home width; otherwise the section is left as it is.
void TGridHelper::RenewColumnsWidths() {
    for (size_t i = 0; i < items_.size() && static_cast<int>(i) < header().count(); ++i) {
        const TColumnHeaderDataItem& item = items_[i];
        const int content = item.FitToContent ? contentWidth(static_cast<int>(i)) : 0;
        const int width = item.LastWidth() >= 0   ? rounded(item.LastWidth())
                          : content > 0           ? withinLimits(item, content)
                          : item.homeWidth() >= 0 ? rounded(item.homeWidth())
                                                  : -1;
        if (width > 0) {
            resizeSection(static_cast<int>(i), width);
        }
    }
    RenewRubberColumnWidth();
}

void TGridHelper::FitColumnsToContents() {
    if (FHomeRenewFlag) {
        PrepareGrid(false);
    }
    const int count = header().count();
    // Existing widths are kept and new columns start at 0; widths only grow from here until
    // ForgetContentWidths.
    contentWidths_.resize(static_cast<size_t>(std::max(count, 0)), 0);
    const QAbstractItemModel* model = grid_.model();
    const int rowCount = model ? model->rowCount(grid_.rootIndex()) : 0;
    std::vector<int> rows;
    if (rowCount > 0) {
        // Measured rows: from the top row in view down to the last in view, at most 100, plus the
        // model's last row.
        const int top = std::max(grid_.rowAt(0), 0);
        int bottom = grid_.rowAt(grid_.viewport()->height() - 1);
        // 1000 rows with rows 20 to 45 in view measure 20–45 and 999; 10 rows all in view (rowAt
        // gives -1 below them) measure 0–9.
        bottom = std::min(bottom < 0 ? rowCount - 1 : bottom, top + kMeasuredRows - 1);
        for (int r = top; r <= bottom; ++r) {
            rows.push_back(r);
        }
        if (bottom < rowCount - 1) {
            rows.push_back(rowCount - 1);
        }
    }
    const QFontMetrics metrics = grid_.fontMetrics();
    for (int i = 0; i < count; ++i) {
        TColumnHeaderDataItem* item = GetItemFromColumn(i);
        if (!item || header().isSectionHidden(i)) {
            continue;
        }
        const int caption = header().sectionSizeHint(i);
        // A caption wider than the maximum raises the item's maximum for good, so the limits never
        // cut a caption.
        if (item->MaxWidth() >= 0 && caption > item->MaxWidth()) {
            item->SetMaxWidth(caption);
        }
        if (!item->FitToContent) {
            // A column that does not fit its content is only widened to its caption, never
            // narrowed, and only until the user sizes it; the rubber column is left to
            // RenewRubberColumnWidth.
            if (i != FRubberIndex && item->LastWidth() < 0 && header().sectionSize(i) < caption) {
                resizeSection(i, caption);
            }
            continue;
        }
        int& width = contentWidths_[static_cast<size_t>(i)];
        // The measured width starts from the caption, so it is never narrower.
        width = std::max(width, caption);
        // Only text columns measure cells; check and picture columns get their caption's width.
        if (item->ColumnStyleSign == TColumnHeaderDataItem::kTextStyle) {
            for (const int r : rows) {
                // The model exists here, since rows is non-empty only when rowCount came from a
                // model.
                const QString text = model->index(r, i, grid_.rootIndex()).data().toString();
                width = std::max(width, CellTextWidth(metrics, text));
            }
        }
        // Columns the user sized keep their width.
        if (i != FRubberIndex && item->LastWidth() < 0 &&
            header().sectionSize(i) != withinLimits(*item, width)) {
            resizeSection(i, withinLimits(*item, width));
        }
    }
    RenewRubberColumnWidth();
}

// Afterwards the next fit measures afresh, so columns can shrink again; until then start widths
// fall back to home widths.
void TGridHelper::ForgetContentWidths() {
    contentWidths_.clear();
}

// Handles a header drag: clamps the width, refits the rubber column and records the width as the
// user's.
void TGridHelper::HeaderResizeItem(int logicalIndex, int, int newSize) {
    // Ignored before the grid is prepared and during this class's own resizes.
    if (!FInitFlag || resizing_) {
        return;
    }
    double width = std::max(newSize, kNarrowest);
    // The item is taken by its position in the list, not looked up by ColumnIndex.
    TColumnHeaderDataItem* item =
        logicalIndex < static_cast<int>(items_.size()) ? &items_[logicalIndex] : nullptr;
    const double maxWidth = item ? item->MaxWidth() : -1;
    const double minWidth = item ? item->MinWidth() : -1;
    // The rubber column may be dragged past its maximum; every column is kept at its minimum.
    if (maxWidth >= 0 && width > maxWidth && logicalIndex != FRubberIndex) {
        width = maxWidth;
    } else if (minWidth >= 0 && width < minWidth) {
        width = minWidth;
    }
    // A drag to 200 with maximum 150 puts the section back to 150; this resize is ours and does
    // not come back here.
    if (header().sectionSize(logicalIndex) != rounded(width)) {
        resizeSection(logicalIndex, rounded(width));
    }
    RenewRubberColumnWidth();
    if (item) {
        // SetLastWidth clamps again, so the rubber column's recorded width is at most its maximum
        // even when its section is wider.
        item->SetLastWidth(width);
    }
}

// Sign -1 keeps the item's sign; 1 or 2 shows the arrow on its column, 0 hides the arrow only when
// it is on this column.
void TGridHelper::SetSortSymbol(TColumnHeaderDataItem* aHItem, int32_t aSortSign) {
    if (!aHItem) {
        return;
    }
    // The item's list position is what must be below the header's count.
    const int position = GetItemIndexFromColumn(aHItem->ColumnIndex);
    if (position < 0 || position >= header().count()) {
        return;
    }
    if (aSortSign != -1) {
        aHItem->SortSign = aSortSign;
    }
    if (aHItem->SortSign == 1 || aHItem->SortSign == 2) {
        header().setSortIndicatorShown(true);
        header().setSortIndicator(aHItem->ColumnIndex,
                                  aHItem->SortSign == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    } else if (header().sortIndicatorSection() == aHItem->ColumnIndex) {
        header().setSortIndicatorShown(false);
    }
}

int32_t TGridHelper::IncSortFromColumn(int aCol, bool aMonoSortFlag) {
    TColumnHeaderDataItem* item = GetItemFromColumn(aCol);
    if (!item) {
        return -1;
    }
    // Ascending becomes descending; unsorted or descending becomes ascending: 0 → 1, 1 → 2, 2 → 1.
    const int32_t sign = item->SortSign == 1 ? 2 : 1;
    if (aMonoSortFlag) {
        for (TColumnHeaderDataItem& other : items_) {
            if (&other != item) {
                // Other items only lose their sign; the header's single arrow moves to this column
                // anyway.
                other.SortSign = 0;
            }
        }
    }
    SetSortSymbol(item, sign);
    return sign;
}

TColumnHeaderDataItem* TGridHelper::GetItemFromColumn(int aCol) {
    const int index = GetItemIndexFromColumn(aCol);
    return index < 0 ? nullptr : &items_[static_cast<size_t>(index)];
}

// Linear search for the first item with this column; negative columns and unknown ones give -1.
int TGridHelper::GetItemIndexFromColumn(int aCol) const {
    if (aCol < 0) {
        return -1;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].ColumnIndex == aCol) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace tidora::ui
