// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog_items.h"
#include "diagnostics/date_time.h"
#include "engine/clean_group.h"
#include "engine/duration_text.h"
#include "engine/imitation_mode.h"
#include "engine_fixture.h"
#include "fixtures/core_application.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/qstring_print.h"
#include "platform/reg_file.h"

namespace tidora::engine {
namespace {

// The prefix folder where the constructor writes three files of 1000 bytes each; the
// temporary-files item finds them there when a test runs a real cleaning on the worker.
const std::string kTemp = "C:\\users\\anna\\Temp";
// Catalog item IDs, used both by select() and as CLEAN_ID of the rows the tests insert. The result
// rows show their types: 11 and 13 are file items (type 1), 12 has type 3 and stores no rows, and
// 100 is a registry item (type 2).
constexpr int32_t kTempFiles = 11;
constexpr int32_t kClipboard = 12;
constexpr int32_t kCrashDumps = 13;
constexpr int32_t kRegistryDll = 100;

// STATE values written to Files_T and Regs_T. The cleaning tests show that only kDeleted rows
// count towards cleaning totals, while kFailed and kAccessDenied both count as failures.
constexpr int kMarked = 1;
constexpr int kDeleted = 2;
constexpr int kFailed = 3;
constexpr int kAccessDenied = 4;

class FakeHistory : public stores::CleanHistorySink {
public:
    // Keeps every record handed to the sink and always answers 41, the ID the tests expect back
    // from SetCalcResultToHistory when an entry was written.
    int32_t AddNewLine(const stores::TCleanHistoryRecord& aHistoryRec) override {
        records.push_back(aHistoryRec);
        return 41;
    }
    std::vector<stores::TCleanHistoryRecord> records;
};

// The arguments of one DoAfterEvent call. Each finished operation is expected to produce exactly
// one of these.
struct AfterEvent {
    bool runFlag = false;
    QString state;
    QString size;
    QString counts;
    QString deltaTime;
};

// expectLines replaces this placeholder with the day the report was made, written with
// kRussianShortDate, so a report day of the 5th of March 2025 becomes 05.03.2025.
const QString kDate = QStringLiteral("<date>");
const QString kRussianShortDate = QStringLiteral("dd.MM.yyyy");

// Separator lines of the reports are a space followed by n dashes; for example, dashes(3) gives "
// ---".
QString dashes(int n) {
    return QStringLiteral(" ") + QString(n, u'-');
}

// A loaded group over a fresh prefix whose working tables the tests mostly fill themselves, on a
// host whose locale is English: the number and date texts are Russian all the same.
class CleanResults : public ::testing::Test {
protected:
    // b is built from f.tmp, which works only because f is declared before b. The core application
    // exists before the locale is set, and the machine is opened and handed to the catalog before
    // startGroup loads the group's items.
    CleanResults() : b(f.tmp / "prefix") {
        ::tidora::testing::ensureCoreApplication();
        // previousLocale was default-constructed while the members were initialised, before this
        // line ran, so it holds the host's default locale for the destructor to restore.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The size is 1000 bytes, not 1024: three files give 3000 bytes, shown as 3000 / 1024 =
        // 2.93 Kb.
        const std::string kilobyte(1000, 'x');
        b.fresh()
            .key("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDlls")
            .file(kTemp + "\\a.tmp", kilobyte)
            .file(kTemp + "\\b.tmp", kilobyte)
            .file(kTemp + "\\c.tmp", kilobyte);
        machine = b.openMachine();
        catalog::SetCatalogOS(*machine);
        startGroup(&history);
    }
    ~CleanResults() override {
        // Destroys the group before any member is destroyed, including events, which the group's
        // DoAfterEvent callback writes to.
        group.reset();
        QLocale::setDefault(previousLocale);
    }

    // Replaces any earlier group with a new one bound to this fixture's machine, database,
    // dialogs, clipboard and backups. The sink may be null, and then SetCalcResultToHistory
    // returns -1. Each finished operation appends one entry to events through the callback
    // installed here.
    void startGroup(stores::CleanHistorySink* sink) {
        group.reset();
        group = std::make_unique<TCleanGroup>(
            CleanGroupContext{*machine, f.db, f.dialogs, nullptr, &clipboard, sink, &f.backups},
            QString::fromStdString(f.tmp / "group.wcd"), 1, "Group1");
        group->LoadItems();
        // Set after LoadItems, so the value holds for every operation that follows on this group.
        group->CollectData().cEvalRegime = 0;
        group->DoAfterEvent = [this](TCleanGroup*, bool runFlag, const QString& state,
                                     const QString& size, const QString& counts,
                                     const QString& deltaTime) {
            events.push_back({runFlag, state, size, counts, deltaTime});
        };
        group->SetConnectedDataBase(true);
    }

    // Exactly these items active, also the rows of items this machine does not offer.
    void select(const QString& ids) {
        // The group's item states and the in-memory item rows are both reset from the same list.
        // An empty ids string splits into one empty entry that matches no number, so select("")
        // leaves every row inactive.
        group->ResetItemsState(ids, ",");
        const QStringList list = ids.split(u',');
        for (catalog::CleanItemParams& row : f.db.FDMemTable_Items.rows()) {
            row.ACTIVE = list.contains(QString::number(row.ID));
        }
    }

    // The row name is derived from id, for example f7.tmp for id 7. A row inserted with active 0
    // stays out of the analysis totals (see analysed()).
    void addFile(int64_t id, int32_t cleanId, int64_t size, int state, int active = 1) {
        const auto lock = f.db.LockConnection();
        auto s = lock.db().prepare(
            "insert into Files_T (ID, CLEAN_ID, NAME, SIZE, STATE, ACTIVE) values (?, ?, ?, ?, ?, "
            "?)");
        s.bindInt64(1, id);
        s.bindInt64(2, cleanId);
        s.bindText(3, QStringLiteral("C:\\users\\anna\\Temp\\f%1.tmp").arg(id));
        s.bindInt64(4, size);
        s.bindInt64(5, state);
        s.bindInt64(6, active);
        s.step();
    }

    // Every registry row gets HOMEKEY 2 and ACTIVE 1; only its ID, owning item and state vary.
    void addReg(int64_t id, int32_t cleanId, int state) {
        const auto lock = f.db.LockConnection();
        auto s = lock.db().prepare(
            "insert into Regs_T (ID, CLEAN_ID, HOMEKEY, NAME, STATE, ACTIVE) values (?, ?, 2, ?, "
            "?, 1)");
        s.bindInt64(1, id);
        s.bindInt64(2, cleanId);
        s.bindText(3, QStringLiteral("Software\\Classes\\CLSID\\k%1").arg(id));
        s.bindInt64(4, state);
        s.step();
    }

    // The table name is pasted into the statement text, so it must be one of the fixture's own
    // table names; only the state and the ID are bound.
    void setState(const char* table, int64_t id, int state) {
        const auto lock = f.db.LockConnection();
        auto s = lock.db().prepare(
            QStringLiteral("update %1 set STATE=? where ID=?").arg(QLatin1String(table)));
        s.bindInt64(1, state);
        s.bindInt64(2, id);
        s.step();
    }

    // Three files of 1000 bytes for the temporary files and two registry entries, as an analysis
    // leaves them, with the analysis totals computed as between the halves of a cleaning.
    void analysed() {
        // Items 12 and 13 are selected but get no rows, so they show up in the result tables as
        // rows of zeros.
        select("11,12,13,100");
        for (int64_t id = 1; id <= 3; ++id) {
            addFile(id, kTempFiles, 1000, kMarked);
        }
        addFile(4, kTempFiles, 5000, kMarked, 0);  // switched off in the grid: not counted
        addReg(1, kRegistryDll, kMarked);
        addReg(2, kRegistryDll, kMarked);
        // A failed ASSERT here returns only from this helper; the calling test goes on with
        // whatever state the helper reached.
        ASSERT_TRUE(group->inner_CalcResult(false, 0));
    }

    // The cleaning of analysed(): one file and one registry entry could not be deleted.
    void cleaned() {
        // Turns the analysis into a cleaning outcome. Files 1 and 3 are deleted (2000 bytes) and
        // file 2 failed (1000 bytes). Registry row 2 is deleted and row 1 was refused. The totals
        // are not recomputed here; the tests call Calc_AfterProcess(true, 0) for that.
        analysed();
        setState("Files_T", 1, kDeleted);
        setState("Files_T", 2, kFailed);
        setState("Files_T", 3, kDeleted);
        setState("Regs_T", 1, kAccessDenied);
        setState("Regs_T", 2, kDeleted);
    }

    void waitForWorker() {
        // The main event loop runs in slices of at most 20 ms until the group reports its worker
        // done, so what the worker delivers to the main thread, such as the after-event, arrives
        // before the checks. trKill(0) is called only after that.
        while (!group->IsWorkerDone()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        group->trKill(0);
    }

    // kDate in a line stands for the report's date, the day it was made: the test may cross
    // midnight.
    static void expectLines(const QString& text, const QStringList& expected, QDate before) {
        const QStringList lines = text.split(u'\n');
        // The line count is compared first, with the whole text in the message, so a missing or
        // extra line is not reported as many mismatched lines.
        ASSERT_EQ(lines.size(), expected.size()) << text.toStdString();
        const QDate after = QDate::currentDate();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString want = expected[i];
            // The date from before the call is tried first, then today's date. A report made at
            // 23:59:59 and checked just after midnight therefore matches on the first try, and one
            // made after midnight matches on the second.
            want.replace(kDate, before.toString(kRussianShortDate));
            if (lines[i] != want) {
                want = QString(expected[i]).replace(kDate, after.toString(kRussianShortDate));
            }
            EXPECT_EQ(lines[i], want) << "line " << i;
        }
    }

    // Members are built in declaration order, and b and machine depend on f.
    testing::EngineFixture f;
    ::tidora::testing::PrefixBuilder b;
    std::unique_ptr<platform::winepfx::WinePrefixMachine> machine;
    FakeHistory history;
    testing::CountingClipboard clipboard;
    std::unique_ptr<TCleanGroup> group;
    std::vector<AfterEvent> events;
    QLocale previousLocale;
};

// The total covers the three active 1000-byte files; the fourth row, with ACTIVE 0, adds neither
// its count nor its 5000 bytes.
TEST_F(CleanResults, AnalysisTotalsAndEndTexts) {
    analysed();
    const TCleanResultRecord& r = group->AnalyzeResult();
    EXPECT_EQ(r.FilesCount, 3);
    EXPECT_EQ(r.FilesSize, 3000);
    // 3000 / 1024 = 2.929…, printed with two decimals and a comma as the decimal separator,
    // although the host locale is English.
    EXPECT_EQ(r.FilesSizeStr, "2,93 Kb");
    EXPECT_EQ(r.RegCount, 2);
    EXPECT_EQ(r.RegSize, 0);
    EXPECT_EQ(r.RegSizeStr, "0");

    EXPECT_TRUE(group->Calc_AfterProcess(false, 0));
    EXPECT_EQ(r.State, catalog::ItemState::AnalysisFinished);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].runFlag);
    EXPECT_EQ(events[0].state, "завершен");
    // The analysis size text ends in a space; the cleaning texts in the other tests do not.
    EXPECT_EQ(events[0].size, "Файлов: 2,93 Kb ");
    EXPECT_EQ(events[0].counts, "Файлов: 3 шт. - Переменных реестра: 2 шт.");
    EXPECT_EQ(events[0].deltaTime, "");  // no background operation has started
    EXPECT_EQ(group->DeltaTimeMSec(), 0);
}

TEST_F(CleanResults, AnalysisReportInFormat1) {
    analysed();
    group->Calc_AfterProcess(false, 0);
    // The report's lines are appended after what the list already holds, and the returned text is
    // the whole list joined. That is why "kept" is the first expected line and why the last check
    // compares the joined list.
    QStringList list{QStringLiteral("kept")};
    const QDate before = QDate::currentDate();
    const QString text = group->FormatCalcResult(1, false, "2.0.1", &list, 1);
    // Format 1 ends lines with nothing. The clipboard item gets no line in either section, while
    // the crash-dump item, which has no rows, is listed with zeros.
    const QStringList expected{
        "kept",
        " ",
        "  Дата отчета: " + kDate,
        "  Длительность операции: ",
        dashes(44),
        "  Анализ ",
        " ",
        " Файлы: ",
        "1. Временные файлы (файлы: 3шт.: 2,93 Kb)",
        "2. Дампы памяти (файлы: 0шт.: 0)",
        " ",
        " Реестр: ",
        "1. Некорретные dll-библиотеки (переменные: 2шт.)",
        " ",
        "  ИТОГО Обнаружено: ",
        "         Файлов: 3",
        "         Общий размер: 2,93 Kb",
        "         Переменных реестра: 2",
        "         Примерная оценка размера: 0",
        dashes(43),
        "  Очистка не проводилась",
        " ",
        "  ",
        " ***",
        "  ",
        dashes(58),
        " --- отчет  Tidora v.2.0.1 ---",
        dashes(58),
    };
    expectLines(text, expected, before);
    EXPECT_EQ(list.join(u'\n'), text);
}

TEST_F(CleanResults, CleaningTotalsCountOnlyDeletedRows) {
    cleaned();
    EXPECT_TRUE(group->Calc_AfterProcess(true, 0));
    const TCleanResultRecord& r = group->RunResult();
    EXPECT_EQ(r.FilesCount, 2);
    EXPECT_EQ(r.FilesSize, 2000);
    // 2000 / 1024 = 1.953…, printed as "1,95 Kb".
    EXPECT_EQ(r.FilesSizeStr, "1,95 Kb");
    EXPECT_EQ(r.RegCount, 1);
    EXPECT_EQ(r.FilesFailed, 1);
    EXPECT_EQ(r.RegFailed, 1);  // access denied counts as a failure too
    EXPECT_EQ(r.State, catalog::ItemState::CleaningFinished);
    EXPECT_EQ(group->AnalyzeResult().FilesCount, 3);  // what was found stays as found
    EXPECT_EQ(group->AnalyzeResult().FilesFailed, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].runFlag);
    EXPECT_EQ(events[0].state, "выполнена");
    EXPECT_EQ(events[0].size, "Файлов: 1,95 Kb");
    EXPECT_EQ(events[0].counts, "Файлов: 2 шт. - Переменных реестра: 1 шт.");

    // Analysis figures count every active row, cleaning figures the deleted ones; both count the
    // failures. A selected item without rows and the other item get a row of zeros.
    auto row = [](int32_t id, int32_t type) {
        stores::CleanResultRow r;
        r.ID = id;
        r.TYPE = type;
        return r;
    };
    // row() leaves every figure at zero, so each expected row lists only its non-zero columns.
    // A_ERRSIZE is the 1000 bytes of failed file 2. Rows come in the order 11, 12, 13, 100.
    auto files = row(kTempFiles, 1);
    files.A_COUNT = 3;
    files.A_SIZE = 3000;
    files.A_ERRORS = 1;
    files.A_ERRSIZE = 1000;
    auto regs = row(kRegistryDll, 2);
    regs.A_COUNT = 2;
    regs.A_ERRORS = 1;
    // Argument 1 fills only the analysis columns. The second fill below, with 2, yields rows whose
    // analysis columns are zero again, so the table is rebuilt on each call rather than merged.
    ASSERT_TRUE(group->inner_FillResultDataFromDB(1));
    EXPECT_EQ(f.db.FDMemTable_Result.rows(),
              (std::vector{files, row(kClipboard, 3), row(kCrashDumps, 1), regs}));

    files = row(kTempFiles, 1);
    files.R_COUNT = 2;
    files.R_SIZE = 2000;
    files.R_ERRORS = 1;
    files.R_ERRSIZE = 1000;
    regs = row(kRegistryDll, 2);
    regs.R_COUNT = 1;
    regs.R_ERRORS = 1;
    ASSERT_TRUE(group->inner_FillResultDataFromDB(2));
    EXPECT_EQ(f.db.FDMemTable_Result.rows(),
              (std::vector{files, row(kClipboard, 3), row(kCrashDumps, 1), regs}));
}

TEST_F(CleanResults, CleaningReportInFormat2) {
    cleaned();
    group->Calc_AfterProcess(true, 0);
    const QDate before = QDate::currentDate();
    const QString text = group->FormatCalcResult(2, true, "2.0.1", nullptr, 1);
    // Format 2 ends the fixed lines with "<br>" but not the item lines. It adds no leading list
    // contents. The cleaning's error size appears as the raw 1000, after two spaces, not as Kb.
    const QStringList expected{
        " <br>",
        "  Дата отчета: " + kDate + "<br>",
        "  Длительность операции: <br>",
        dashes(44) + "<br>",
        "  Анализ <br>",
        " <br>",
        " Файлы: <br>",
        "1. Временные файлы (файлы: 3шт.: 2,93 Kb)",
        "2. Дампы памяти (файлы: 0шт.: 0)",
        " <br>",
        " Реестр: <br>",
        "1. Некорретные dll-библиотеки (переменные: 2шт.)",
        " <br>",
        "  ИТОГО Обнаружено: <br>",
        "         Файлов: 3<br>",
        "         Общий размер: 2,93 Kb<br>",
        "         Переменных реестра: 2<br>",
        "         Примерная оценка размера: 0<br>",
        " <br>",
        dashes(43) + "<br>",
        "  Очистка<br>",
        "  <br>",
        " Файлы: <br>",
        "1. Временные файлы (файлы: 2шт.: 1,95 Kb ошибки: 1шт.:  1000)",
        "2. Дампы памяти (файлы: 0шт.: 0)",
        " <br>",
        " Реестр: <br>",
        "1. Некорретные dll-библиотеки (переменные: 1шт. ошибки: 1шт.)",
        " <br>",
        "   ИТОГО Удалось очистить: <br>",
        "  Файлов: 2<br>",
        "  Общий размер: 1,95 Kb<br>",
        "  Переменных реестра: 1<br>",
        "  Примерная оценка размера: 0<br>",
        "  <br>",
        " ***<br>",
        "  <br>",
        dashes(58) + "<br>",
        " --- отчет  Tidora v.2.0.1 ---<br>",
        dashes(58) + "<br>",
    };
    expectLines(text, expected, before);
}

TEST_F(CleanResults, ItemLinesOfEveryTypeWithTheirIds) {
    cleaned();
    group->inner_FillResultDataFromDB(2);
    // Every selected item is numbered here, including the clipboard item without figures, and each
    // line ends with its id. The separator passed in joins the lines.
    EXPECT_EQ(group->GetItemsResultdata(true, 0, u';', 0),
              "1. Временные файлы (файлы: 2шт.: 1,95 Kb ошибки: 1шт.:  1000), id(11);"
              "2. Буфер обмена, id(12);"
              "3. Дампы памяти (файлы: 0шт.: 0), id(13);"
              "4. Некорретные dll-библиотеки (переменные: 1шт. ошибки: 1шт.), id(100)");
    // Without the run flag the same table shows its analysis columns, which are empty now.
    EXPECT_EQ(group->GetItemsResultdata(false, 2, u';', 1),
              "1. Некорретные dll-библиотеки (переменные: 0шт.)");

    // With nothing active and the table refilled, the list is empty rather than a line of zeros.
    select("");
    group->inner_FillResultDataFromDB(1);
    EXPECT_EQ(group->GetItemsResultdata(false, 0, u';', 0), "");
}

TEST_F(CleanResults, FailedQueriesShowInTotalsStateAndReport) {
    analysed();
    {
        // The lock lives only inside these braces, so it is released before the group queries the
        // database again.
        const auto lock = f.db.LockConnection();
        lock.db().exec("drop table Files_T;");
    }
    EXPECT_TRUE(group->Calc_AfterProcess(false, 0));  // the analysis itself did finish
    const TCleanResultRecord& r = group->AnalyzeResult();
    EXPECT_EQ(r.FilesCount, 0);
    // A failed size query shows as -1 and the text "-", while the count falls back to 0. The
    // registry figures come from the table that still exists, so they stay at 2.
    EXPECT_EQ(r.FilesSize, -1);
    EXPECT_EQ(r.FilesSizeStr, "-");
    EXPECT_EQ(r.RegCount, 2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].state, "завершен с ошибк.");
    EXPECT_EQ(events[0].size, "");

    // The registry rows are still filled; the report says the figures are incomplete.
    EXPECT_FALSE(group->inner_FillResultDataFromDB(1));
    const auto& rows = f.db.FDMemTable_Result.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].A_COUNT, 0);
    EXPECT_EQ(rows[3].A_COUNT, 2);
    const QStringList lines = group->FormatCalcResult(1, false, "2.0.1", nullptr, 1).split(u'\n');
    // In the figures after the totals heading, the size line is missing and a note line is added
    // at the end.
    const qsizetype totals = lines.indexOf("  ИТОГО Обнаружено: ");
    ASSERT_GE(totals, 0);
    EXPECT_EQ(lines.mid(totals + 1, 4),
              (QStringList{"         Файлов: 0", "         Переменных реестра: 2",
                           "         Примерная оценка размера: 0",
                           "     (При подведении итогов возникли ошибки получения данных)"}));
}

TEST_F(CleanResults, UnreachableDatabaseLeavesOnlyTheOtherItems) {
    analysed();
    // With this regime the totals cannot be computed: inner_CalcResult returns false and every
    // total is zero, yet the result table still gets one row per selected item.
    group->CollectData().cDataRegime = 1;
    EXPECT_FALSE(group->inner_CalcResult(false, 0));
    EXPECT_EQ(group->AnalyzeResult().FilesCount, 0);
    EXPECT_EQ(group->AnalyzeResult().FilesSize, 0);
    EXPECT_EQ(group->AnalyzeResult().RegCount, 0);
    EXPECT_FALSE(group->inner_FillResultDataFromDB(1));
    for (const stores::CleanResultRow& row : f.db.FDMemTable_Result.rows()) {
        EXPECT_EQ(row.A_COUNT, 0) << row.ID;
    }
    EXPECT_EQ(f.db.FDMemTable_Result.size(), 4);
}

// Other items store no rows and are no files: a cleaning of three files reports three, whatever
// the other items did, also in later analyses.
TEST_F(CleanResults, OtherItemsAreNoFiles) {
    // trRun performs the whole cleaning on the worker; the three prefix files give 3 and 3000. The
    // clipboard item empties the clipboard exactly once.
    select("11,12,51");
    group->trRun(0);
    waitForWorker();
    EXPECT_EQ(group->RunResult().FilesCount, 3);
    EXPECT_EQ(clipboard.emptied, 1);
    const struct {
        bool runFlag;
        int32_t actID;
    } cases[] = {{true, 0}, {false, 0}, {false, 1}, {false, 2}};
    for (const auto& c : cases) {
        EXPECT_TRUE(group->inner_CalcResult(c.runFlag, c.actID));
        const TCleanResultRecord& r = c.runFlag ? group->RunResult() : group->AnalyzeResult();
        EXPECT_EQ(r.FilesCount, 3) << c.runFlag << " " << c.actID;
        EXPECT_EQ(r.FilesSize, 3000);
    }
}

// The last item decides how an operation ended; the history entry follows the cleaning's state.
TEST_F(CleanResults, EndStateAndHistoryEntry) {
    enum class Pass { None, Analyze, Run };
    const struct {
        Pass pass;
        bool cancel;
        bool runFlag;
        QString state;
        catalog::ItemState stateCode;
        bool finished;
        QString resDesc;
    } cases[] = {
        {Pass::None, false, false, "завершен", catalog::ItemState::AnalysisFinished, true, ""},
        {Pass::Analyze, true, false, "прерван", catalog::ItemState::AnalysisCancelled, false, ""},
        {Pass::None, false, true, "выполнена", catalog::ItemState::CleaningFinished, true,
         "проведена"},
        {Pass::Run, true, true, "прервана", catalog::ItemState::CleaningCancelled, false,
         "прервана"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        // Each case gets a new group, and cleared events and records, so the state of one case
        // cannot leak into the next.
        startGroup(&history);
        events.clear();
        history.records.clear();
        // Only the clipboard item is active, so no rows are involved and the end state alone
        // decides the texts.
        select("12");
        if (c.pass == Pass::Analyze) {
            group->Analyze(0);
        } else if (c.pass == Pass::Run) {
            group->Run(0);
        }
        if (c.cancel) {
            group->Cancel();
        }
        EXPECT_EQ(group->Calc_AfterProcess(c.runFlag, 0), c.finished);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].runFlag, c.runFlag);
        EXPECT_EQ(events[0].state, c.state);
        const TCleanResultRecord& r = c.runFlag ? group->RunResult() : group->AnalyzeResult();
        EXPECT_EQ(r.State, c.stateCode);

        // before and after bracket the call, so the entry's Dt must lie between them. Tm is the
        // fractional part of Dt: a Dt of 45000.75 gives a Tm of 0.75.
        const double before = diagnostics::nowAsDays();
        const int32_t id =
            group->SetCalcResultToHistory(c.runFlag, catalog::CleanRegime::Optimal, 7.5, "2.0.1");
        const double after = diagnostics::nowAsDays();
        // For an analysis the call returns -1 and writes nothing to the sink.
        if (!c.runFlag) {
            EXPECT_EQ(id, -1);
            EXPECT_TRUE(history.records.empty());
            continue;
        }
        EXPECT_EQ(id, 41);
        ASSERT_EQ(history.records.size(), 1u);
        const stores::TCleanHistoryRecord& h = history.records[0];
        EXPECT_EQ(h.resSign, c.stateCode);
        EXPECT_EQ(h.resDesc, c.resDesc);
        EXPECT_GE(h.Dt, before);
        EXPECT_LE(h.Dt, after);
        EXPECT_NEAR(h.Tm, h.Dt - std::floor(h.Dt), 1e-6);
    }
}

TEST_F(CleanResults, HistoryEntryOfACleaning) {
    cleaned();
    group->Calc_AfterProcess(true, 0);
    EXPECT_EQ(group->SetCalcResultToHistory(true, catalog::CleanRegime::Optimal, 7.5, "2.0.1"), 41);
    ASSERT_EQ(history.records.size(), 1u);
    const stores::TCleanHistoryRecord& h = history.records[0];
    // The entry copies the cleaning's figures: two files of 2000 bytes and one registry row. The
    // delay text is the group's own DeltaTimeStr, and the regime, AllS and version are passed
    // through unchanged.
    EXPECT_EQ(h.HID, 0);
    EXPECT_EQ(h.FilesCount, 2);
    EXPECT_EQ(h.RegsCount, 1);
    EXPECT_EQ(h.FilesErrs, 0);
    EXPECT_EQ(h.RegsErrs, 0);
    EXPECT_EQ(h.FilesErrSize, 0);
    EXPECT_EQ(h.FilesSize, 2000);
    EXPECT_EQ(h.FilesSizeStr, "1,95 Kb");
    EXPECT_EQ(h.FilesErrSizeStr, "");
    EXPECT_EQ(h.DelayStr, group->DeltaTimeStr());
    EXPECT_EQ(h.actSign, 0);
    EXPECT_EQ(h.actDesc, "Очистка");
    EXPECT_EQ(h.resSign, catalog::ItemState::CleaningFinished);
    EXPECT_EQ(h.resDesc, "проведена");
    EXPECT_EQ(h.cleanRegime, catalog::CleanRegime::Optimal);
    EXPECT_EQ(h.cleanRegimeDesc, "Оптимальная очистка");
    EXPECT_EQ(h.AllS, 7.5);
    EXPECT_EQ(h.appVersion, "2.0.1");

    // Totals computed but the operation's end not yet reached: no state to describe.
    group->inner_CalcResult(true, 0);
    group->SetCalcResultToHistory(true, catalog::CleanRegime::OwnSelection, -1, "2.0.1");
    ASSERT_EQ(history.records.size(), 2u);
    EXPECT_EQ(history.records[1].resDesc, " не указано");
    EXPECT_EQ(history.records[1].AllS, -1);
    EXPECT_EQ(history.records[1].cleanRegimeDesc, "Настройки пользователя");

    // Without a sink the cleaning still completes, but the call returns -1 and the earlier sink
    // keeps its two records.
    startGroup(nullptr);
    cleaned();
    group->Calc_AfterProcess(true, 0);
    EXPECT_EQ(group->SetCalcResultToHistory(true, catalog::CleanRegime::Optimal, 7.5, "2.0.1"), -1);
    EXPECT_EQ(history.records.size(), 2u);
}

// A cleaning that changes the registry keeps what it deletes in a backup first, and its history
// entry names it; a cleaning without registry changes makes none.
TEST_F(CleanResults, TheHistoryEntryNamesTheRegistryBackup) {
    const std::string sharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDlls";
    // Writes a DWORD value named after a dll path that does not exist, which the registry item
    // removes during the cleaning.
    b.value("HKLM\\" + sharedDlls, platform::RegValue::fromDword("C:\\gone\\gone.dll", 3)).write();
    select("100");
    group->trRun(0);
    waitForWorker();
    EXPECT_FALSE(machine->value(platform::RegRoot::LocalMachine, sharedDlls, "C:\\gone\\gone.dll"));
    // Exactly one backup exists. The parsed key shows the value as it was before deletion, with
    // the key path written in capitals as "SOFTWARE".
    const auto files = f.backups.List();
    ASSERT_EQ(files.size(), 1u);
    const std::string text = ::tidora::testing::readFile(files[0].path.toStdString());
    std::string error;
    const auto keys = platform::parseRegFile(text, &error);
    ASSERT_TRUE(keys) << error;
    EXPECT_EQ(*keys, (std::vector<platform::RegFileKey>{
                         {platform::RegRoot::LocalMachine,
                          "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDlls",
                          {platform::RegValue::fromDword("C:\\gone\\gone.dll", 3)}}}));
    group->SetCalcResultToHistory(true, catalog::CleanRegime::Optimal, 7.5, "2.0.1");
    ASSERT_EQ(history.records.size(), 1u);
    EXPECT_EQ(history.records[0].RegBackup, files[0].name);

    // A second cleaning of files only leaves RegBackup empty and adds no backup file.
    select("11");
    group->trRun(0);
    waitForWorker();
    group->SetCalcResultToHistory(true, catalog::CleanRegime::Optimal, 7.5, "2.0.1");
    ASSERT_EQ(history.records.size(), 2u);
    EXPECT_EQ(history.records[1].RegBackup, QString());
    EXPECT_EQ(f.backups.List().size(), 1u);
}

// An imitation changes nothing, so it is no cleaning to remember.
TEST_F(CleanResults, AnImitationIsNotRecorded) {
    // The mode is switched off before the checks that follow. The preceding check is an EXPECT, so
    // this line runs even when it fails, and the mode does not outlast the test.
    SetImitationMode(true);
    select("11");
    group->trRun(0);
    waitForWorker();
    EXPECT_EQ(group->RunResult().State, catalog::ItemState::CleaningFinished);
    EXPECT_EQ(group->SetCalcResultToHistory(true, catalog::CleanRegime::Optimal, 7.5, "2.0.1"), -1);
    SetImitationMode(false);
    EXPECT_TRUE(history.records.empty());
    EXPECT_TRUE(machine->exists(kTemp + "\\a.tmp"));
}

TEST_F(CleanResults, WorkerCleaningReportsWhatWasDeleted) {
    // Only the temporary-files item runs; the cleaning's first half analyses the same three files,
    // which is why AnalyzeResult also shows 3.
    select("11");
    group->trRun(0);
    waitForWorker();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].runFlag);
    EXPECT_EQ(events[0].state, "выполнена");
    EXPECT_EQ(events[0].size, "Файлов: 2,93 Kb");
    EXPECT_EQ(events[0].counts, "Файлов: 3 шт. - Переменных реестра: 0 шт.");
    EXPECT_FALSE(events[0].deltaTime.isEmpty());
    // The duration text in the event, in DeltaTimeStr and in the report's second line is the same
    // DeltaTimeText of the measured milliseconds.
    EXPECT_EQ(events[0].deltaTime, DeltaTimeText(group->DeltaTimeMSec()));
    EXPECT_EQ(group->DeltaTimeStr(), events[0].deltaTime);
    EXPECT_EQ(group->AnalyzeResult().FilesCount, 3);

    const QStringList lines = group->FormatCalcResult(1, true, "2.0.1", nullptr, 1).split(u'\n');
    EXPECT_EQ(lines[2], "  Длительность операции: " + events[0].deltaTime);
    const qsizetype cleaning = lines.indexOf("  Очистка");
    ASSERT_GE(cleaning, 0);
    // In format 1, one blank line follows the cleaning heading before the files section.
    EXPECT_EQ(lines.mid(cleaning + 2, 2),
              (QStringList{" Файлы: ", "1. Временные файлы (файлы: 3шт.: 2,93 Kb)"}));
}

// A cleaning whose analysis half the user stopped in step mode is reported as that analysis,
// with figures of this run: not the totals, nor the finished state, of an earlier one.
TEST_F(CleanResults, CleaningStoppedInItsAnalysisHalfReportsThatAnalysis) {
    cleaned();
    // Leaves a finished cleaning in RunResult, so the checks below can tell that the stopped run
    // did not reuse its state or figures.
    group->Calc_AfterProcess(true, 0);  // an earlier cleaning that finished
    events.clear();
    select("12");
    // In step mode the group asks the dialogs whether to go on; answering false stops the run
    // after its analysis half. The single event therefore carries runFlag false.
    group->StepModeFlag = true;
    f.dialogs.answer = false;
    group->trRun(0);
    waitForWorker();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].runFlag);
    EXPECT_EQ(events[0].state, "прерван");
    EXPECT_EQ(events[0].counts, "Файлов: 0 шт. - Переменных реестра: 0 шт.");
    EXPECT_EQ(group->AnalyzeResult().State, catalog::ItemState::AnalysisCancelled);
    EXPECT_EQ(group->AnalyzeResult().FilesCount, 0);
    EXPECT_NE(group->RunResult().State, catalog::ItemState::CleaningFinished);
}

TEST(DeltaTimeText, WholeSecondsAsHoursMinutesSeconds) {
    const struct {
        int64_t msec;
        const char* text;
    } cases[] = {
        {125400, "0:2:5"}, {10860200, "3:1:0"}, {300, "0:0:1"},     {0, "0:0:0"},
        {-20, "0:0:0"},    {500, "0:0:1"},      {1500, "0:0:2"},    {2500, "0:0:2"},
        {2501, "0:0:3"},   {59600, "0:1:0"},    {3599500, "1:0:0"}, {360000000, "100:0:0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeltaTimeText(c.msec), QString::fromLatin1(c.text)) << c.msec;
    }
}

}  // namespace
}  // namespace tidora::engine
