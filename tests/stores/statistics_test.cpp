// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/statistics.h"

#include <QDir>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "catalog/catalog_items.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/qstring_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/scoped_default_locale.h"
#include "fixtures/temp_dir.h"
#include "stores/item_scores.h"
#include "stores/report_lines.h"
#include "stores/statistics_file.h"
#include "stores/statistics_weights.h"

namespace tidora::stores {
namespace {

// 1024 × 1024 bytes, so sizes in the cases can be written in MiB.
constexpr double kMiB = 1048576;

// Facts that make the machine coefficient exactly 1: a 2.5 GHz counter (0.5), a 200 GB disk
// (1) that is 85 % free (0.2), and the reference value 7000 (0.9).
const MachineFacts kUnitFacts{2'500'000'000, 200000, 170000};
// The lowest and the highest coefficient a machine whose counter runs at 1 GHz can have.
const MachineFacts kLowFacts{1'000'000'000, 4000, 3900};
// The counter is the same as kLowFacts; only the disk differs. At reference 7000 the cases below
// give 0.44 for kLowFacts and 1.575 for this one.
const MachineFacts kHighFacts{1'000'000'000, 500000, 10000};

// ---- Scores ----

TEST(StatisticsScores, CountRulesAtTheirSteps) {
    // Each case is an item Id, a count and the expected score. The Ids are checked at the counts
    // where their steps change. Item 1, for example, gives 0.1 at 1999, 0.2 at 3000, 0.5 at 10000
    // and 1 at 25000.
    struct Case {
        int32_t id;
        int64_t count;
        double score;
    };
    // Id 999 has no rule: any positive count scores 1 and zero scores 0. A negative count, as for
    // item 11, also scores 0.
    const Case cases[] = {
        {1, 3000, 0.2}, {1, 10000, 0.5}, {1, 25000, 1},   {1, 1999, 0.1},   {70, 9, 0.08},
        {70, 100, 0.5}, {70, 500, 1},    {70, 501, 1},    {1, 0, 0},        {11, -5, 0},
        {15, 5, 0.3},   {15, 6, 0.31},   {2, 400, 1},     {4, 50, 0.05},    {54, 200, 0.302},
        {109, 99, 1},   {109, 20, 0.22}, {10, 100000, 1}, {10, 20000, 0.8}, {105, 200, 0.7},
        {12, 1, 1},     {114, 3, 1},     {999, 1, 1},     {999, 0, 0},
    };
    for (const Case& c : cases) {
        // The small tolerance allows for rounding in scores that lie between steps, such as 0.31
        // or 0.302.
        EXPECT_NEAR(GetCountScore(c.id, c.count), c.score, 1e-12) << c.id << " " << c.count;
    }
}

TEST(StatisticsScores, SizeRulesScaleWithTheMachineCoefficient) {
    struct Case {
        int32_t id;
        double mib;
        double pcc;
        double score;
    };
    // Item 1 at 50 MiB scores 0.35 with coefficient 1 but 0.1 with 10, so a larger coefficient
    // lowers the score. Id 999 has no rule and scores 1 for any positive size.
    const Case cases[] = {
        {14, 2000, 1, 1},  {14, 500, 1, 0.7},    {14, 999, 1, 0.9994}, {1, 50, 1, 0.35},
        {1, 50, 10, 0.1},  {11, 3000, 1, 0.845}, {15, 2, 1, 0.2},      {15, 2.5, 1, 0.35},
        {12, 0.001, 1, 1}, {4, 1, 1, 1},         {999, 1e-6, 1, 1},    {70, 200, 1, 1},
    };
    for (const Case& c : cases) {
        // Sizes are passed in bytes, so each MiB figure is multiplied by kMiB.
        EXPECT_NEAR(GetSizeScore(c.id, c.mib * kMiB, c.pcc), c.score, 1e-12)
            << c.id << " " << c.mib << " MiB, c " << c.pcc;
    }
    // No size, or none that is a number, scores 0 for every item, known or not.
    for (const ItemWeights& w : EmbeddedItemWeights()) {
        EXPECT_EQ(GetSizeScore(w.ID, 0, 1), 0) << w.ID;
        EXPECT_EQ(GetSizeScore(w.ID, -1, 1), 0) << w.ID;
        EXPECT_EQ(GetSizeScore(w.ID, std::nan(""), 1), 0) << w.ID;
    }
    EXPECT_EQ(GetSizeScore(999, 0, 1), 0);
}

TEST(StatisticsScores, ItemScoreIsCappedBeforeTheItemWeight) {
    // The three cases fit the form (count score × count weight + size score × size weight), capped
    // at 1, then × K_P. Here 0.2 × 1 + 0.1 × 2 = 0.4, and 0.4 × 3 = 1.2.
    EXPECT_DOUBLE_EQ(GetItemScore(0.2, 0.1, 1, 2, 3), 1.2);
    EXPECT_DOUBLE_EQ(GetItemScore(0.5, 0.5, 1, 1, 2), 2);
    EXPECT_DOUBLE_EQ(GetItemScore(1, 1, 0, 0, 5), 0);
}

TEST(StatisticsScores, MachineCoefficientFromItsFacts) {
    struct Case {
        MachineFacts facts;
        int32_t ref;
        double pcc;
    };
    // The expected values of the last three cases are written as the mean of four sub-scores, so
    // the value of each step can be read off.
    const Case cases[] = {
        {kUnitFacts, 7000, 1.0},
        // Every sub-score at its lowest and at its highest: the bounds 0.34 and 1.75.
        {{500'000'000, 4000, 3800}, 4000, 0.34},
        {{3'000'000'000, 200000, 10000}, 9000, 1.75},
        {kLowFacts, 7000, 0.44},
        {kHighFacts, 7000, 1.575},
        // An unknown disk counts as all free and as the smallest.
        {{1'000'000'000, 0, 0}, 7000, (0.3 + 0.4 + 0.16 + 0.9) / 4},
        // 2999 MHz lies between the named speed steps; each step's bound belongs above it.
        {{2'999'000'000, 100000, 50000}, 5000, (1.2 + 0.5 + 1.6 + 0.9) / 4},
        {{1'999'999'999, 8001, 1500}, 8000, (2.4 + 0.4 + 0.8 + 0.9) / 4},
    };
    for (const Case& c : cases) {
        // CalcPCC takes the facts and the reference value and is compared to 1e-12.
        EXPECT_NEAR(CalcPCC(c.facts, c.ref), c.pcc, 1e-12)
            << c.facts.PerfFrequency << " " << c.facts.DiskTotalMB << " " << c.ref;
    }
}

TEST(StatisticsScores, MachineFactsComeFromThePrefix) {
    testing::TempDir tmp;
    testing::PrefixBuilder b(tmp / "prefix");
    b.fresh();
    const auto machine = b.openMachine();
    // The values depend on the machine running the test, so only their ranges are checked: free
    // space is between 0 and the total.
    const MachineFacts facts = ReadMachineFacts(*machine);
    EXPECT_GT(facts.PerfFrequency, 0);
    EXPECT_GT(facts.DiskTotalMB, 0);
    EXPECT_GE(facts.DiskFreeMB, 0);
    EXPECT_LE(facts.DiskFreeMB, facts.DiskTotalMB);
}

// ---- The module ----

catalog::CleanItemParams item(int32_t id, int32_t type) {
    // Every item is in category 1, and its names come from its Id: item(100, 2) gives "Item100"
    // and "Пункт 100", which the tests below check.
    catalog::CleanItemParams row;
    row.ID = id;
    row.TYPE = type;
    row.CAT_ID = 1;
    row.LAT_NAME = QStringLiteral("Item%1").arg(id);
    row.CAPTION = QStringLiteral("Пункт %1").arg(id);
    return row;
}

// What one item found in a run.
struct Finding {
    int64_t count = 0;
    double size = 0;
};

class Statistics : public ::testing::Test {
protected:
    // The tests change the catalog's OS settings, so the values are saved here and the destructor
    // restores them for later tests.
    Statistics() : saved(catalog::CatalogOS()) {}
    ~Statistics() override {
        catalog::SetCatalogOS(saved.Is64BitOS, saved.OSMajorVersion, saved.OSMinorVersion,
                              saved.WinVersionCode);
    }

    TcExpData_DM module(const MachineFacts& facts = kUnitFacts) {
        // The lambda captures the facts by value, so each module gets fixed facts instead of the
        // host's, and they outlive the argument.
        return TcExpData_DM([facts] { return facts; }, dialogs);
    }

    // A result table as an analysis leaves it: one row per item of the run.
    static CleanResultTable analysed(const std::map<int32_t, Finding>& findings) {
        CleanResultTable table;
        for (const auto& [id, f] : findings) {
            // Findings go into the analysis columns A_COUNT and A_SIZE, with type 1 for every
            // item.
            table.append({.ID = id, .TYPE = 1, .A_COUNT = f.count, .A_SIZE = f.size});
        }
        return table;
    }

    const catalog::CatalogOSVariables saved;
    testing::RecordingDialogs dialogs;
};

TEST_F(Statistics, WithoutRowsThereIsNoCoefficient) {
    TcExpData_DM dm = module();
    EXPECT_EQ(dm.LastCoeff(), -1);
    EXPECT_EQ(dm.DataFilename(), "cExpData.ced");
    CleanResultTable results = analysed({{11, {100, 1000}}});
    // Mode 0 with no item table opens an empty table but still succeeds.
    EXPECT_TRUE(dm.OpenAndFillData(0, &results));
    EXPECT_EQ(dm.FDMemTable_Exp().size(), 0);
    EXPECT_TRUE(dm.CopyResData(false));
    EXPECT_EQ(dm.FDMemTable_Exp().size(), 0);
    // An empty table gives no coefficient: -1, while LastPCC stays at its starting 1.0 and no
    // warning is shown.
    EXPECT_EQ(dm.CalcKoeffs(0), -1);
    EXPECT_EQ(dm.LastCoeff(), -1);
    EXPECT_DOUBLE_EQ(dm.LastPCC(), 1.0);
    EXPECT_TRUE(dialogs.warnings.isEmpty());
}

TEST_F(Statistics, MissingTableOrResultsAreProgrammingErrors) {
    TcExpData_DM dm = module();
    // Returns the text of the logic_error thrown by the call, or "no exception".
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    // CalcKoeffs before any table is opened.
    EXPECT_EQ(message([&] { dm.CalcKoeffs(0); }), "TcExpData_DM.CalcKoeffs dataset not open!");
    EXPECT_EQ(message([&] { dm.CopyResData(true); }),
              "TcExpData_DM.CopyResData - ResultMemTable Not assigned!");
    EXPECT_EQ(message([&] { dm.OpenAndFillData(1, nullptr); }),
              "TcExpData_DM.OperAndFillData - ResultMemTable Not assigned!");
}

TEST_F(Statistics, RowsFromItemsCarryNoWeightsAndGiveNoCoefficient) {
    catalog::CleanItemsTable items;
    items.append(item(11, 1));
    items.append(item(100, 2));
    CleanResultTable results = analysed({{11, {5000, 500 * kMiB}}, {100, {60, 0}}});
    TcExpData_DM dm = module();
    // Mode 0 with an item table makes one row per item, in item order, copying Id, type, category
    // and both names.
    dm.OpenAndFillData(0, &results, &items);
    ASSERT_EQ(dm.FDMemTable_Exp().size(), 2);
    const ExpDataRow& row = dm.FDMemTable_Exp().rows()[1];
    EXPECT_EQ(row.ID, 100);
    EXPECT_EQ(row.TYPE, 2);
    EXPECT_EQ(row.CAT_ID, 1);
    EXPECT_EQ(row.LAT_NAME, "Item100");
    EXPECT_EQ(row.CAPTION, "Пункт 100");
    // Rows made from items carry no history (DELTA_DAYS -1) and no weight (K_P 0).
    EXPECT_EQ(row.DELTA_DAYS, -1);
    EXPECT_EQ(row.K_P, 0);
    dm.CopyResData(false);
    // With every weight at 0 there is no coefficient, and every score stays 0.
    EXPECT_EQ(dm.CalcKoeffs(0), -1);
    for (const ExpDataRow& r : dm.FDMemTable_Exp().rows()) {
        EXPECT_EQ(r.SIGN, 1);
        EXPECT_EQ(r.S_COUNT, 0) << r.ID;
        EXPECT_EQ(r.S_SIZE, 0) << r.ID;
        EXPECT_EQ(r.S_ALL, 0) << r.ID;
    }
}

TEST_F(Statistics, CopiesTheRunsFiguresWithoutTheFailures) {
    catalog::CleanItemsTable items;
    for (int32_t id : {11, 13, 100, 14}) {
        items.append(item(id, id == 100 ? 2 : 1));
    }
    CleanResultTable results;
    results.append({.ID = 11,
                    .TYPE = 1,
                    .A_COUNT = 10,
                    .A_ERRORS = 1,
                    .R_COUNT = 7,
                    .R_ERRORS = 2,
                    .A_SIZE = 1000,
                    .A_ERRSIZE = 100,
                    .R_SIZE = 700,
                    .R_ERRSIZE = 200});
    results.append({.ID = 100, .TYPE = 2, .A_COUNT = 4, .R_COUNT = 3});
    // More failures than entries: nothing was removed, not a negative amount.
    results.append({.ID = 14,
                    .TYPE = 1,
                    .A_COUNT = 1,
                    .A_ERRORS = 3,
                    .R_ERRORS = 3,
                    .A_SIZE = 10,
                    .A_ERRSIZE = 30,
                    .R_ERRSIZE = 30});
    TcExpData_DM dm = module();
    dm.OpenAndFillData(0, &results, &items);
    const auto& rows = dm.FDMemTable_Exp().rows();

    EXPECT_TRUE(dm.CopyResData(false));
    // For an analysis the failures are taken off: 10 - 1 = 9 entries and 1000 - 100 = 900 bytes.
    EXPECT_EQ(rows[0].RES_COUNT, 9);
    EXPECT_EQ(rows[0].RES_SIZE, 900);
    EXPECT_EQ(rows[0].SIGN, 1);
    // Item 13 is not among the results, so its SIGN is 0.
    EXPECT_EQ(rows[1].SIGN, 0);  // item 13 was not in the run
    EXPECT_EQ(rows[2].RES_COUNT, 4);
    // Item 14: 1 entry minus 3 failures is clamped to 0.
    EXPECT_EQ(rows[3].RES_COUNT, 0);

    // The cleaning's figures are the removed entries already, without the failures.
    EXPECT_TRUE(dm.CopyResData(true));
    // For a cleaning, R_COUNT 7 and R_SIZE 700 are taken as they are; R_ERRORS is not subtracted.
    EXPECT_EQ(rows[0].RES_COUNT, 7);
    EXPECT_EQ(rows[0].RES_SIZE, 700);
    EXPECT_EQ(rows[2].RES_COUNT, 3);
    EXPECT_EQ(rows[3].RES_COUNT, 0);
    EXPECT_EQ(rows[3].RES_SIZE, 0);
    // Item 14 is in the run, even with all-zero figures, so its SIGN is 1.
    EXPECT_EQ(rows[3].SIGN, 1);

    // The history takes each row's figures.
    EXPECT_EQ(dm.FDMemTable_Exp().HistExpDetails(),
              (std::vector<HistExpDetail>{
                  {1, 11, 7, 700, 1}, {1, 13, 0, 0, 0}, {2, 100, 3, 0, 1}, {1, 14, 0, 0, 1}}));
}

TEST_F(Statistics, CoefficientOfFixedFindings) {
    // ID, K_COUNT, K_SIZE, K_P and what the analysis found.
    struct Weighted {
        int32_t id;
        double kCount, kSize, kP;
        Finding found;
    };
    // 11: cs 0.2 + ss 0.4 -> 10 x 0.6; 100: cs 0.4 x 2 -> 4 x 0.8; 14: cs 1 + ss 1, capped -> 2 x
    // 1; 12 has no weight and does not count.
    const std::vector<Weighted> rows{
        {11, 1, 1, 10, {500, 30 * kMiB}},
        {100, 2, 0, 4, {20, 0}},
        {12, 5, 5, 0, {1, 0}},
        {14, 1, 1, 2, {2000, 2000 * kMiB}},
    };
    struct Case {
        const char* name;
        double kpMinLimit;
        bool nothingFound;
        double coefficient;
    };
    // The coefficient is the sum of weighted scores over the sum of K_P of the counted items: (6 +
    // 3.2 + 2) over 10 + 4 + 2 = 16. With limit 3, item 14 (K_P 2) drops out, giving 9.2 over 14.
    // Item 12 adds nothing either way.
    const Case cases[] = {
        {"findings", 0, false, (6 + 3.2 + 2) / 16},
        {"nothing found", 0, true, 0},
        {"only weights above 3", 3, false, (6 + 3.2) / 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        catalog::CleanItemsTable items;
        std::map<int32_t, Finding> findings;
        for (const Weighted& w : rows) {
            items.append(item(w.id, 1));
            // In the nothing-found case every item reports zero count and zero size.
            findings[w.id] = c.nothingFound ? Finding{} : w.found;
        }
        CleanResultTable results = analysed(findings);
        TcExpData_DM dm = module();
        dm.OpenAndFillData(0, &results, &items);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Rows built from items have no weights, so the weights are set by hand after opening.
            ExpDataRow& row = dm.FDMemTable_Exp().rows()[i];
            row.K_COUNT = rows[i].kCount;
            row.K_SIZE = rows[i].kSize;
            row.K_P = rows[i].kP;
        }
        dm.CopyResData(false);
        EXPECT_NEAR(dm.CalcKoeffs(c.kpMinLimit), c.coefficient, 1e-12);
        EXPECT_NEAR(dm.LastCoeff(), c.coefficient, 1e-12);
        // Row 2 is item 12: with zero weights its scores stay 0 in every case.
        const ExpDataRow& clipboard = dm.FDMemTable_Exp().rows()[2];
        EXPECT_EQ(clipboard.S_COUNT, 0);
        EXPECT_EQ(clipboard.S_ALL, 0);
        if (!c.nothingFound && c.kpMinLimit == 0) {
            const ExpDataRow& temp = dm.FDMemTable_Exp().rows()[0];
            // Row 0 is item 11: count score 0.2 and size score 0.4, and S_ALL = 0.6 × K_P 10 = 6.
            EXPECT_NEAR(temp.S_COUNT, 0.2, 1e-12);
            EXPECT_NEAR(temp.S_SIZE, 0.4, 1e-12);
            EXPECT_NEAR(temp.S_ALL, 6, 1e-12);
        }
    }
    EXPECT_TRUE(dialogs.warnings.isEmpty());
}

TEST_F(Statistics, RowsOutsideTheRunKeepTheirScores) {
    catalog::CleanItemsTable items;
    items.append(item(11, 1));
    items.append(item(13, 1));
    CleanResultTable results = analysed({{11, {500, 30 * kMiB}}, {13, {3, kMiB}}});
    TcExpData_DM dm = module();
    dm.OpenAndFillData(0, &results, &items);
    for (ExpDataRow& row : dm.FDMemTable_Exp().rows()) {
        row.K_COUNT = 1;
        row.K_SIZE = 1;
        row.K_P = 1;
    }
    dm.CopyResData(false);
    dm.CalcKoeffs(0);
    const ExpDataRow before = dm.FDMemTable_Exp().rows()[1];
    // With every weight at 1, item 13 (3 entries, 1 MiB) scores 0.4.
    EXPECT_NEAR(before.S_ALL, 0.4, 1e-12);

    // Item 13 is dropped from the run, so its SIGN becomes 0.
    results.rows().pop_back();
    dm.CopyResData(false);
    // Item 13 no longer counts: 0.6 is item 11's score over its K_P of 1, while 13's earlier
    // scores stay in its row.
    EXPECT_NEAR(dm.CalcKoeffs(0), 0.6, 1e-12);
    const ExpDataRow& after = dm.FDMemTable_Exp().rows()[1];
    EXPECT_EQ(after.SIGN, 0);
    EXPECT_EQ(after.S_ALL, before.S_ALL);
    EXPECT_EQ(after.S_COUNT, before.S_COUNT);
}

TEST_F(Statistics, CoefficientAboveOneIsReportedAndClamped) {
    // The warning writes the number the Russian way whatever the default locale is.
    const testing::ScopedDefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    // Only a negative weight admitted by a negative limit can push the sum past 1.
    catalog::CleanItemsTable items;
    items.append(item(999, 1));
    items.append(item(11, 1));
    // Unknown Id 999 with 1 entry scores 1, and item 11 with nothing found scores 0.
    CleanResultTable results = analysed({{999, {1, 0}}, {11, {0, 0}}});
    TcExpData_DM dm = module();
    dm.OpenAndFillData(0, &results, &items);
    auto& rows = dm.FDMemTable_Exp().rows();
    rows[0].K_COUNT = 1;
    rows[0].K_P = 1.25;
    rows[1].K_COUNT = 1;
    rows[1].K_P = -0.75;
    dm.CopyResData(false);
    // (1 × 1.25 + 0) / (1.25 - 0.75) = 2.5. The limit -1 admits the negative K_P, and the result
    // is reported and then returned as 1.
    EXPECT_EQ(dm.CalcKoeffs(-1), 1);
    EXPECT_EQ(dm.LastCoeff(), 1);
    EXPECT_EQ(dialogs.warnings, QStringList{" TcExpData_DM.CalcKoeffs -> Result=2,5 not correct!"});
}

// ---- The shipped weights ----

TEST_F(Statistics, ShippedWeightsCoverEveryCatalogItem) {
    // Windows 7 settings, under which every catalog item is present.
    catalog::SetCatalogOS(true, 6, 1, 7);  // every item is present on Windows 7
    catalog::CleanItemsTable catalogItems;
    catalog::FillDefaultItems(catalogItems);
    std::set<int32_t> catalogIds;
    for (const catalog::CleanItemParams& row : catalogItems.rows()) {
        catalogIds.insert(row.ID);
    }
    std::set<int32_t> weightIds;
    for (const ItemWeights& w : EmbeddedItemWeights()) {
        // insert reports false for an Id that is already in the set, which marks a duplicate.
        EXPECT_TRUE(weightIds.insert(w.ID).second) << "twice: " << w.ID;
        EXPECT_GE(w.K_COUNT, 0) << w.ID;
        EXPECT_GE(w.K_SIZE, 0) << w.ID;
        EXPECT_GE(w.K_P, 0) << w.ID;
    }
    // The shipped weights and the catalog hold exactly the same Ids.
    EXPECT_EQ(weightIds, catalogIds);
    // An item without a size rule scores 1 for any size: it must not weigh its size.
    for (const ItemWeights& w : EmbeddedItemWeights()) {
        // A one-byte size scores 1 only for items with no size rule.
        if (GetSizeScore(w.ID, 1, 1) == 1) {
            EXPECT_EQ(w.K_SIZE, 0) << w.ID;
        }
    }
    // Item 12 has weight 0, and an unknown Id has no entry at all.
    EXPECT_EQ(FindEmbeddedWeights(12)->K_P, 0);
    EXPECT_EQ(FindEmbeddedWeights(999), nullptr);
}

TEST_F(Statistics, EmbeddedTableHoldsTheItemsOfThisWindows) {
    // Windows 10 settings, to check that mode 1 keeps only the items present on that system.
    catalog::SetCatalogOS(true, 10, 0, 10);
    catalog::CleanItemsTable catalogItems;
    catalog::FillDefaultItems(catalogItems);
    CleanResultTable results;
    TcExpData_DM dm = module();
    // Mode 1 fills the table from the shipped weights for the current OS, with the catalog's order
    // and fields.
    EXPECT_TRUE(dm.OpenAndFillData(1, &results));
    const auto& rows = dm.FDMemTable_Exp().rows();
    ASSERT_EQ(rows.size(), catalogItems.rows().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const catalog::CleanItemParams& c = catalogItems.rows()[i];
        EXPECT_EQ(rows[i].ID, c.ID);
        EXPECT_EQ(rows[i].CAT_ID, c.CAT_ID);
        EXPECT_EQ(rows[i].TYPE, c.TYPE);
        EXPECT_EQ(rows[i].LAT_NAME, c.LAT_NAME);
        EXPECT_EQ(rows[i].CAPTION, c.CAPTION);
        EXPECT_EQ(rows[i].K_P, FindEmbeddedWeights(c.ID)->K_P);
        // No results were given, so no row is part of a run.
        EXPECT_EQ(rows[i].SIGN, 0);
    }
    EXPECT_EQ(dm.FDMemTable_Exp().indexOfId(71), -1);  // prefetch ends with Windows 7
}

// The index of a full run over every item with these findings, on a machine with these facts.
double indexOfRun(TcExpData_DM& dm, CleanResultTable& results,
                  const std::map<int32_t, Finding>& findings) {
    // Builds a cleaning result with one row per table row, filled from the findings and zero for
    // items not named.
    results.clear();
    for (const ExpDataRow& row : dm.FDMemTable_Exp().rows()) {
        const auto it = findings.find(row.ID);
        const Finding f = it != findings.end() ? it->second : Finding{};
        results.append({.ID = row.ID, .TYPE = row.TYPE, .R_COUNT = f.count, .R_SIZE = f.size});
    }
    dm.CopyResData(true);
    const double c = dm.CalcKoeffs(0);
    // The index is (1 - c) × 10, so c = 0 gives 10 and c = 1 gives 0; -1 means there was no
    // coefficient.
    return c < 0 ? -1 : (1 - c) * 10;
}

TEST_F(Statistics, ShippedWeightsGiveAMeaningfulIndex) {
    catalog::SetCatalogOS(true, 6, 1, 7);
    const std::map<int32_t, Finding> nothing;
    // The empty clipboard, the pseudo entries of the recent-object lists and a few temp files.
    const std::map<int32_t, Finding> fresh{
        {12, {1, 0}}, {51, {1, 0}}, {52, {1, 0}}, {11, {12, 300 * 1024}}};
    // Thousands of temp files, hundreds of MB of caches and dumps, dozens of invalid registry
    // entries.
    const std::map<int32_t, Finding> junk{
        {11, {4000, 400 * kMiB}},
        {1, {6000, 600 * kMiB}},
        {10, {800, 900 * kMiB}},
        {13, {15, 600 * kMiB}},
        {14, {600, 120 * kMiB}},
        {15, {40, 80 * kMiB}},
        {53, {9, 150 * kMiB}},
        {2, {150, 20 * kMiB}},
        {3, {2500, 10 * kMiB}},
        {5, {300, 10 * kMiB}},
        {4, {25, 0}},
        {50, {300, 300000}},
        {54, {150, 15 * kMiB}},
        {17, {12, 20000}},
        {18, {6, 9000}},
        {12, {1, 0}},
        {51, {1, 0}},
        {52, {1, 0}},
        {100, {40, 0}},
        {101, {30, 0}},
        {102, {80, 0}},
        {106, {10, 0}},
        {107, {15, 0}},
        {108, {25, 0}},
        {109, {45, 0}},
        {110, {12, 0}},
        {114, {3, 0}},
    };
    // Each set of facts is run. Nothing found must give exactly 10, a fresh system more than 9.5,
    // and a cluttered one less than 1.5.
    for (const MachineFacts& facts : {kUnitFacts, kLowFacts, kHighFacts}) {
        SCOPED_TRACE(facts.DiskTotalMB);
        CleanResultTable results;
        TcExpData_DM dm = module(facts);
        dm.OpenAndFillData(1, &results);
        // Nothing found gives a coefficient of 0, hence an index of exactly 10.
        EXPECT_DOUBLE_EQ(indexOfRun(dm, results, nothing), 10);
        EXPECT_GT(indexOfRun(dm, results, fresh), 9.5);
        EXPECT_LT(indexOfRun(dm, results, junk), 1.5);
    }
    EXPECT_TRUE(dialogs.warnings.isEmpty());
}

// ---- The table file ----

TEST_F(Statistics, SavedTableLoadsBackUnchanged) {
    // Mode 1 follows the catalog's OS settings, so they are fixed first.
    catalog::SetCatalogOS(true, 6, 1, 7);
    testing::TempDir tmp;
    CleanResultTable results = analysed({{11, {1234, 5.5 * kMiB}}, {100, {7, 0}}});
    TcExpData_DM dm = module();
    dm.OpenAndFillData(1, &results);
    dm.CopyResData(false);
    dm.CalcKoeffs(0);
    // A quote and a backslash in a name test the escaping in the saved file.
    dm.FDMemTable_Exp().rows()[0].LAT_NAME = QStringLiteral("Кавычки \" и \\ обратная черта");
    const QString file = QString::fromStdString(tmp / "table.ced");
    ASSERT_TRUE(dm.SaveDataToFile(file));

    TcExpData_DM other = module();
    EXPECT_TRUE(other.LoadDataFromFile(file));
    // Every row, figures and scores included, loads back equal.
    EXPECT_EQ(other.FDMemTable_Exp().rows(), dm.FDMemTable_Exp().rows());
    // A loaded table is open.
    EXPECT_NEAR(other.CalcKoeffs(0), dm.LastCoeff(), 1e-15);
}

TEST_F(Statistics, SavesUnderItsOwnNameInTheCurrentFolder) {
    testing::TempDir tmp;
    CleanResultTable results;
    TcExpData_DM dm = module();
    dm.OpenAndFillData(1, &results);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(tmp.path())));
    // An empty name saves as DataFilename, "cExpData.ced", in the current folder. The folder is
    // restored before any check, so a failure cannot leave it changed.
    const bool saved = dm.SaveDataToFile(QString());
    QDir::setCurrent(previous);
    EXPECT_TRUE(saved);
    QString error;
    EXPECT_TRUE(
        ExpDataFromJson(QByteArray::fromStdString(testing::readFile(tmp / "cExpData.ced")), error))
        << error.toStdString();
    // A path whose folder does not exist makes the save return false.
    EXPECT_FALSE(dm.SaveDataToFile(QString::fromStdString(tmp / "missing/folder/t.ced")));
}

TEST_F(Statistics, HandWrittenTableNeedsOnlyIdAndWeights) {
    QString error;
    // Only ID and the three weights are required; the other columns are optional.
    const auto table = ExpDataFromJson(
        R"({"rows": [{"ID": 11, "K_COUNT": 1, "K_SIZE": 0.5, "K_P": 20},
                     {"ID": 100, "K_COUNT": 2, "K_SIZE": 0, "K_P": 4, "TYPE": 2,
                      "CAPTION": "Библиотеки", "RES_COUNT": 9007199254740992}]})",
        error);
    ASSERT_TRUE(table) << error.toStdString();
    ASSERT_EQ(table->size(), 2);
    EXPECT_EQ(table->rows()[0].K_P, 20);
    // A missing DELTA_DAYS reads as -1, as in rows built from items.
    EXPECT_EQ(table->rows()[0].DELTA_DAYS, -1);
    EXPECT_EQ(table->rows()[1].TYPE, 2);
    EXPECT_EQ(table->rows()[1].CAPTION, "Библиотеки");
    // 9007199254740992 is 2 to the 53rd, and it is read exactly.
    EXPECT_EQ(table->rows()[1].RES_COUNT, 9007199254740992);
}

TEST_F(Statistics, MalformedTableIsRefusedAndTheOldOneKept) {
    // The refused documents are: empty text, non-JSON, a top-level array, rows that is not an
    // array, a row that is not an object, a missing ID or K_P, and an ID that is fractional,
    // beyond int32 or a string. Also refused are a negative K_P, a string weight, a negative
    // RES_COUNT or RES_SIZE, a non-string CAPTION and a duplicate ID.
    const char* documents[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"rows": {}})",
        R"({"rows": [5]})",
        R"({"rows": [{"K_COUNT": 1, "K_SIZE": 1, "K_P": 1}]})",
        R"({"rows": [{"ID": 1, "K_COUNT": 1, "K_SIZE": 1}]})",
        R"({"rows": [{"ID": 1.5, "K_COUNT": 1, "K_SIZE": 1, "K_P": 1}]})",
        R"({"rows": [{"ID": 3000000000, "K_COUNT": 1, "K_SIZE": 1, "K_P": 1}]})",
        R"({"rows": [{"ID": "1", "K_COUNT": 1, "K_SIZE": 1, "K_P": 1}]})",
        R"({"rows": [{"ID": 1, "K_COUNT": 1, "K_SIZE": 1, "K_P": -1}]})",
        R"({"rows": [{"ID": 1, "K_COUNT": "1", "K_SIZE": 1, "K_P": 1}]})",
        R"({"rows": [{"ID": 1, "K_COUNT": 1, "K_SIZE": 1, "K_P": 1, "RES_COUNT": -2}]})",
        R"({"rows": [{"ID": 1, "K_COUNT": 1, "K_SIZE": 1, "K_P": 1, "RES_SIZE": -2}]})",
        R"({"rows": [{"ID": 1, "K_COUNT": 1, "K_SIZE": 1, "K_P": 1, "CAPTION": 7}]})",
        R"({"rows": [{"ID": 1, "K_COUNT": 1, "K_SIZE": 1, "K_P": 1},
                     {"ID": 1, "K_COUNT": 1, "K_SIZE": 1, "K_P": 1}]})",
    };
    testing::TempDir tmp;
    CleanResultTable results;
    TcExpData_DM dm = module();
    dm.OpenAndFillData(1, &results);
    const std::vector<ExpDataRow> before = dm.FDMemTable_Exp().rows();
    const std::string file = tmp / "bad.ced";
    for (const char* document : documents) {
        testing::writeFile(file, document);
        EXPECT_FALSE(dm.LoadDataFromFile(QString::fromStdString(file))) << document;
    }
    // A LAT_NAME of 241 characters is also refused.
    const QString longName(241, u'x');
    testing::writeFile(file, (R"({"rows": [{"ID": 1, "K_COUNT": 1, "K_SIZE": 1, "K_P": 1, )"
                              R"("LAT_NAME": ")" +
                              longName + R"("}]})")
                                 .toStdString());
    EXPECT_FALSE(dm.LoadDataFromFile(QString::fromStdString(file)));
    EXPECT_FALSE(dm.LoadDataFromFile(QString::fromStdString(tmp / "missing.ced")));
    // No refused load changed the table that was open.
    EXPECT_EQ(dm.FDMemTable_Exp().rows(), before);
}

// ---- Report lines ----

TEST(StatisticsReportLines, FindsTheFirstLineContainingTheText) {
    const QStringList lines{" Анализ ", " Индекс очистки:  7,50", " ***", " ***", "last"};
    struct Case {
        const char* text;
        int index;
    };
    // The search text is trimmed and matched without regard to case, and the first matching line
    // wins. Empty or blank text finds nothing.
    const Case cases[] = {
        {"***", 2},    {"  *** ", 2}, {"индекс", 1}, {"ИНДЕКС ОЧИСТКИ", 1}, {"LAST", 4},
        {"анализ", 0}, {"", -1},      {"   ", -1},   {"нет такой", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindLineInList(QString::fromUtf8(c.text), lines), c.index) << c.text;
    }
    EXPECT_EQ(FindLineInList(QStringLiteral("***"), QStringList()), -1);
}

TEST(StatisticsReportLines, IndexTakesThePlaceOfThePlaceholder) {
    // The interface's decimal comma whatever the default locale; C only when asked.
    const testing::ScopedDefaultLocale c(QLocale::c());
    const QStringList report{" Очистка не проводилась", " ", " ", " ***", " ", " ----"};
    struct Case {
        double q;
        QLocale locale;
        QStringList expected;
    };
    // The placeholder line " ***" becomes two lines, the state and the index, written with two
    // decimals and the given locale's separator. A value of -1 removes the placeholder and adds
    // nothing.
    const Case cases[] = {
        {7.5,
         QLocale(QLocale::Russian, QLocale::Russia),
         {" Очистка не проводилась", " ", " ", " Состояние перед очисткой: хорошее",
          " Индекс очистки:  7,50", " ", " ----"}},
        {0,
         QLocale::c(),
         {" Очистка не проводилась", " ", " ", " Состояние перед очисткой: хорошее",
          " Индекс очистки:  0.00", " ", " ----"}},
        {10,
         QLocale::c(),
         {" Очистка не проводилась", " ", " ", " Состояние перед очисткой: хорошее",
          " Индекс очистки:  10.00", " ", " ----"}},
        {-1, QLocale(QLocale::Russian), {" Очистка не проводилась", " ", " ", " ", " ----"}},
    };
    for (const Case& k : cases) {
        QStringList lines = report;
        PutCleanIndexLines(lines, k.q, QStringLiteral("хорошее"), k.locale);
        EXPECT_EQ(lines, k.expected) << k.q;
    }
    QStringList interface = report;
    // Without a locale argument the comma is used, even with the C locale as default.
    PutCleanIndexLines(interface, 7.5, QStringLiteral("хорошее"));
    EXPECT_EQ(interface[4], QStringLiteral(" Индекс очистки:  7,50"));
    QStringList noPlaceholder{" Очистка", " "};
    // A list with no placeholder is left unchanged.
    PutCleanIndexLines(noPlaceholder, 7.5, QStringLiteral("хорошее"));
    EXPECT_EQ(noPlaceholder, (QStringList{" Очистка", " "}));
}

}  // namespace
}  // namespace tidora::stores
