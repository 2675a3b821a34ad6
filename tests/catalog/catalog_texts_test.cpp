// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalog/catalog_texts.h"

#include <gtest/gtest.h>

#include "fixtures/qstring_print.h"

#include "catalog/catalog_items.h"

namespace tidora::catalog {
namespace {

// Sets the catalog-wide OS values before filling, so each test builds its table under the same
// setting whatever an earlier test left behind.
CleanItemsTable defaults() {
    SetCatalogOS(true, 6, 1, 7);
    CleanItemsTable table;
    FillDefaultItems(table);
    return table;
}

// Sets ACTIVE on every row: true only when the row's ID, written in decimal, is among ids, false
// otherwise. Ids that match no row are ignored, so {"1", "2"} leaves exactly rows 1 and 2
// selected.
void selectOnly(CleanItemsTable& table, const QStringList& ids) {
    for (CleanItemParams& row : table.rows()) {
        row.ACTIVE = ids.contains(QString::number(row.ID));
    }
}

TEST(CatalogRegimes, DetectRegimeOfSelections) {
    CleanItemsTable table = defaults();
    // Defaults select registry items nowhere and "CrashDamps" (13), which 1 and 2 lack.
    EXPECT_EQ(DetectRegime(table), CleanRegime::OwnSelection);

    selectOnly(table, {"1", "2", "10", "12", "50", "52", "100", "108", "109", "110"});
    EXPECT_EQ(DetectRegime(table), CleanRegime::Quick);

    // Every item: regime 10 comes before 3, which has the same list.
    for (CleanItemParams& row : table.rows()) {
        row.ACTIVE = true;
    }
    EXPECT_EQ(DetectRegime(table), CleanRegime::FullDetected);

    QStringList optimal;
    // The list is taken from the catalog itself, so the check is a round trip: a regime's own
    // selection must be detected as that regime.
    ASSERT_TRUE(GetRegimeItemsList(CleanRegime::Optimal, optimal));
    selectOnly(table, optimal);
    EXPECT_EQ(DetectRegime(table), CleanRegime::Optimal);

    QStringList own;
    ASSERT_TRUE(GetRegimeItemsList(CleanRegime::User, own));
    selectOnly(table, own);
    EXPECT_EQ(DetectRegime(table), CleanRegime::User);

    // One item more than regime 1 matches nothing.
    selectOnly(table, {"1", "2", "10", "12", "50", "52", "100", "108", "109", "110", "11"});
    EXPECT_EQ(DetectRegime(table), CleanRegime::OwnSelection);
}

TEST(CatalogRegimes, ListsAndNames) {
    // A number stored in the settings that is no regime.
    const auto unknown = static_cast<CleanRegime>(7);
    // The output list starts non-empty to show that a failed lookup still clears it rather than
    // leaving stale entries.
    QStringList list{"stale"};
    EXPECT_FALSE(GetRegimeItemsList(unknown, list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(GetRegimeName(unknown), "Режим очистки не определен");
    EXPECT_EQ(GetRegimeItemsText(unknown), "*");

    list = QStringList{"stale"};
    // OwnSelection has no fixed list, yet the lookup succeeds and still clears the output.
    EXPECT_TRUE(GetRegimeItemsList(CleanRegime::OwnSelection, list));
    EXPECT_TRUE(list.isEmpty());

    EXPECT_TRUE(GetRegimeItemsList(CleanRegime::Quick, list));
    EXPECT_EQ(list, (QStringList{"1", "2", "10", "12", "50", "52", "100", "108", "109", "110"}));
    // Full and FullDetected must describe the same items, since both stand for the whole list.
    EXPECT_EQ(GetRegimeItemsText(CleanRegime::Full), GetRegimeItemsText(CleanRegime::FullDetected));
    EXPECT_EQ(GetRegimeName(CleanRegime::FullDetected), "Полная очистка");
    EXPECT_EQ(GetRegimeName(CleanRegime::User), "Настройки пользователя(у)");
}

TEST(CatalogTexts, ItemAndRowStates) {
    using enum ItemState;
    // The two casts test numbers that have no listed text; like Created, they must give an empty
    // string.
    const std::pair<ItemState, const char*> itemStates[] = {
        {Created, ""},
        {AnalysisRunning, "Идет анализ"},
        {AnalysisCancelled, "Анализ прерван"},
        {AnalysisFinished, "Анализ завершен"},
        {static_cast<ItemState>(4), ""},
        {CleaningRunning, "Идет очистка"},
        {CleaningCancelled, "Прервано"},
        {CleaningFinished, "Очистка выполнена"},
        {static_cast<ItemState>(8), ""},
    };
    for (const auto& [state, text] : itemStates) {
        EXPECT_EQ(GetItemStateText(state), QString::fromUtf8(text)) << static_cast<int>(state);
    }
    using helpers::RowState;
    EXPECT_EQ(GetRowStateText(0, RowState::Deleted), "Файл успешно удален");
    EXPECT_EQ(GetRowStateText(1, RowState::DeletionFailed), "Ошибка удаления записи реестра");
    EXPECT_EQ(GetRowStateText(1, RowState::AccessDenied), "Недостаточно прав доступа");
    // A state number outside the enum gives an empty string, and so does MarkedForDeletion with a
    // first argument of 2.
    EXPECT_EQ(GetRowStateText(0, static_cast<RowState>(5)), "");
    EXPECT_EQ(GetRowStateText(2, RowState::MarkedForDeletion), "");
}

}  // namespace
}  // namespace tidora::catalog
