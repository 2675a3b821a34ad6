// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/services/autorun_model.h"

#include <QColor>

#include "services/run_viewer.h"
#include "stores/run_table.h"
#include "ui/main_window/services/service_texts.h"

namespace tidora::ui {

namespace {

// Opaque black for entries that run at logon, opaque grey for entries switched off, both written
// as ARGB values.
const QColor kActiveText = QColor::fromRgba(0xFF000000);
const QColor kPassiveText = QColor::fromRgba(0xFF808080);

}  // namespace

AutorunModel::AutorunModel(services::TwRunViewer& viewer, const stores::RunTable& table,
                           QObject* parent)
    : QAbstractTableModel(parent), viewer_(viewer), table_(table) {}

// No rows while the table is not open, whatever rows it still holds; a valid parent has no
// children because the table is flat.
int AutorunModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !table_.open ? 0 : static_cast<int>(table_.rows.size());
}

int AutorunModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant AutorunModel::data(const QModelIndex& index, int role) const {
    // The bound comes from rowCount(), so every cell of a table that is not open reads as empty.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const stores::RunRow& row = table_.rows[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case ACTIVE:
                    // The check column also gives 1 or 0 as its display value, next to its check
                    // state.
                    return row.ACTIVE ? 1 : 0;
                case CAPTION:
                    // A file without version information names no program: the entry names it.
                    return row.CAPTION.isEmpty() ? row.NAME : row.CAPTION;
                case PUBLISHER:
                    return row.PUBLISHER;
                case FILE_NAME:
                    return row.FILE_NAME;
                default:
                    return {};
            }
        case Qt::CheckStateRole:
            return index.column() == ACTIVE
                       ? QVariant(static_cast<int>(row.ACTIVE ? Qt::Checked : Qt::Unchecked))
                       : QVariant();
        case Qt::ForegroundRole:
            // The colour is returned for every column, so the whole row turns grey when its entry
            // is off.
            return row.ACTIVE ? kActiveText : kPassiveText;
        case Qt::ToolTipRole:
            // The check column has no text of its own, so its tooltip names the entry; other
            // columns repeat their display text.
            return index.column() == ACTIVE ? row.NAME : data(index, Qt::DisplayRole);
        default:
            return {};
    }
}

QVariant AutorunModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case ACTIVE:
            return QString::fromUtf16(texts::kAutorunActive);
        case CAPTION:
            return QString::fromUtf16(texts::kAutorunCaption);
        case PUBLISHER:
            return QString::fromUtf16(texts::kAutorunPublisher);
        case FILE_NAME:
            return QString::fromUtf16(texts::kAutorunFile);
        default:
            return {};
    }
}

Qt::ItemFlags AutorunModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the ACTIVE column is checkable, and only while the model is editable; setData relies on
    // this flag to refuse everything else.
    if (index.isValid() && index.column() == ACTIVE && editable_) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool AutorunModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Besides a role other than the check role and a cell that is not checkable, a switch is
    // refused while the viewer reports IsExecuteFlag.
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable) ||
        viewer_.IsExecuteFlag()) {
        return false;
    }
    // A copy taken before MoveTo, so ACTIVE below still holds the state before the switch, also
    // for the signal.
    const stores::RunRow row = table_.rows[static_cast<size_t>(index.row())];
    const bool on = value.toInt() == Qt::Checked;
    // A check that already matches the entry calls nothing and changes nothing.
    if (on == row.ACTIVE) {
        return false;
    }
    // MoveTo gets the entry's ID and its current state, so true asks to switch a running entry
    // off. A negative status leaves the row untouched and is reported through switchRefused.
    const int32_t status = viewer_.MoveTo(static_cast<int32_t>(row.ID), row.ACTIVE);
    if (status < 0) {
        emit switchRefused(row.NAME, row.ACTIVE, status, viewer_.LastMoveError());
        return false;
    }
    // The model keeps no copy of the row, so all its columns are announced as changed, since the
    // colour and the check both follow ACTIVE.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1));
    return true;
}

// The model reads the table directly, so a reset with nothing in between is enough for views to
// fetch it anew.
void AutorunModel::reload() {
    beginResetModel();
    endResetModel();
}

// No signal is raised; views see the new flags when they next ask for them.
void AutorunModel::setEditable(bool editable) {
    editable_ = editable;
}

}  // namespace tidora::ui
