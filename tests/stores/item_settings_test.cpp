// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <memory>
#include <utility>

#include "catalog/catalog_items.h"
#include "fixtures/qstring_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/temp_dir.h"
#include "frame/settings_store.h"
#include "stores/item_record_text.h"
#include "stores/item_settings_binding.h"
#include "stores/working_database.h"

namespace tidora::stores {
namespace {

// The item tables as the clean group sets them up, with settings kept in a map.
class ItemSettings : public ::testing::Test {
protected:
    // Tests how the working-database object keeps per-configuration item settings through two
    // callbacks, one that reads and one that writes a named text value. The fixture loads the
    // default item table, then wires both callbacks to an in-memory map keyed by configuration
    // number and item name. This lets Loaddata, Savedata, EqualRecords, GetState and SaveState be
    // checked without a file. Records use the ItemRecordToStr text, and an item equal to its
    // default is stored as "0". The last test binds the object to an INI settings file instead,
    // then checks the sections written there and what reads back.
    void SetUp() override {
        ASSERT_TRUE(dm.LoadDefaultParams(0, dm.FDMemTable_Items));
        ASSERT_GT(dm.FDMemTable_Items.size(), 3);
        dm.OnLoadItemRecord = [this](int32_t config, const QString& name, QString& value,
                                     const QString& def) {
            const auto found = stored.find({config, name});
            // A missing key hands back the caller's default, the way a settings file with no entry
            // would.
            value = found == stored.end() ? def : found->second;
        };
        dm.OnSaveItemRecord = [this](int32_t config, const QString& name, QString& value,
                                     const QString&) {
            stored[{config, name}] = value;
        };
    }

    catalog::CleanItemParams& item(const char* latName) {
        const int index = dm.FDMemTable_Items.indexOfLatName(QString::fromUtf8(latName));
        EXPECT_GE(index, 0) << latName;
        // Returns a reference into the live table, so a change made through it is seen by Savedata
        // and EqualRecords.
        return dm.FDMemTable_Items.rows().at(index);
    }

    testing::RecordingDialogs dialogs;
    TBasedata_DM dm{dialogs};
    std::map<std::pair<int32_t, QString>, QString> stored;
};

TEST_F(ItemSettings, DefaultsAreACopyOfWhatTheCatalogFilled) {
    catalog::CleanItemsTable catalogRows;
    ASSERT_TRUE(catalog::FillDefaultItems(catalogRows));
    // Both the working table and the defaults table FDMemTable_ItemsDef start as exact copies of
    // the catalog rows; the changed-or-default checks below compare against the second.
    EXPECT_EQ(dm.FDMemTable_Items.rows(), catalogRows.rows());
    EXPECT_EQ(dm.FDMemTable_ItemsDef.rows(), catalogRows.rows());
}

TEST_F(ItemSettings, LoadAppliesOnlyRecordsThatParse) {
    const catalog::CleanItemsTable before = dm.FDMemTable_Items;
    stored[{1, QStringLiteral("TempFiles")}] = QStringLiteral("12|1|1|3|0|1|");
    stored[{1, QStringLiteral("ClipBoard")}] = QStringLiteral("12|1|1|3|0|");
    stored[{1, QStringLiteral("Logs")}] = QStringLiteral("0");
    stored[{1, QStringLiteral("CrashDamps")}] = QString();
    stored[{1, QStringLiteral("IECookie")}] = QStringLiteral("x|1|1|3|0|1|");
    stored[{2, QStringLiteral("IEHistory")}] = QStringLiteral("5|1|1|2|0|0|");

    // Only TempFiles has a full six-field record under config 1. The five-field, "0", empty and
    // non-numeric values are skipped, and the config-2 entry is not applied. Loaddata still
    // returns true because one record applied.
    EXPECT_TRUE(dm.Loaddata(1));
    const catalog::CleanItemParams& loaded = item("TempFiles");
    EXPECT_EQ(loaded.ID, 12);
    EXPECT_EQ(loaded.TYPE, 1);
    EXPECT_EQ(loaded.ACTION_ID, 1);
    EXPECT_EQ(loaded.CAT_ID, 3);
    EXPECT_EQ(loaded.SIGN, 0);
    EXPECT_TRUE(loaded.ACTIVE);
    const int changed = dm.FDMemTable_Items.indexOfLatName(QStringLiteral("TempFiles"));
    // Every other row must still equal its default, which shows a skipped record changes nothing
    // in its item.
    for (int i = 0; i < before.size(); ++i) {
        if (i != changed) {
            EXPECT_EQ(dm.FDMemTable_Items.rows()[i], before.rows()[i]) << i;
        }
    }
}

TEST_F(ItemSettings, LoadWithNothingApplicableOrNoCallbackChangesNothing) {
    const catalog::CleanItemsTable before = dm.FDMemTable_Items;
    stored[{1, QStringLiteral("TempFiles")}] = QStringLiteral("not|a|number|at|all|1|");
    // Loaddata returns false when no record applied. With the load callback cleared, it also
    // returns false and applies nothing, even though the map now holds a valid record.
    EXPECT_FALSE(dm.Loaddata(1));
    stored[{1, QStringLiteral("TempFiles")}] = QStringLiteral("11|1|1|1|1|0|");
    dm.OnLoadItemRecord = nullptr;
    EXPECT_FALSE(dm.Loaddata(1));
    EXPECT_EQ(dm.FDMemTable_Items.rows(), before.rows());
}

TEST_F(ItemSettings, SaveStoresRecordsOfChangedItemsAndZeroForTheRest) {
    // With every item at its default, Savedata still writes one entry per item, each "0", and
    // returns false.
    EXPECT_FALSE(dm.Savedata(1));
    EXPECT_EQ(stored.size(), static_cast<size_t>(dm.FDMemTable_Items.size()));
    for (const auto& [key, value] : stored) {
        EXPECT_EQ(value, QStringLiteral("0")) << key.second.toStdString();
    }

    catalog::CleanItemParams& logs = item("Logs");
    logs.ACTIVE = false;
    // Once an item differs, Savedata returns true and stores that item's full record; unchanged
    // items stay "0".
    EXPECT_TRUE(dm.Savedata(1));
    EXPECT_EQ((stored[{1, QStringLiteral("Logs")}]), ItemRecordToStr(logs));
    EXPECT_EQ((stored[{1, QStringLiteral("TempFiles")}]), QStringLiteral("0"));

    // What was saved comes back on the next start.
    const catalog::CleanItemsTable changed = dm.FDMemTable_Items;
    // The table is reset to defaults before loading, so matching rows prove the values came back
    // from the map.
    ASSERT_TRUE(dm.LoadDefaultParams(0, dm.FDMemTable_Items));
    EXPECT_TRUE(dm.Loaddata(1));
    EXPECT_EQ(dm.FDMemTable_Items.rows(), changed.rows());
}

TEST_F(ItemSettings, EqualRecordsTellsWhetherAnItemDiffersFromItsDefault) {
    QString text = QStringLiteral("untouched");
    // EqualRecords returns true only when the item differs from its default, and then puts the
    // record text in the out string. For an unchanged item, it returns false and clears the
    // string.
    EXPECT_FALSE(dm.EqualRecords(1, QStringLiteral("TempFiles"), text));
    EXPECT_EQ(text, QString());

    item("TempFiles").ACTIVE = false;
    EXPECT_TRUE(dm.EqualRecords(1, QStringLiteral("TempFiles"), text));
    EXPECT_EQ(text, ItemRecordToStr(item("TempFiles")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("|0|")));

    catalog::CleanItemParams extra = item("Logs");
    extra.LAT_NAME = QStringLiteral("OnlyInItems");
    dm.FDMemTable_Items.append(extra);
    text = QStringLiteral("untouched");
    // An item missing from the defaults table, or from both tables, returns false and leaves the
    // out string untouched, unlike the unchanged case, which empties it.
    EXPECT_FALSE(dm.EqualRecords(1, QStringLiteral("OnlyInItems"), text));
    EXPECT_EQ(text, QStringLiteral("untouched"));
    EXPECT_FALSE(dm.EqualRecords(1, QStringLiteral("Nowhere"), text));
    EXPECT_EQ(text, QStringLiteral("untouched"));
}

TEST_F(ItemSettings, StateTextIsEmptyUntilStored) {
    // The state is kept per config, so config 2 stays empty. Saving an empty state returns false
    // and reads back empty, a stored "*" reads back empty, and so does a missing load callback.
    EXPECT_EQ(dm.GetState(1), QString());
    EXPECT_TRUE(dm.SaveState(1, QStringLiteral("1,0,1")));
    EXPECT_EQ(dm.GetState(1), QStringLiteral("1,0,1"));
    EXPECT_EQ(dm.GetState(2), QString());
    EXPECT_FALSE(dm.SaveState(1, QString()));
    EXPECT_EQ(dm.GetState(1), QString());
    stored[{1, QStringLiteral("STATE")}] = QStringLiteral("*");
    EXPECT_EQ(dm.GetState(1), QString());
    dm.OnLoadItemRecord = nullptr;
    EXPECT_EQ(dm.GetState(1), QString());
}

TEST(ItemSettingsFile, RecordsLiveInConfigSectionsOfTheSettingsFile) {
    testing::TempDir dir;
    const std::string path = dir / "tidora.ini";
    testing::writeFile(path, "[USER]\r\nIMIT=0\r\n");
    testing::RecordingDialogs dialogs;
    std::string record;
    {
        frame::TwiniSettings settings;
        ASSERT_EQ(settings.SetParams(QString::fromStdString(path), "", 0), 0);
        TBasedata_DM dm(dialogs);
        BindItemRecordsToSettings(dm, settings);
        ASSERT_TRUE(dm.LoadDefaultParams(0, dm.FDMemTable_Items));
        const int index = dm.FDMemTable_Items.indexOfLatName(QStringLiteral("TempFiles"));
        ASSERT_GE(index, 0);
        dm.FDMemTable_Items.rows()[index].ACTIVE = false;
        record = ItemRecordToStr(dm.FDMemTable_Items.rows()[index]).toStdString();
        // Config 3 goes to the section [CONFIG_3], with each item's LAT_NAME as key and the state
        // under STATE.
        EXPECT_TRUE(dm.Savedata(3));
        EXPECT_TRUE(dm.SaveState(3, QStringLiteral("regime state")));
    }
    // Saved at once: the file holds it although the store was never saved by its owner.
    const std::string text = testing::readFile(path);
    EXPECT_NE(text.find("[CONFIG_3]"), std::string::npos) << text;
    EXPECT_NE(text.find("TempFiles=" + record), std::string::npos) << text;
    EXPECT_NE(text.find("Logs=0"), std::string::npos) << text;
    EXPECT_NE(text.find("STATE=regime state"), std::string::npos) << text;

    frame::TwiniSettings settings;
    ASSERT_EQ(settings.SetParams(QString::fromStdString(path), "", 0), 0);
    TBasedata_DM dm(dialogs);
    BindItemRecordsToSettings(dm, settings);
    ASSERT_TRUE(dm.LoadDefaultParams(0, dm.FDMemTable_Items));
    // Config 1 has no section in the file, so nothing applies and Loaddata returns false, while
    // config 3 brings back the inactive TempFiles.
    EXPECT_FALSE(dm.Loaddata(1));
    EXPECT_TRUE(dm.Loaddata(3));
    const int index = dm.FDMemTable_Items.indexOfLatName(QStringLiteral("TempFiles"));
    EXPECT_FALSE(dm.FDMemTable_Items.rows()[index].ACTIVE);
    EXPECT_EQ(dm.GetState(3), QStringLiteral("regime state"));
    EXPECT_EQ(dm.GetState(1), QString());
}

}  // namespace
}  // namespace tidora::stores
