// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTableView>

#include <initializer_list>

#include "ui/grids/text_settings.h"

namespace tidora::ui {

class TGridHelper;
class PagedGridModel;

// One column's width limits and start width, how its cells align, and whether it takes the
// width its content needs (for short content) instead of its start width.
struct ColumnLimits {
    double minWidth;
    double maxWidth;
    double homeWidth;
    TextAlign cells = TextAlign::Leading;
    bool fitsContent = false;
};

// A read-only grid of rows with its grid helper and cell drawing: whole rows are selected, the
// keyboard moves through it and Tab leaves it.
class GridView : public QTableView {
public:
    GridView(const QString& name, const QString& accessibleName, QWidget* parent = nullptr);

    // Column n gets the n-th limits; the rubber column takes the free width. Columns are fitted
    // to their captions and the rows in view whenever rows come, change or scroll into view.
    void setColumns(std::initializer_list<ColumnLimits> columns, int rubberIndex);
    void setPagedModel(PagedGridModel* model);
    TGridHelper& helper() const { return *helper_; }

private:
    // After a refresh the grid may show its last row: it asks for more at once.
    void fetchIfAtEnd();

    TGridHelper* helper_ = nullptr;
    PagedGridModel* paged_ = nullptr;
};

}  // namespace tidora::ui
