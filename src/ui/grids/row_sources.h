// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <vector>

#include "ui/grids/paged_grid_model.h"

namespace tidora::stores {
class TBasedata_DM;
class THistorybaseDM;
}  // namespace tidora::stores

namespace tidora::ui {

// The result grids over the working database's views, and the history grid over the history's:
// the columns the window shows, with the views' captions and display texts.
std::unique_ptr<PagedGridModel> MakeFilesGridModel(stores::TBasedata_DM& db);
std::unique_ptr<PagedGridModel> MakeRegsGridModel(stores::TBasedata_DM& db);
std::unique_ptr<PagedGridModel> MakeHistoryGridModel(stores::THistorybaseDM& history);

}  // namespace tidora::ui
