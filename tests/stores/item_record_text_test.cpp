// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/item_record_text.h"

#include <gtest/gtest.h>

#include "fixtures/qstring_print.h"

namespace tidora::stores {
namespace {

// Tests the bar-separated text form of a catalog item row. ItemRecordToStr writes six numeric
// fields, each closed by a bar, and StrToItemRecord reads them back into an existing row. A parse
// changes the row only when all six fields are present and numeric; otherwise it returns false and
// leaves every field as it was. The text fields LAT_NAME and CAPTION are not in the record, so the
// sample row carries them to show that a load keeps them.
catalog::CleanItemParams sampleRow() {
    catalog::CleanItemParams row;
    row.ACTION_ID = 2;
    row.CAT_ID = 4;
    row.ID = 70;
    row.TYPE = 2;
    row.LAT_NAME = QStringLiteral("EventLogs");
    row.ACTIVE = false;
    row.CAPTION = QStringLiteral("Журналы событий");
    row.SIGN = 1;
    return row;
}

TEST(ItemRecordText, WritesSixFieldsEachClosedByABar) {
    catalog::CleanItemParams row = sampleRow();
    row.ID = 12;
    row.TYPE = 1;
    row.ACTION_ID = 1;
    row.CAT_ID = 3;
    row.SIGN = 0;
    row.ACTIVE = true;
    // The field order is ID, TYPE, ACTION_ID, CAT_ID, SIGN, then ACTIVE written as 1 or 0. A
    // negative SIGN keeps its minus sign.
    EXPECT_EQ(ItemRecordToStr(row), QStringLiteral("12|1|1|3|0|1|"));
    row.ACTIVE = false;
    row.SIGN = -5;
    EXPECT_EQ(ItemRecordToStr(row), QStringLiteral("12|1|1|3|-5|0|"));
}

TEST(ItemRecordText, RoundTripsThroughText) {
    catalog::CleanItemParams row = sampleRow();
    row.ACTIVE = true;
    row.SIGN = 123456;
    catalog::CleanItemParams read;
    // The names are copied in first because the record has no text fields; without this step, the
    // whole-row comparison would fail on them.
    read.LAT_NAME = row.LAT_NAME;
    read.CAPTION = row.CAPTION;
    ASSERT_TRUE(StrToItemRecord(ItemRecordToStr(row), read));
    EXPECT_EQ(read, row);
}

TEST(ItemRecordText, AppliesCompleteRecordsFieldByField) {
    struct Case {
        const char* text;
        int32_t id, type, actionId, catId, sign;
        bool active;
    };
    // Any sixth field other than 1, even "yes", reads as inactive. Fields after the sixth are
    // ignored once six have been read.
    const Case cases[] = {
        {"12|1|1|3|0|1|", 12, 1, 1, 3, 0, true},
        {"12|1|1|3|0|0|", 12, 1, 1, 3, 0, false},
        {"12|1|1|3|0|yes|", 12, 1, 1, 3, 0, false},
        {"7|2|2|1|-3|1|99|extra|", 7, 2, 2, 1, -3, true},
    };
    const catalog::CleanItemParams before = sampleRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        catalog::CleanItemParams row = before;
        ASSERT_TRUE(StrToItemRecord(QString::fromUtf8(c.text), row));
        EXPECT_EQ(row.ID, c.id);
        EXPECT_EQ(row.TYPE, c.type);
        EXPECT_EQ(row.ACTION_ID, c.actionId);
        EXPECT_EQ(row.CAT_ID, c.catId);
        EXPECT_EQ(row.SIGN, c.sign);
        EXPECT_EQ(row.ACTIVE, c.active);
        EXPECT_EQ(row.LAT_NAME, before.LAT_NAME);
        EXPECT_EQ(row.CAPTION, before.CAPTION);
    }
}

TEST(ItemRecordText, LeavesTheRowAloneForAnythingElse) {
    const char* const texts[] = {
        "12|1|1|3|0|",   // five fields
        "12|1|1|3|0|1",  // the sixth is not closed
        "0",
        "",
        // A bar with nothing before it is part of the next field, which then is no number.
        "|12|1|1|3|0|1|",
        "12||1|1|3|0|1|",
        "12|x|1|3|0|1|",
        "12|1|1|3|99999999999|1|",
    };
    // 99999999999 does not fit a 32-bit int, so that SIGN field fails like a non-number does.
    const catalog::CleanItemParams before = sampleRow();
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        catalog::CleanItemParams row = before;
        EXPECT_FALSE(StrToItemRecord(QString::fromUtf8(text), row));
        // Comparing the whole row shows that nothing was written partway, for example that ID was
        // not set from a leading "12" before a later field failed.
        EXPECT_EQ(row, before);
    }
}

}  // namespace
}  // namespace tidora::stores
