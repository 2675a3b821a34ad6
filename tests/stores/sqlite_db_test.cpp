// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/sqlite_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <limits>

#include "fixtures/qstring_print.h"
#include "fixtures/temp_dir.h"
#include "stores/sqlite_error.h"
#include "stores/sqlite_transaction.h"

namespace tidora::stores {
namespace {

// Each test gets its own database file holding table t, with a column of each SQLite storage
// class.
class SqliteDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.open(QString::fromStdString(dir / "test.db"));
        db.exec(
            QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, n INTEGER, d REAL, "
                           "s TEXT, b BLOB);"));
    }

    // The query must yield a row. The first column is read as a 64-bit integer, so it also serves
    // sums and concatenations.
    int64_t count(const QString& sql) {
        SqliteStatement stmt = db.prepare(sql);
        EXPECT_TRUE(stmt.step());
        return stmt.columnInt64(0);
    }

    testing::TempDir dir;
    SqliteDb db;
};

TEST_F(SqliteDbTest, ExecRunsEveryStatementOfTheText) {
    // The text holds a comment, two statements on one line and a select, whose rows are discarded.
    db.exec(
        QStringLiteral("insert into t(n) values (1);\n"
                       "-- a comment between statements\n"
                       "insert into t(n) values (2);  insert into t(n) values (3);\n"
                       "select * from t;\n"
                       "update t set n = n * 10 where n = 3;"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from t")), 3);
    // 1 + 2 + 30 = 33: the update ran after the inserts, on the row with n = 3.
    EXPECT_EQ(count(QStringLiteral("select sum(n) from t")), 33);
}

TEST_F(SqliteDbTest, ExecStopsAtTheFailingStatementWithItsCode) {
    // The second statement names a missing table. The first insert stays, with nothing rolled
    // back, and the third never runs, so the count is 1.
    try {
        db.exec(
            QStringLiteral("insert into t(n) values (1); insert into missing values (2); "
                           "insert into t(n) values (3);"));
        FAIL() << "no error raised";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.code(), SQLITE_ERROR);
        EXPECT_TRUE(error.message().contains(u"missing")) << error.message().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from t")), 1);
}

TEST_F(SqliteDbTest, ValuesOfEveryTypeRoundTripByIndexAndByName) {
    const QString text = QStringLiteral("Привет, 'мир' \"x\" %_\\");
    // The length is passed explicitly, so the zero byte in the middle is kept; the blob is 8
    // bytes.
    const QByteArray blob("\x00\x01\xff png", 8);
    {
        SqliteStatement insert =
            db.prepare(QStringLiteral("insert into t(n, d, s, b) values (?1, ?2, ?3, ?4)"));
        // The smallest int64 checks the whole integer range.
        insert.bindInt64(1, std::numeric_limits<int64_t>::min());
        insert.bindDouble(2, -1.25);
        insert.bindText(3, text);
        insert.bindBlob(4, blob);
        // A statement that yields no row returns false from step.
        EXPECT_FALSE(insert.step());
    }
    {
        SqliteStatement insert =
            db.prepare(QStringLiteral("insert into t(n, d, s, b) values (:N, :D, :S, :B)"));
        insert.bindInt64(":N", 7);
        insert.bindDouble(":D", 45000.5);
        // A null QString is bound as empty text, not as NULL, as isNull(2) shows below.
        insert.bindText(":S", QString());
        insert.bindNull(":B");
        EXPECT_FALSE(insert.step());
    }
    SqliteStatement read = db.prepare(QStringLiteral("select n, d, s, b from t order by id"));
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.columnInt64(0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(read.columnDouble(1), -1.25);
    EXPECT_EQ(read.columnText(2), text);
    EXPECT_EQ(read.columnBlob(3), blob);
    ASSERT_TRUE(read.step());
    // "N" finds column n, so the name lookup ignores case.
    EXPECT_EQ(read.columnInt64(read.columnIndex("N")), 7);
    EXPECT_EQ(read.columnDouble(read.columnIndex("d")), 45000.5);
    EXPECT_FALSE(read.isNull(2));
    EXPECT_EQ(read.columnText(2), QString());
    EXPECT_TRUE(read.isNull(3));
    EXPECT_TRUE(read.columnBlob(3).isEmpty());
    EXPECT_FALSE(read.step());
    EXPECT_EQ(db.lastInsertRowId(), 2);

    // Reset runs it again from the first row.
    read.reset();
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.columnText(2), text);
}

TEST_F(SqliteDbTest, MisuseIsAnErrorNotAGuess) {
    SqliteStatement stmt = db.prepare(QStringLiteral("select n from t where n = :N"));
    // Each misuse below throws SqliteError: an unknown parameter name, an unknown result column,
    // text holding two statements, and a missing table.
    EXPECT_THROW(stmt.bindInt64(":Missing", 1), SqliteError);
    EXPECT_THROW(stmt.columnIndex("s"), SqliteError);
    EXPECT_THROW(db.prepare(QStringLiteral("select 1; select 2;")), SqliteError);
    EXPECT_THROW(db.prepare(QStringLiteral("select * from missing")), SqliteError);
    // Once the connection is closed, both exec and prepare throw.
    db.close();
    EXPECT_THROW(db.exec(QStringLiteral("select 1")), SqliteError);
    EXPECT_THROW(db.prepare(QStringLiteral("select 1")), SqliteError);
}

TEST_F(SqliteDbTest, CachedStatementsComeBackResetAndUnbound) {
    const QString insert = QStringLiteral("insert into t(n, s) values (:N, :S)");
    // The same text is prepared three times, and only the first use binds :S.
    for (int n = 1; n <= 3; ++n) {
        SqliteStatement stmt = db.prepare(insert);
        stmt.bindInt64(":N", n);
        if (n == 1) {
            stmt.bindText(":S", QStringLiteral("first"));
        }
        stmt.step();
    }
    // A bound value must not leak into the next use of the same text.
    EXPECT_EQ(count(QStringLiteral("select count(*) from t where s is null")), 2);

    // The same text twice at once: two statements, each with its own cursor.
    const QString select = QStringLiteral("select n from t order by n");
    {
        // outer is still live when the same text is prepared again.
        SqliteStatement outer = db.prepare(select);
        ASSERT_TRUE(outer.step());
        SqliteStatement inner = db.prepare(select);
        ASSERT_TRUE(inner.step());
        ASSERT_TRUE(inner.step());
        EXPECT_EQ(inner.columnInt64(0), 2);
        // inner read two rows while outer stayed on its first, so they are separate cursors.
        EXPECT_EQ(outer.columnInt64(0), 1);
    }
    // Statements given back half-read no longer hold the table.
    EXPECT_NO_THROW(db.exec(QStringLiteral("drop table t;")));
}

// The statement is still held when the connection closes, and it is given back only at the end of
// the test.
TEST_F(SqliteDbTest, AStatementGivenBackAfterCloseIsFinalized) {
    SqliteStatement stmt = db.prepare(QStringLiteral("select count(*) from t"));
    ASSERT_TRUE(stmt.step());
    db.close();
    EXPECT_FALSE(db.isOpen());
    // Reopening while the old statement is still out must give a working connection.
    db.open(QString::fromStdString(dir / "test.db"));
    // The reopened connection works, and t is empty because nothing was inserted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from t")), 0);
}

TEST_F(SqliteDbTest, TransactionsCommitRollBackAndNest) {
    {
        // A committed transaction keeps row 1. The next one ends without commit, so row 2 is
        // rolled back when it goes out of scope.
        SqliteTransaction tx(db);
        db.exec(QStringLiteral("insert into t(n) values (1);"));
        tx.commit();
    }
    {
        SqliteTransaction tx(db);
        db.exec(QStringLiteral("insert into t(n) values (2);"));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from t")), 1);
    {
        SqliteTransaction outer(db);
        db.exec(QStringLiteral("insert into t(n) values (3);"));
        {
            // An inner transaction without commit undoes only its own row 4. The next inner
            // commits row 5, and the outer commit keeps rows 3 and 5.
            SqliteTransaction inner(db);
            db.exec(QStringLiteral("insert into t(n) values (4);"));
        }
        {
            SqliteTransaction inner(db);
            db.exec(QStringLiteral("insert into t(n) values (5);"));
            inner.commit();
        }
        outer.commit();
    }
    // group_concat gives the text "135", which columnInt64 reads as the number 135.
    EXPECT_EQ(count(QStringLiteral("select group_concat(n, '') from (select n from t order by n)")),
              135);
}

TEST(SqliteDbOpen, AFileThatCannotBeOpenedRaisesWithSqliteCode) {
    testing::TempDir dir;
    SqliteDb db;
    try {
        // The folders in the path do not exist, so opening fails with SQLITE_CANTOPEN and the
        // connection stays closed.
        db.open(QString::fromStdString(dir / "no/such/folder/x.db"));
        FAIL() << "no error raised";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.code(), SQLITE_CANTOPEN);
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_FALSE(db.isOpen());
}

}  // namespace
}  // namespace tidora::stores
