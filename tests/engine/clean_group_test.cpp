// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/clean_group.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QMap>

#include <gtest/gtest.h>

#include "catalog/catalog_items.h"
#include "catalog/catalog_texts.h"
#include "engine/other_clean_item.h"
#include "engine_fixture.h"
#include "fixtures/core_application.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/qstring_print.h"

namespace tidora::engine {
namespace {

// Windows-style paths inside the prefix where the fixture writes its junk files.
const std::string kTemp = "C:\\users\\anna\\Temp";
const std::string kLocal = "C:\\users\\anna\\AppData\\Local";

// A machine with junk for the temporary files (11), the crash dumps (13) and the logs (14), and
// a group loaded over it with item settings kept in memory.
struct GroupFixture {
    // Builds four files: two temp files, a crash dump and a log. The machine and the catalog OS
    // are set before the group is created, LoadItems runs before the event hooks are set, and the
    // database reconnects last.
    explicit GroupFixture(ClipboardAccess* clipboard = nullptr) : b(f.tmp / "prefix") {
        ::tidora::testing::ensureCoreApplication();
        b.fresh()
            .file(kTemp + "\\a.tmp", "aaaa")
            .file(kTemp + "\\b.tmp", "bb")
            .file(kLocal + "\\CrashDumps\\app.dmp", "dump")
            .file("C:\\windows\\setup.log", "log");
        machine = b.openMachine();
        catalog::SetCatalogOS(*machine);
        // Loading returns the stored value or the default, and saving writes into the map, so
        // settings last only as long as the fixture.
        f.db.OnLoadItemRecord = [this](int32_t, const QString& name, QString& value,
                                       const QString& def) { value = stored.value(name, def); };
        f.db.OnSaveItemRecord = [this](int32_t, const QString& name, QString& value,
                                       const QString&) { stored[name] = value; };
        group = std::make_unique<TCleanGroup>(
            CleanGroupContext{*machine, f.db, f.dialogs, nullptr, clipboard, nullptr, &f.backups},
            QString::fromStdString(f.tmp / "group.wcd"), 1, "Group1");
        group->LoadItems();
        group->CollectData().cEvalRegime = 0;
        // Records each operation with the item's ID, or 0 for the group itself, then forwards it
        // to onOperation so a test can act during a run.
        group->DoOperationEvent = [this](TCleanGroup*, TbaseCleanItem* item, CleanOperation code,
                                         const QString&, double) {
            operations.push_back({item ? item->iD : 0, code});
            if (onOperation) {
                onOperation(item, code);
            }
        };
        group->DoAfterEvent = [this](TCleanGroup*, bool runFlag, const QString& state,
                                     const QString&, const QString&, const QString&) {
            afterEvents.push_back({runFlag, state});
        };
        f.db.ReconnectToBase(1);
    }

    void select(const QString& ids) { group->ResetItemsState(ids, ","); }
    // Spins the Qt event loop in 20 ms slices until the worker reports it is done.
    void waitForWorker() {
        while (!group->IsWorkerDone()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        group->trKill(0);
    }
    bool fileExists(const std::string& path) const { return machine->exists(path); }
    // Counts rows while holding the connection lock. The table name is put into the SQL text, so
    // only literal names belong here.
    int rowCount(const char* table) {
        const auto lock = f.db.LockConnection();
        auto s = lock.db().prepare(QStringLiteral("select count(*) from %1").arg(table));
        s.step();
        return static_cast<int>(s.columnInt64(0));
    }

    testing::EngineFixture f;
    ::tidora::testing::PrefixBuilder b;
    std::unique_ptr<platform::winepfx::WinePrefixMachine> machine;
    QMap<QString, QString> stored;
    std::unique_ptr<TCleanGroup> group;
    std::vector<std::pair<int, CleanOperation>> operations;  // item ID (0: the group), code
    std::function<void(TbaseCleanItem*, CleanOperation)> onOperation;
    std::vector<std::pair<bool, QString>> afterEvents;
};

TEST(CleanGroup, LoadsOfferedItemsAndAppliesRegimes) {
    testing::CountingClipboard clipboard;
    GroupFixture g(&clipboard);
    TCleanGroup& group = *g.group;
    // Item 100 is not found because there is nothing for it to search. Item 12 is found because
    // this fixture passes a clipboard.
    EXPECT_NE(group.FindParamFromName("tempfiles"), nullptr);
    EXPECT_EQ(group.FindParamFromID(0, 100), nullptr);  // nothing to search: not offered
    EXPECT_NE(group.FindParamFromID(1, 12), nullptr);   // other items are, given a clipboard
    EXPECT_NE(group.FindParamFromID(3, 52), nullptr);

    g.select("1,2,11");
    // The selection comes back in catalog order, not in the order given.
    EXPECT_EQ(group.GetActiveItemsState(","), "11,1,2");  // in catalog order
    EXPECT_TRUE(
        g.f.db.FDMemTable_Items.rows()[static_cast<size_t>(g.f.db.FDMemTable_Items.indexOfId(11))]
            .ACTIVE);

    // Regime 4 without a stored selection: the catalog's list; after regime 0 stored the
    // present selection, 4 brings it back.
    group.RenewActiveStatesFromRegime(catalog::CleanRegime::User);
    // Each item's active flag must match whether the catalog's list for the User regime contains
    // its ID.
    QStringList own;
    catalog::GetRegimeItemsList(catalog::CleanRegime::User, own);
    for (const auto& item : group.Items()) {
        EXPECT_EQ(item->GetActiveFlag(), own.contains(QString::number(item->iD))) << item->iD;
    }
    g.select("11,13");
    group.RenewActiveStatesFromRegime(catalog::CleanRegime::OwnSelection);
    group.RenewActiveStatesFromRegime(catalog::CleanRegime::Optimal);
    EXPECT_EQ(group.GetCommRegimeDesc(0), "Оптимальная очистка");
    group.RenewActiveStatesFromRegime(catalog::CleanRegime::User);
    EXPECT_EQ(group.GetActiveItemsState(","), "11,13");

    // A single change that matches no regime.
    group.FindParamFromID(0, 14)->SetActiveFlag(true);
    EXPECT_EQ(group.CommRegime(), catalog::CleanRegime::OwnSelection);
    EXPECT_EQ(group.GetCommRegimeDesc(0), "Очистка по настройкам пользователя");
    // A number the settings hold that is no regime selects nothing.
    group.RenewActiveStatesFromRegime(static_cast<catalog::CleanRegime>(7));
    EXPECT_EQ(group.GetActiveItemsState(","), "");
    EXPECT_EQ(group.GetCommRegimeDesc(0), "");
}

// The event logs (no log folder on this machine) and the clipboard (none without a window) are
// not offered: their parameter rows keep the stored selection, but they show in no selection,
// report or result row, and regime detection looks past them.
TEST(CleanGroup, ItemsNotOfferedCountNowhere) {
    GroupFixture g;
    TCleanGroup& group = *g.group;
    constexpr int32_t kEventLogs = 70;
    EXPECT_EQ(group.FindParamFromID(0, kEventLogs), nullptr);
    EXPECT_EQ(group.FindParamFromID(0, kClipboardItemId), nullptr);
    group.RenewActiveStatesFromRegime(catalog::CleanRegime::Quick);
    // The Quick selection lists eight IDs and skips both items that are not offered.
    EXPECT_EQ(group.GetActiveItemsState(","), "10,1,2,50,52,108,109,110");

    // The result rows built from the database hold only the offered items, in the same order.
    ASSERT_TRUE(group.inner_FillResultDataFromDB(1));
    QList<int32_t> reported;
    for (const stores::CleanResultRow& row : g.f.db.FDMemTable_Result.rows()) {
        reported.append(row.ID);
    }
    EXPECT_EQ(reported, (QList<int32_t>{10, 1, 2, 50, 52, 108, 109, 110}));
    const QString report = group.FormatCalcResult(1, false, "1.0", nullptr, 1);
    for (const char* caption : {"Журналы событий", "Буфер обмена"}) {
        EXPECT_EQ(report.indexOf(caption), -1) << caption;
    }
    EXPECT_EQ(group.GetItemsCaptions(0, u';', true).indexOf("Журналы событий"), -1);

    // Detection ignores items that are not offered, so switching item 2 off and on again leads
    // from the user's own selection back to Quick.
    TbaseCleanItem* history = group.FindParamFromID(0, 2);
    history->SetActiveFlag(false);
    EXPECT_EQ(group.CommRegime(), catalog::CleanRegime::OwnSelection);
    history->SetActiveFlag(true);
    EXPECT_EQ(group.CommRegime(), catalog::CleanRegime::Quick);
    const catalog::CleanItemsTable& params = g.f.db.FDMemTable_Items;
    // The event-log parameter row keeps ACTIVE although that item shows nowhere else.
    EXPECT_TRUE(params.rows()[static_cast<size_t>(params.indexOfId(kEventLogs))].ACTIVE);
}

TEST(CleanGroup, PassesWithoutActiveItemsAndSwitchedOffItems) {
    GroupFixture g;
    TCleanGroup& group = *g.group;
    g.select("11,13");
    // Items 11 and 13 find three files: the two temp files and the dump.
    EXPECT_EQ(group.Analyze(0), 1);
    EXPECT_EQ(g.rowCount("Files_T"), 3);

    g.select("");
    EXPECT_EQ(group.Analyze(0), 1);
    EXPECT_EQ(g.rowCount("Files_T"), 0);
    // With nothing selected, Analyze still returns 1, no rows remain, and Run returns -1.
    EXPECT_EQ(group.Run(0), -1);

    // Item 13 analysed, then switched off: its rows go before the cleaning, its file stays.
    g.select("11,13");
    group.Analyze(0);
    group.FindParamFromID(0, 13)->SetActiveFlag(false);
    EXPECT_EQ(group.Run(0), 0);
    // The two rows of item 11 remain; the row of the switched-off item 13 is gone.
    EXPECT_EQ(g.rowCount("Files_T"), 2);
    EXPECT_FALSE(g.fileExists(kTemp + "\\a.tmp"));
    EXPECT_TRUE(g.fileExists(kLocal + "\\CrashDumps\\app.dmp"));
}

// The cancel comes from the SearchStart of the third item. Analyze returns 0, item 14 is marked
// AnalysisCancelled, three items are counted, and no done event follows for 14.
TEST(CleanGroup, CancelDuringTheThirdItemOfAnAnalysis) {
    GroupFixture g;
    TCleanGroup& group = *g.group;
    g.select("11,13,14");
    g.onOperation = [&](TbaseCleanItem* item, CleanOperation code) {
        if (item && item->iD == 14 && code == CleanOperation::SearchStart) {
            group.Cancel();
        }
    };
    EXPECT_EQ(group.Analyze(0), 0);
    EXPECT_EQ(group.FindParamFromID(0, 14)->StateID(), catalog::ItemState::AnalysisCancelled);
    EXPECT_EQ(group.CurrItemCount(), 3);
    const std::pair<int, CleanOperation> doneThird{14, CleanOperation::AnalysisPassItemDone};
    EXPECT_EQ(std::count(g.operations.begin(), g.operations.end(), doneThird), 0);
}

// trRun cleans on a worker thread. Exactly one after-event arrives with runFlag true, no thread
// remains, and processing is enabled again.
TEST(CleanGroup, WorkerRunsACleaningAndReportsItsEnd) {
    GroupFixture g;
    TCleanGroup& group = *g.group;
    g.select("11");
    group.trRun(0);
    g.waitForWorker();
    ASSERT_EQ(g.afterEvents.size(), 1u);
    EXPECT_TRUE(g.afterEvents[0].first);
    EXPECT_FALSE(g.fileExists(kTemp + "\\a.tmp"));
    EXPECT_EQ(group.RunProcessFlag(), RunPhase::CleaningHalf);
    EXPECT_EQ(group.ProcessThreadCount(), 0);
    EXPECT_TRUE(group.ProcessEnabled());
}

// Setting cExitFlag directly inside item 13's done event stops the run before the cleaning half,
// so both files stay on disk.
TEST(CleanGroup, ACancelBetweenTheHalvesOfACleaningDeletesNothing) {
    GroupFixture g;
    TCleanGroup& group = *g.group;
    g.select("11,13");
    // The cancel arrives after the last item of the analysis half is done.
    g.onOperation = [&](TbaseCleanItem* item, CleanOperation code) {
        if (item && item->iD == 13 && code == CleanOperation::AnalysisPassItemDone) {
            group.CollectData().cExitFlag = true;
        }
    };
    group.trRun(0);
    g.waitForWorker();
    EXPECT_TRUE(g.fileExists(kTemp + "\\a.tmp"));
    EXPECT_TRUE(g.fileExists(kLocal + "\\CrashDumps\\app.dmp"));
    EXPECT_NE(group.RunProcessFlag(), RunPhase::CleaningHalf);

    // The next run starts with the cancel cleared.
    g.onOperation = nullptr;
    // The next trRun must clear the exit flag itself, so this run deletes the temp file.
    group.trRun(0);
    g.waitForWorker();
    EXPECT_FALSE(g.fileExists(kTemp + "\\a.tmp"));
}

// In step mode the dialog asks before an item. Answering no at item 11 cancels it and ends the
// pass, so exactly one question is asked.
TEST(CleanGroup, StepModeCancelStopsThePass) {
    GroupFixture g;
    TCleanGroup& group = *g.group;
    g.select("11,13");
    group.StepModeFlag = true;
    g.f.dialogs.answer = false;
    group.trRun(0);
    g.waitForWorker();
    ASSERT_EQ(g.f.dialogs.questions.size(), 1);
    EXPECT_EQ(g.f.dialogs.questions[0], "11: A Временные файлы TempFiles");
    EXPECT_EQ(group.FindParamFromID(0, 11)->StateID(), catalog::ItemState::AnalysisCancelled);
    EXPECT_TRUE(g.fileExists(kTemp + "\\a.tmp"));
}

TEST(CleanGroup, TrCancelStopsTheWorkerAndItsItem) {
    GroupFixture g;
    TCleanGroup& group = *g.group;
    // 200 more temp files give the cleaning enough steps to be interrupted in the middle.
    for (int i = 0; i < 200; ++i) {
        g.b.file(kTemp + "\\many\\f" + std::to_string(i) + ".tmp", "x");
    }
    g.b.write();
    g.select("11,13");
    std::atomic<bool> started = false;
    g.onOperation = [&](TbaseCleanItem*, CleanOperation code) {
        // Called on the worker: hold it mid-cleaning until the cancel has begun, so that on a busy
        // machine it cannot finish first.
        if (code == CleanOperation::Processed && !started.exchange(true)) {
            while (!group.CollectData().cExitFlag) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    };
    group.trRun(0);
    // Waits until the worker has begun cleaning, or has already finished.
    while (!started && !group.IsWorkerDone()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // trCancel must return only after the worker has stopped; no after-event is sent for a
    // cancelled run.
    group.trCancel(1);
    EXPECT_TRUE(group.IsWorkerDone());
    EXPECT_TRUE(group.ProcessEnabled());
    EXPECT_EQ(group.ProcessThreadCount(), 0);
    EXPECT_TRUE(g.afterEvents.empty());
    // Every row has its true outcome: deleted rows are gone from disk, the others are not.
    const auto lock = g.f.db.LockConnection();
    auto s = lock.db().prepare("select NAME, STATE from Files_T");
    while (s.step()) {
        // Each row whose STATE is 2 must be missing from disk, and every other row's file must
        // still exist.
        EXPECT_EQ(s.columnInt64(1) == 2, !g.machine->exists(s.columnText(0).toStdString()))
            << s.columnText(0).toStdString();
    }
}

}  // namespace
}  // namespace tidora::engine
