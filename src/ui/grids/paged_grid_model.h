// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace tidora::ui {

// Where a grid's rows come from: how many there are as of the store's last read, and a page of
// them as the cells' display values in column order.
class GridRowSource {
public:
    virtual ~GridRowSource() = default;
    virtual int64_t RowCount() = 0;
    virtual std::vector<QVariantList> Page(int64_t offset, int64_t limit) = 0;
};

struct GridColumn {
    QString field;
    QString caption;
};

// A grid's rows, read from the store page by page as the grid needs them: the grid learns of
// more rows as it scrolls to its end (canFetchMore, fetchMore), and only the few pages last drawn
// are kept, so a grid of 100 000 findings holds a few hundred of them at a time.
class PagedGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kPageRows = 200;
    static constexpr size_t kCachedPages = 6;

    PagedGridModel(std::vector<GridColumn> columns, std::unique_ptr<GridRowSource> source,
                   QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Takes the store's row count anew; rows already shown are read again when next drawn, and
    // fewer rows than shown (a new run emptied the tables) start the grid afresh.
    void Refresh();
    int64_t TotalRows() const { return total_; }
    // Rows held in memory now.
    int64_t CachedRows() const;

signals:
    void refreshed();

private:
    const QVariantList* row(int64_t r) const;

    std::vector<GridColumn> columns_;
    std::unique_ptr<GridRowSource> source_;
    int64_t total_ = 0;
    int64_t loaded_ = 0;
    struct Page {
        int64_t index;
        std::vector<QVariantList> rows;
    };
    mutable std::list<Page> cache_;  // most recently used first
};

}  // namespace tidora::ui
