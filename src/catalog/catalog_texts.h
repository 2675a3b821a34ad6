// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include "catalog/clean_items_table.h"
#include "catalog/clean_regime.h"
#include "catalog/item_state.h"
#include "helpers/clean_record.h"

namespace tidora::catalog {

// The item IDs of a regime as comma text; "*" for a regime without a list.
QString GetRegimeItemsText(CleanRegime aRegime);
// Clears AList; false for a regime without a list.
bool GetRegimeItemsList(CleanRegime aRegime, QStringList& AList);
// The regime whose list matches the active rows of ADS (tried as 10, 4, 3, 2, 1), else
// OwnSelection.
CleanRegime DetectRegime(const CleanItemsTable& ADS);
QString GetRegimeName(CleanRegime aRegime);

QString GetItemStateText(ItemState aState);
// aKind 0 a file row, 1 a registry row.
QString GetRowStateText(int aKind, helpers::RowState aState);

}  // namespace tidora::catalog
