// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractTableModel>

#include <cstdint>

namespace tidora::services {
class TwRunViewer;
}
namespace tidora::stores {
struct RunTable;
}

namespace tidora::ui {

// The autorun grid: one row per entry of the autorun table, its first column switching the entry
// off and on through the viewer. Each row's text is black while its entry runs at logon and grey
// while it is switched off.
class AutorunModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ACTIVE, CAPTION, PUBLISHER, FILE_NAME, kColumnCount };

    AutorunModel(services::TwRunViewer& viewer, const stores::RunTable& table,
                 QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The check of ACTIVE switches the entry; the row changes only when the machine took it.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The table was filled anew.
    void reload();
    // Read-only: the check column cannot be changed.
    void setEditable(bool editable);

signals:
    // The machine refused to switch the entry: a status of MoveTo below 0 and what the machine
    // said, empty when it said nothing.
    void switchRefused(const QString& name, bool off, int32_t status, const QString& reason);

private:
    services::TwRunViewer& viewer_;
    const stores::RunTable& table_;
    bool editable_ = true;
};

}  // namespace tidora::ui
