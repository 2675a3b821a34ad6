// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSortFilterProxyModel>

#include <cstdint>
#include <vector>

namespace tidora::ui {

// The programs grid in the order its header asks for: by the stored value of a column (texts as
// the user's language orders them), programs of equal value by ProgID. Rows keep their ProgID,
// which is how a row in view finds its program.
class ProgramsSortModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ProgramsSortModel(QObject* parent = nullptr);

    // The ProgIDs of the programs chosen for uninstallation, in the order shown.
    std::vector<int64_t> selectedIds() const;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace tidora::ui
