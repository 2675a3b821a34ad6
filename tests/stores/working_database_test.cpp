// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/working_database.h"

#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <filesystem>
#include <thread>

#include "fixtures/qstring_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/sqlite_probe.h"
#include "fixtures/temp_dir.h"
#include "stores/grid_texts.h"
#include "stores/sqlite_error.h"
#include "stores/sqlite_transaction.h"

namespace tidora::stores {
namespace {

namespace fs = std::filesystem;

// Suffixes that SQLite appends to the database path for its rollback journal, write-ahead log and
// shared-memory index. The tests plant stale copies of them and check what is left after a
// connect.
const char* const kSideFiles[] = {"-journal", "-wal", "-shm"};

// Each test gets its own temporary folder, a recorder that collects every error dialog, and a
// `TBasedata_DM` built on that recorder. Members are built in declaration order, so `dialogs`
// exists before `dm` is built and is destroyed after it.
class WorkingDatabase : public ::testing::Test {
protected:
    std::string path() const { return dir / "tidora.wcd"; }
    QString qpath() const { return QString::fromStdString(path()); }

    // Reads through a separate connection of its own, so it sees only what the module has
    // committed. Comparing it with a plain number passes only when a value came back.
    std::optional<long long> probe(const std::string& sql) const {
        return testing::queryOwnConnection(path(), sql);
    }

    // Holds the connection lock and one transaction for the whole batch, so other connections see
    // all the rows at once at commit. Row `i` gets ID `i`, SIZE `i*100` and a matching text. For
    // `i = 2` that is `...\2.tmp`, 200 and "200 b", which the views test reads back.
    void insertFiles(int count) {
        ConnectionLock lock = dm.LockConnection();
        SqliteTransaction tx(lock.db());
        for (int i = 1; i <= count; ++i) {
            SqliteStatement stmt = lock.db().prepare(QStringLiteral(
                "insert into Files_T values (:ID, :CLEAN_ID, :NAME, :SIZE, :DT, :STATE, :ACT, "
                ":pID, :szStr)"));
            stmt.bindInt64(":ID", i);
            stmt.bindInt64(":CLEAN_ID", 11);
            stmt.bindText(":NAME", QStringLiteral("C:\\users\\anna\\Temp\\%1.tmp").arg(i));
            stmt.bindInt64(":SIZE", i * 100);
            stmt.bindDouble(":DT", 45000.25);
            stmt.bindInt64(":STATE", 1);
            stmt.bindInt64(":ACT", 1);
            stmt.bindInt64(":pID", 0);
            stmt.bindText(":szStr", QStringLiteral("%1 b").arg(i * 100));
            stmt.step();
        }
        tx.commit();
    }

    // Uses the lock but no `SqliteTransaction`, so each row is inserted on its own. STATE 3 is the
    // value whose text the views test checks.
    void insertRegs(int count) {
        ConnectionLock lock = dm.LockConnection();
        for (int i = 1; i <= count; ++i) {
            SqliteStatement stmt = lock.db().prepare(QStringLiteral(
                "insert into Regs_T values (:ID, :CLEAN_ID, :HOMEKEY, :NAME, :TYPE, :VALUE, "
                ":W_VALUE, :STATE, :ACT, :pID, :HKSTR)"));
            stmt.bindInt64(":ID", i);
            stmt.bindInt64(":CLEAN_ID", 100);
            stmt.bindInt64(":HOMEKEY", 2);
            stmt.bindText(":NAME", QStringLiteral("Software\\Classes\\CLSID\\{%1}").arg(i));
            stmt.bindInt64(":TYPE", 1);
            stmt.bindText(":VALUE", QStringLiteral("C:\\gone\\x.dll"));
            stmt.bindInt64(":W_VALUE", 0);
            stmt.bindInt64(":STATE", 3);
            stmt.bindInt64(":ACT", 1);
            stmt.bindInt64(":pID", 0);
            stmt.bindText(":HKSTR", QStringLiteral("HKCU"));
            stmt.step();
        }
    }

    // `ASSERT_TRUE` in a void helper returns only from the helper; the calling test carries on
    // after a failure.
    void addProgram(const QString& name) {
        TProgram program;
        program.PrgName = name;
        dm.un_AddProgram(program);
        ASSERT_TRUE(program.dResult);
    }

    testing::TempDir dir;
    testing::RecordingDialogs dialogs;
    TBasedata_DM dm{dialogs};
};

TEST_F(WorkingDatabase, StartingTwiceRecreatesAnEmptyFile) {
    // Regime 1 with the flag set creates the file at the path.
    ASSERT_TRUE(dm.connectToSQLite(1, qpath(), true));
    EXPECT_TRUE(fs::exists(path()));
    // Regime 1 opens the views. The module reads program data from the file, which is what must be
    // dropped later.
    ASSERT_TRUE(dm.ReconnectToBase(1));
    insertFiles(3);
    insertRegs(2);
    addProgram(QStringLiteral("Editor"));
    EXPECT_EQ(probe("select count(*) from Programs_T"), 1);

    // Reconnect and leave closed, so that stale side files can be put next to the file.
    ASSERT_TRUE(dm.connectToSQLite(2, qpath(), true));
    for (const char* side : kSideFiles) {
        testing::writeFile(path() + side, "left from an earlier run");
    }
    // The second regime-1 start must throw away the old tables and the planted side files without
    // showing any dialog.
    ASSERT_TRUE(dm.connectToSQLite(1, qpath(), true));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    for (const char* table : {"Files_T", "Regs_T", "Programs_T"}) {
        EXPECT_EQ(probe(std::string("select count(*) from ") + table), 0) << table;
    }
    for (const char* side : kSideFiles) {
        EXPECT_FALSE(fs::exists(path() + side)) << side;
    }
    // The module let go of what it read from the old file.
    EXPECT_FALSE(dm.ProgramsView().open);
    QByteArray icon;
    EXPECT_FALSE(dm.GetProgIcoBlobData(1, icon));
}

TEST_F(WorkingDatabase, AFileThatCannotBeDeletedGivesFalseAndCreatesNothing) {
    // A folder that holds something cannot be deleted, not even by root. A side file that stays
    // would belong to the new file, so it counts like the file itself.
    for (const char* blocked : {"", "-wal"}) {
        // `""` blocks the database path itself, and `"-wal"` blocks its write-ahead log path.
        SCOPED_TRACE(blocked);
        testing::TempDir own;
        const std::string file = own / "tidora.wcd";
        // Writing `keep` inside makes the blocked path a folder that holds something.
        testing::writeFile(file + blocked + "/keep", "x");
        // A fresh module for each case, so an earlier case leaves no connection behind.
        TBasedata_DM fresh(dialogs);
        EXPECT_FALSE(fresh.connectToSQLite(1, QString::fromStdString(file), true));
        EXPECT_TRUE(fs::exists(file + blocked + "/keep"));
        // Only for a blocked side file. With `""` the path is the kept folder, so it exists
        // anyway.
        if (*blocked != '\0') {
            EXPECT_FALSE(fs::exists(file));
        }
        EXPECT_FALSE(fresh.ReconnectToBase(1));
    }
    // This failure is reported by the return value alone; no dialog is recorded.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

TEST_F(WorkingDatabase, AFailedConnectIsShownAndReportedAsFailure) {
    // The parent folder does not exist, so SQLite cannot create the file.
    const QString missingFolder = QString::fromStdString(dir / "missing/tidora.wcd");
    EXPECT_FALSE(dm.connectToSQLite(1, missingFolder, true));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("SqliteError ошибка с сообщением : ")))
        << dialogs.errors[0].toStdString();
    // The message must carry text after its fixed prefix.
    EXPECT_GT(dialogs.errors[0].size(),
              QStringLiteral("SqliteError ошибка с сообщением : ").size());

    // Not a database: reading it fails at the connect as well.
    testing::writeFile(path(), std::string(4096, 'x'));
    EXPECT_FALSE(dm.connectToSQLite(0, qpath(), true));
    EXPECT_EQ(dialogs.errors.size(), 2);
    // An empty path also returns false but shows no dialog, so the count stays at 2.
    EXPECT_FALSE(dm.connectToSQLite(0, QString(), true));
    EXPECT_EQ(dialogs.errors.size(), 2);
}

TEST_F(WorkingDatabase, OtherConnectRegimesKeepAnExistingFile) {
    // Regime 0 without the flag leaves the tables readable, so the count below is 0 and not a
    // failed query.
    ASSERT_TRUE(dm.connectToSQLite(0, qpath(), false));
    EXPECT_EQ(probe("select count(*) from Programs_T"), 0);
    addProgram(QStringLiteral("Editor"));
    // Regime 2 without the flag must keep the row added under regime 0.
    ASSERT_TRUE(dm.connectToSQLite(2, qpath(), false));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(probe("select count(*) from Programs_T"), 1);
}

TEST_F(WorkingDatabase, ADataRegimeStopsBeforeConnecting) {
    ASSERT_TRUE(dm.connectToSQLite(1, qpath(), true));
    // With `dataRegime` set, the test expects neither call to leave a file at the path or show a
    // dialog. Regime 1 reports true and regime 0 false.
    dm.dataRegime = 1;
    EXPECT_TRUE(dm.connectToSQLite(1, qpath(), false));
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_FALSE(dm.connectToSQLite(0, qpath(), false));
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(WorkingDatabase, ViewsCountOnOpenAndRefreshAndReadPagesInIdOrder) {
    // Before any connect there is nothing to reopen, and regime 0 below does not open the views
    // either.
    EXPECT_FALSE(dm.ReconnectToBase(1));  // nothing to reconnect to yet
    ASSERT_TRUE(dm.connectToSQLite(1, qpath(), true));
    EXPECT_FALSE(dm.ReconnectToBase(0));
    EXPECT_FALSE(dm.IsFilesViewOpen());
    EXPECT_TRUE(dm.FilesViewPage(0, 10).empty());

    ASSERT_TRUE(dm.ReconnectToBase(1));
    EXPECT_TRUE(dm.IsFilesViewOpen());
    EXPECT_TRUE(dm.IsRegsViewOpen());
    EXPECT_EQ(dm.FilesViewRowCount(), 0);
    insertFiles(5);
    insertRegs(3);
    // Row counts are taken when a view opens or is refreshed, so rows inserted afterwards stay
    // unseen until `RefreshSelTables`.
    EXPECT_EQ(dm.FilesViewRowCount(), 0);
    dm.RefreshSelTables();
    EXPECT_EQ(dm.FilesViewRowCount(), 5);
    EXPECT_EQ(dm.RegsViewRowCount(), 3);

    // The offset counts rows from 0 in ID order: offset 1 with count 2 returns IDs 2 and 3.
    const std::vector<FileRow> page = dm.FilesViewPage(1, 2);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].ID, 2);
    EXPECT_EQ(page[1].ID, 3);
    EXPECT_EQ(page[0].NAME, QStringLiteral("C:\\users\\anna\\Temp\\2.tmp"));
    EXPECT_EQ(page[0].SIZE, 200);
    EXPECT_EQ(page[0].DATE, 45000.25);
    EXPECT_EQ(page[0].SIZESTR, QStringLiteral("200 b"));
    EXPECT_EQ(page[0].CLEAN_ID, 11);
    // A negative offset still returns all five rows. A count of 0, or an offset equal to the row
    // count, returns nothing.
    EXPECT_EQ(dm.FilesViewPage(-4, 100).size(), 5u);
    EXPECT_TRUE(dm.FilesViewPage(0, 0).empty());
    EXPECT_TRUE(dm.FilesViewPage(5, 10).empty());

    const std::vector<RegRow> regs = dm.RegsViewPage(0, 10);
    ASSERT_EQ(regs.size(), 3u);
    EXPECT_EQ(regs[2].ID, 3);
    EXPECT_EQ(regs[2].NAME, QStringLiteral("Software\\Classes\\CLSID\\{3}"));
    EXPECT_EQ(regs[2].HKSTR, QStringLiteral("HKCU"));
    EXPECT_EQ(regs[2].STATE, 3);
    // STATE 3 written by `insertRegs` maps to this registry state text.
    EXPECT_EQ(FDQuery_SELRegsSTATEGetText(regs[2].STATE),
              QStringLiteral("Ошибка удаления записи реестра"));
}

TEST_F(WorkingDatabase, ASecondConnectionSeesWhatWasCommitted) {
    ASSERT_TRUE(dm.connectToSQLite(1, qpath(), true));
    ASSERT_TRUE(dm.ReconnectToBase(1));
    addProgram(QStringLiteral("Editor"));
    EXPECT_EQ(probe("select count(*) from Programs_T"), 1);
    {
        ConnectionLock lock = dm.LockConnection();
        SqliteTransaction tx(lock.db());
        lock.db().exec(QStringLiteral("insert into Files_T(ID, CLEAN_ID) values (1, 11);"));
        // The insert is still inside the open transaction, so the other connection counts 0 until
        // the commit.
        EXPECT_EQ(probe("select count(*) from Files_T"), 0);
        tx.commit();
    }
    EXPECT_EQ(probe("select count(*) from Files_T"), 1);
}

// A worker writes 20 batches of 50 rows, each batch under the lock and in one transaction.
// Meanwhile the main thread adds programs, refreshes and reads pages. Any `SqliteError` on the
// worker counts as a failure.
TEST_F(WorkingDatabase, WritersOnTwoThreadsNeverOverlap) {
    ASSERT_TRUE(dm.connectToSQLite(1, qpath(), true));
    ASSERT_TRUE(dm.ReconnectToBase(1));
    constexpr int kBatches = 20;
    constexpr int kRowsPerBatch = 50;
    std::atomic<bool> failed = false;
    std::thread worker([&] {
        try {
            for (int batch = 0; batch < kBatches; ++batch) {
                ConnectionLock lock = dm.LockConnection();
                SqliteTransaction tx(lock.db());
                for (int i = 0; i < kRowsPerBatch; ++i) {
                    SqliteStatement stmt = lock.db().prepare(
                        QStringLiteral("insert into Files_T(CLEAN_ID, NAME) values (11, :NAME)"));
                    stmt.bindText(":NAME", QStringLiteral("f%1").arg(i));
                    stmt.step();
                }
                tx.commit();
            }
        } catch (const SqliteError&) {
            // The worker records the failure in a flag; the main thread checks it after `join`.
            failed = true;
        }
    });
    for (int i = 0; i < kBatches; ++i) {
        TProgram program;
        program.PrgName = QStringLiteral("Program %1").arg(i);
        dm.un_AddProgram(program);
        EXPECT_TRUE(program.dResult);
        dm.RefreshSelTables();
        // The page is discarded; the call only makes the main thread read while the worker writes.
        dm.FilesViewPage(0, 20);
    }
    worker.join();
    EXPECT_FALSE(failed);
    dm.RefreshSelTables();
    // 20 batches × 50 rows gives 1000 files, next to 20 programs from the main loop.
    EXPECT_EQ(dm.FilesViewRowCount(), kBatches * kRowsPerBatch);
    EXPECT_EQ(probe("select count(*) from Programs_T"), kBatches);
}

TEST(GridTexts, CaptionsAndStateTexts) {
    struct Case {
        GridKind view;
        const char16_t* column;
        const char16_t* caption;
    };
    // Some columns, such as `CLEAN_ID` and `ProgCmd`, expect an empty caption.
    const Case captions[] = {
        {GridKind::Files, u"ID", u"№"},
        {GridKind::Files, u"NAME", u"Имя файла"},
        {GridKind::Files, u"SIZESTR", u"Размер"},
        {GridKind::Files, u"DATE", u"Дата"},
        {GridKind::Files, u"STATE", u"Состояние"},
        {GridKind::Files, u"CLEAN_ID", u""},
        {GridKind::Registry, u"HKSTR", u"Раздел"},
        {GridKind::Registry, u"NAME", u"Раздел (имя)"},
        {GridKind::Registry, u"W_VALUE", u"Значение"},
        {GridKind::Registry, u"STATE", u"Описание"},
        {GridKind::Programs, u"ProgID", u"н"},
        {GridKind::Programs, u"ProgInstallDate", u"Установлена"},
        {GridKind::Programs, u"ProgSelect", u"Выбор"},
        {GridKind::Programs, u"ProgIco", u" "},
        {GridKind::Programs, u"ProgCmd", u""},
    };
    for (const Case& c : captions) {
        EXPECT_EQ(GridColumnCaption(c.view, QString::fromUtf16(c.column)),
                  QString::fromUtf16(c.caption))
            << QString::fromUtf16(c.column).toStdString();
    }

    EXPECT_EQ(FDQuery_SELFilesSTATEGetText(1), QStringLiteral("Файл помечен на удаление"));
    EXPECT_EQ(FDQuery_SELFilesSTATEGetText(4), QStringLiteral("Недостаточно прав доступа"));
    EXPECT_EQ(FDQuery_SELRegsSTATEGetText(2), QStringLiteral("Запись удалена"));
    // Values with no state text give an empty string. `1 << 32` has its low 32 bits all zero, so
    // it checks that the value is not cut down to 0 on its way to the lookup.
    for (int64_t state : {int64_t{0}, int64_t{5}, int64_t{-1}, int64_t{1} << 32}) {
        EXPECT_EQ(FDQuery_SELFilesSTATEGetText(state), QString()) << state;
        EXPECT_EQ(FDQuery_SELRegsSTATEGetText(state), QString()) << state;
    }
}

}  // namespace
}  // namespace tidora::stores
