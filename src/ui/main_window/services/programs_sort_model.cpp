// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/services/programs_sort_model.h"

#include <QCollator>

#include "diagnostics/interface_locale.h"
#include "ui/main_window/services/programs_model.h"

namespace tidora::ui {

ProgramsSortModel::ProgramsSortModel(QObject* parent) : QSortFilterProxyModel(parent) {
    // Sorting reads kSortRole, the stored values, never the display texts.
    setSortRole(ProgramsModel::kSortRole);
    // Off, so a row stays in place when its check or a value changes; the order is set only by
    // calls to sort().
    setDynamicSortFilter(false);
}

bool ProgramsSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(ProgramsModel::kSortRole);
    const QVariant b = right.data(ProgramsModel::kSortRole);
    int order = 0;
    // The type of the left value decides the path. Strings go through a collator built once, from
    // the interface locale at the first string comparison; it ignores case and compares digit runs
    // as numbers, so 9 sorts before 10.
    if (a.typeId() == QMetaType::QString) {
        static const QCollator collator = [] {
            QCollator c(diagnostics::interfaceLocale());
            c.setCaseSensitivity(Qt::CaseInsensitive);
            c.setNumericMode(true);
            return c;
        }();
        order = collator.compare(a.toString(), b.toString());
    } else {
        // Other values go through QVariant::compare, and an unordered result counts as equal.
        const QPartialOrdering compared = QVariant::compare(a, b);
        order = compared == QPartialOrdering::Less      ? -1
                : compared == QPartialOrdering::Greater ? 1
                                                        : 0;
    }
    if (order != 0) {
        return order < 0;
    }
    // Equal values are ordered by ProgID, so ties always come out in one fixed order.
    return left.data(ProgramsModel::kProgIdRole).toLongLong() <
           right.data(ProgramsModel::kProgIdRole).toLongLong();
}

// Walks the proxy's rows, so IDs come in view order; a row counts when its ProgSelect cell is
// Checked.
std::vector<int64_t> ProgramsSortModel::selectedIds() const {
    std::vector<int64_t> ids;
    for (int r = 0; r < rowCount(); ++r) {
        const QModelIndex check = index(r, ProgramsModel::ProgSelect);
        if (check.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
            ids.push_back(check.data(ProgramsModel::kProgIdRole).toLongLong());
        }
    }
    return ids;
}

}  // namespace tidora::ui
