// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

#include "stores/program_rows.h"

namespace tidora::stores {
class TBasedata_DM;
}

namespace tidora::ui {

// The programs grid: the working database's copy of its program table, one row per installed
// program with its icon, and its last column choosing the program for uninstallation. Sorting
// takes the stored values (the size in kilobytes, the install date as a date), never the texts.
class ProgramsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        ProgID,
        ProgIco,
        ProgName,
        ProgPublisher,
        ProgVersion,
        ProgInstallDate,
        ProgSizeStr,
        ProgSelect,
        kColumnCount
    };
    // The value a column sorts by.
    static constexpr int kSortRole = Qt::UserRole + 2;
    // The row's ProgID, in every column: the link to the stored program.
    static constexpr int kProgIdRole = Qt::UserRole + 3;

    explicit ProgramsModel(stores::TBasedata_DM& db, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The check of ProgSelect chooses the program; written to the stored row.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The database's program view as it is now.
    void reload();
    // No rows until the next reload.
    void clear();
    void setEditable(bool editable);

signals:
    // The number of programs chosen for uninstallation changed to count.
    void selectionCountChanged(int count);

private:
    stores::TBasedata_DM& db_;
    std::vector<stores::ProgramRow> rows_;
    std::vector<double> installDays_;  // by row: the install date read from its text
    bool editable_ = true;
};

}  // namespace tidora::ui
