// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/result_table.h"

#include <gtest/gtest.h>

namespace tidora::stores {
namespace {

// indexOfId returns the first row with the Id, so Id 11 gives 0 and not 2. It gives -1 on an empty
// table or for an Id that is not present.
TEST(CleanResultTable, FindsTheFirstRowOfAnId) {
    CleanResultTable table;
    EXPECT_EQ(table.indexOfId(11), -1);
    // Designated initializers leave the fields not named at their defaults.
    table.append({.ID = 11, .TYPE = 1, .A_COUNT = 12, .A_SIZE = 1536});
    table.append({.ID = 100, .TYPE = 2, .R_ERRORS = 3});
    table.append({.ID = 11, .TYPE = 1});
    EXPECT_EQ(table.indexOfId(11), 0);
    EXPECT_EQ(table.indexOfId(100), 1);
    EXPECT_EQ(table.indexOfId(12), -1);
    EXPECT_EQ(table.rows()[1].R_ERRORS, 3);
    EXPECT_EQ(table.rows()[0].A_SIZE, 1536.0);
    table.clear();
    EXPECT_EQ(table.size(), 0);
}

}  // namespace
}  // namespace tidora::stores
