// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalog/clean_paths.h"

#include <gtest/gtest.h>

#include "fixtures/qstring_print.h"

#include <stdexcept>

#include "fixtures/temp_dir.h"

namespace tidora::catalog {
namespace {

// Tests TCleanPaths_DM, a record of paths kept as rows, each with an ID, an exclusion flag, a
// state and a name. SetPathToDataset adds a row only for a combination not yet on record, and
// makes that row the current one for SetPathStateLast. Names, states and sorted copies are then
// derived from those rows. The second test saves the rows to JSON and loads them into a fresh
// object. It also checks that a missing, malformed or wrongly typed file is refused and leaves the
// rows already loaded as they were.
TEST(CleanPaths, RecordingKeepsOneRowPerItemListAndText) {
    TCleanPaths_DM paths;
    // With no row recorded yet there is no current row, so setting its state throws instead of
    // doing nothing.
    EXPECT_THROW(paths.SetPathStateLast(0, 1), std::logic_error);
    // An empty text is refused and adds no row.
    EXPECT_FALSE(paths.SetPathToDataset(0, 0, 1, 11, false, ""));
    EXPECT_TRUE(paths.Rows().empty());

    ASSERT_TRUE(paths.SetPathToDataset(0, 0, 1, 11, false, "C:\\users\\anna\\Temp"));
    ASSERT_TRUE(paths.SetPathToDataset(0, 0, 1, 13, false, "C:\\windows"));
    // This repeats the first call exactly, so no row is added and the current row goes back to ID
    // 1; the state set next therefore lands on row 0, which is why Rows()[0].STATE is 2 further
    // down.
    ASSERT_TRUE(paths.SetPathToDataset(0, 0, 1, 11, false, "C:\\users\\anna\\Temp"));
    EXPECT_EQ(paths.CurrentId(), 1);
    paths.SetPathStateLast(0, 2);
    // Only the exclusion flag differs from row 0, yet this is a new row, ID 3, so the flag is part
    // of what makes a row distinct.
    ASSERT_TRUE(paths.SetPathToDataset(0, 0, 1, 11, true, "C:\\users\\anna\\Temp"));
    ASSERT_TRUE(paths.SetPathToDataset(0, 0, 2, 11, false, "other"));

    // Rows with IDs 1, 2 and 3 under list 1, plus the one row for list 2.
    ASSERT_EQ(paths.Rows().size(), 4u);
    EXPECT_EQ(paths.Rows()[0].STATE, 2);
    EXPECT_EQ(paths.Rows()[1].STATE, 0);
    EXPECT_EQ(paths.Rows()[2].ID, 3);
    EXPECT_TRUE(paths.Rows()[2].EX_FLAG);

    // The name goes to every row with list 1 and clean id 11, which is rows 0 and 2; row 1 (clean
    // id 13) and row 3 (list 2) stay unnamed.
    paths.SetNametoDataset(1, 11, "TempFiles");
    EXPECT_EQ(paths.Rows()[0].NAME, "TempFiles");
    EXPECT_EQ(paths.Rows()[2].NAME, "TempFiles");
    EXPECT_EQ(paths.Rows()[1].NAME, "");
    EXPECT_EQ(paths.Rows()[3].NAME, "");

    // The text "x" is not row 1's text, yet row 1 is found and set, so this lookup does not need
    // the text; list 4 with clean id 99 matches nothing and returns false.
    EXPECT_TRUE(paths.SetPathState(0, 0, 1, 13, false, "x", 1));
    EXPECT_EQ(paths.Rows()[1].STATE, 1);
    EXPECT_FALSE(paths.SetPathState(0, 0, 4, 99, false, "x", 1));

    // The copy is ordered by CLEAN_ID, so the three rows with 11 come before the single 13, which
    // was second in recording order.
    const auto sorted = paths.RowsByCleanId();
    EXPECT_EQ(sorted[0].CLEAN_ID, 11);
    EXPECT_EQ(sorted[3].CLEAN_ID, 13);
}

TEST(CleanPaths, FileRoundTripAndBadFiles) {
    testing::TempDir tmp;
    TCleanPaths_DM paths;
    // Non-ASCII text and a second row with the exclusion flag check that the JSON round trip keeps
    // Unicode and every field.
    paths.SetPathToDataset(0, 0, 1, 11, false, "C:\\users\\анна\\Temp");
    paths.SetPathStateLast(0, 1);
    paths.SetPathToDataset(0, 0, 1, 14, true, "winsxs");
    paths.SetNametoDataset(1, 11, "TempFiles");
    const QString file = QString::fromStdString(tmp / "paths.json");
    ASSERT_TRUE(paths.SaveToFile(file));

    TCleanPaths_DM loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.Rows(), paths.Rows());

    // An empty content means the file is never written, so that case tests a missing file;
    // "fraction.json" is valid apart from an ID of 1.5, so a non-integer number alone is enough to
    // refuse a row.
    const std::pair<const char*, std::string> badFiles[] = {
        {"missing.json", ""},
        {"text.json", "not json"},
        {"norows.json", "{\"rows\": 3}"},
        {"badrow.json", "{\"rows\": [{\"ID\": \"one\"}]}"},
        {"fraction.json",
         "{\"rows\": [{\"ID\": 1.5, \"EX_FLAG\": false, \"SYS_CODE\": 0, \"CAT_ID\": 1, "
         "\"CLEAN_ID\": 1, \"NAME\": \"\", \"VALUE\": \"v\", \"COMMAND\": \"\", \"CAPTION\": \"\", "
         "\"ACTIVE\": true, \"STATE\": 0}]}"},
    };
    for (const auto& [name, content] : badFiles) {
        const std::string path = tmp / name;
        if (!content.empty()) {
            testing::writeFile(path, content);
        }
        EXPECT_FALSE(loaded.LoadFromFile(QString::fromStdString(path))) << name;
        // A failed load must leave the rows from the good load untouched, in every case.
        EXPECT_EQ(loaded.Rows(), paths.Rows()) << name;
    }
    // Saving into a folder that does not exist reports failure.
    EXPECT_FALSE(paths.SaveToFile(QString::fromStdString(tmp / "no-such-folder/paths.json")));
}

}  // namespace
}  // namespace tidora::catalog
