// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <vector>

#include "ui/grids/column_header_item.h"

class QHeaderView;
class QTableView;

namespace tidora::ui {

// Serves one grid: keeps each column's settings, stretches one column (the rubber column, not
// necessarily the last) over the width the others leave free, keeps header drags within the
// column's limits, remembers the widths the user gave and shows the sort arrows.
class TGridHelper : public QObject {
    Q_OBJECT

public:
    // The grid's resizing is handled from now on: shortly after, the columns are fitted to the
    // rows then in view and the rubber column is renewed.
    explicit TGridHelper(QTableView& grid);

    // Item n describes grid column n.
    TColumnHeaderDataItem& AddItem(double minWidth, double maxWidth, double homeWidth);
    std::deque<TColumnHeaderDataItem>& ColumnItems() { return items_; }

    int32_t RubberIndex() const { return FRubberIndex; }
    // A negative index becomes 0.
    void SetRubberIndex(int32_t value) { FRubberIndex = value < 0 ? 0 : value; }

    // Hooks the header, applies the start widths and text settings (and, with aSignSorted, the
    // sort arrows); header drags are handled only from then on.
    void PrepareGrid(bool aSignSorted);
    void AssignColumnsHomeWidths();
    void AssignColumnTextSettings();
    void AssignColumnSorting();
    // The rubber column takes the width the other visible columns leave free.
    void RenewRubberColumnWidth();
    // Each column takes the width the user last gave it, else the width its content asked for
    // (columns that fit their content), else its start width; then the rubber column is renewed.
    void RenewColumnsWidths();
    // No column's maximum cuts its caption, and no column the user has not sized starts narrower
    // than its caption. Columns that fit their content grow to their caption and the widest cell
    // among the rows in view and the last row (counters and dates grow towards the end); then the
    // rubber column is renewed. Widths only grow while the grid keeps its rows, so scrolling does
    // not make the columns jump.
    void FitColumnsToContents();
    // The grid's rows were replaced: the content widths are measured afresh.
    void ForgetContentWidths();

    // Stores a sign (-1 keeps the item's) and shows it in the header.
    void SetSortSymbol(TColumnHeaderDataItem* aHItem, int32_t aSortSign);
    // The column's sign goes 1, 2, 1...; with mono every other column goes back to 0. The new
    // sign, or -1 without an item for the column.
    int32_t IncSortFromColumn(int aCol, bool aMonoSortFlag);

    TColumnHeaderDataItem* GetItemFromColumn(int aCol);
    int GetItemIndexFromColumn(int aCol) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HeaderResizeItem(int logicalIndex, int oldSize, int newSize);
    void resizeSection(int column, int width);
    // The narrowest the rubber column may be: its caption, and its cells where it fits them.
    int rubberFloor() const;
    int contentWidth(int column) const;
    QHeaderView& header() const;

    QTableView& grid_;
    QObject* viewport_ = nullptr;
    std::deque<TColumnHeaderDataItem> items_;
    std::vector<int> contentWidths_;  // by column; 0 not measured
    int32_t FRubberIndex = -1;
    bool FInitFlag = false;
    bool FHomeRenewFlag = true;
    bool resizing_ = false;  // our own width changes are not header drags
    QTimer tmrGridResized;
};

}  // namespace tidora::ui
