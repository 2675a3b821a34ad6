// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/services/programs_model.h"

#include <QByteArray>

#include "stores/grid_texts.h"
#include "stores/working_database.h"
#include "ui/grids/cell_delegate.h"

namespace tidora::ui {

namespace {

// Each column's field name, in Column order; headerData indexes it by section to look up the
// caption.
const char* const kFields[ProgramsModel::kColumnCount] = {
    "ProgID",      "ProgIco",         "ProgName",    "ProgPublisher",
    "ProgVersion", "ProgInstallDate", "ProgSizeStr", "ProgSelect"};

}  // namespace

ProgramsModel::ProgramsModel(stores::TBasedata_DM& db, QObject* parent)
    : QAbstractTableModel(parent), db_(db) {}

// Counts the rows copied at the last reload, not the database's current ones.
int ProgramsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ProgramsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ProgramsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const size_t r = static_cast<size_t>(index.row());
    const stores::ProgramRow& row = rows_[r];
    // ProgID as a 64-bit variant, shared by the ID column, its sort value and kProgIdRole.
    const auto id = QVariant::fromValue<qint64>(row.ProgID);
    switch (role) {
        case Qt::DisplayRole:
        // Display and tooltip share the texts. ProgIco yields no text, since its picture comes
        // through kBlobRole, and ProgSelect shows 1 or 0 only as display, never as tooltip.
        case Qt::ToolTipRole:
            switch (index.column()) {
                case ProgID:
                    return id;
                case ProgName:
                    return row.ProgName;
                case ProgPublisher:
                    return row.ProgPublisher;
                case ProgVersion:
                    return row.ProgVersion;
                case ProgInstallDate:
                    return row.ProgInstallDate;
                case ProgSizeStr:
                    return row.ProgSizeStr;
                case ProgSelect:
                    return role == Qt::DisplayRole ? QVariant(row.ProgSelect != 0 ? 1 : 0)
                                                   : QVariant();
                default:
                    return {};
            }
        // Size, date, check and ID sort as numbers, which ProgramsSortModel compares with
        // QVariant::compare. Every other column falls back to its display text, compared by the
        // collator, and the icon gives an empty value for all rows.
        case kSortRole:
            switch (index.column()) {
                case ProgSizeStr:
                    return QVariant::fromValue<qint64>(row.ProgSize);
                case ProgInstallDate:
                    // installDays_ runs parallel to rows_, filled in the same order by reload(),
                    // so r indexes both.
                    return installDays_[r];
                case ProgSelect:
                    return QVariant::fromValue<qint64>(row.ProgSelect != 0 ? 1 : 0);
                case ProgIco:
                    return {};
                case ProgID:
                    return id;
                default:
                    return data(index, Qt::DisplayRole).toString();
            }
        case kProgIdRole:
            return id;
        // The icon is read from the database on every request for the cell; nothing is cached
        // here.
        case GridCellDelegate::kBlobRole:
            if (index.column() == ProgIco) {
                QByteArray icon;
                db_.GetProgIcoBlobData(static_cast<int32_t>(row.ProgID), icon);
                return icon;
            }
            return {};
        case Qt::CheckStateRole:
            return index.column() == ProgSelect
                       ? QVariant(
                             static_cast<int>(row.ProgSelect != 0 ? Qt::Checked : Qt::Unchecked))
                       : QVariant();
        default:
            return {};
    }
}

QVariant ProgramsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The bounds check keeps section inside kFields.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount) {
        return {};
    }
    return stores::GridColumnCaption(stores::GridKind::Programs,
                                     QString::fromLatin1(kFields[section]));
}

Qt::ItemFlags ProgramsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == ProgSelect && editable_) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool ProgramsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only checkable cells accept it, so a read-only model and every column but ProgSelect refuse.
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable)) {
        return false;
    }
    stores::ProgramRow& row = rows_[static_cast<size_t>(index.row())];
    const bool select = value.toInt() == Qt::Checked;
    // The database is written first; when it refuses, the cached row keeps its old check and false
    // is returned.
    if (!db_.SetProgramSelect(row.ProgID, select)) {
        return false;
    }
    row.ProgSelect = select ? 1 : 0;
    // kSortRole is named too, since the check's sort value changes with it.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::CheckStateRole, kSortRole});
    // The count is asked of the database, not counted in rows_.
    emit selectionCountChanged(db_.un_GetSelectUninstallCount());
    return true;
}

void ProgramsModel::reload() {
    beginResetModel();
    // Rows are copied from the program view, and install dates are parsed once per row here rather
    // than at each comparison.
    rows_ = db_.ProgramsView().rows;
    installDays_.clear();
    installDays_.reserve(rows_.size());
    for (const stores::ProgramRow& row : rows_) {
        installDays_.push_back(stores::InstallDateFromText(row.ProgInstallDate));
    }
    endResetModel();
}

void ProgramsModel::clear() {
    // Both vectors are emptied inside one reset, so rows_ and installDays_ keep the same length.
    beginResetModel();
    rows_.clear();
    installDays_.clear();
    endResetModel();
}

// No signal is raised; views see the new flags when they next ask.
void ProgramsModel::setEditable(bool editable) {
    editable_ = editable;
}

}  // namespace tidora::ui
