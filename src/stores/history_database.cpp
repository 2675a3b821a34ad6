// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/history_database.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QLatin1StringView>
#include <filesystem>
#include <system_error>

#include "diagnostics/code_trace.h"
#include "platform/host_files.h"
#include "stores/damaged_file_aside.h"
#include "stores/history_dates.h"
#include "stores/host_file.h"
#include "stores/sqlite_error.h"
#include "stores/sqlite_transaction.h"

namespace tidora::stores {
namespace {

// Each statement uses IF NOT EXISTS, so running all of them on every open adds only the missing
// tables and leaves existing rows alone. The inserts below use "values" without a column list, so
// History_T's 23 columns, HistExp_T's 7 and HistExp_DETAIL_T's 6 must stay in the order the
// placeholders are bound.
const QString kCreateTables[] = {
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS History_T(ID INTEGER PRIMARY KEY, NUM INTEGER, DT DATETIME, "
        "TM DATETIME, F_COUNT INTEGER, R_COUNT INTEGER, F_ERRS INTEGER, R_ERRS INTEGER, F_SIZE "
        "REAL, F_ERRSIZE REAL,F_SIZESTR TEXT, F_ERRSIZESTR TEXT, DELAYSTR TEXT, ACT_SIGN INTEGER, "
        "ACT_DESC TEXT, RES_SIGN INTEGER, RES_DESC TEXT, R_REGIME INTEGER, R_REGIME_DESC TEXT, "
        "ALL_S REAL, CS_SIGN INTEGER, APP_VERSION TEXT, SIGN INTEGER);"),
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS HistExp_DETAIL_T (HID INTEGER, CTYPE INTEGER, CLEAN_ID "
        "INTEGER, RES_COUNT INTEGER, RES_SIZE REAL, SIGN INTEGER);"),
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS HistExp_T (HID INTEGER PRIMARY KEY AUTOINCREMENT, ATYPE "
        "INTEGER, DT DATETIME, PCC REAL, ADD_C REAL, ALL_S REAL, SIGN INTEGER);"),
    // The registry backup of an entry's cleaning, apart from History_T, whose columns the history
    // grid shows: a history file of an earlier version gets the table and keeps its rows.
    QStringLiteral("CREATE TABLE IF NOT EXISTS HistBackup_T (ID INTEGER PRIMARY KEY, FILE TEXT);"),
};

// Prefixes the message with the class and the operation, e.g. "THistorybaseDM.GetCount:
// <message>", and traces it as an error.
void traceError(const char* operation, const QString& message) {
    diagnostics::TraceCmd(
        QStringLiteral("err:"),
        QStringLiteral("THistorybaseDM.%1: %2").arg(QLatin1StringView(operation), message));
}

// Only what SQLite itself reports as no database or a broken one, and a link where the file
// belongs (never written through); a file that is locked or that cannot be read is not damaged
// and must be left alone.
bool isDamaged(const SqliteError& error) {
    // The low byte of an extended result code is its primary code, so every extended variant of
    // NOTADB or CORRUPT counts. The symlink case is an extended code of CANTOPEN and is compared
    // whole, so any other CANTOPEN stays not damaged.
    const int primary = error.code() & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ||
           error.code() == SQLITE_CANTOPEN_SYMLINK;
}

// Null on an empty table, which counts as 0.
int64_t singleValue(SqliteDb& db, const QString& sql) {
    // Both a select with no row (step gives false) and a NULL aggregate, such as Max over an empty
    // table, end up as 0.
    SqliteStatement stmt = db.prepare(sql);
    return stmt.step() && !stmt.isNull(0) ? stmt.columnInt64(0) : 0;
}

void insertHistoryRow(SqliteDb& db, const TCleanHistoryRecord& rec, int64_t id, int64_t num,
                      int64_t sign) {
    // A positional insert: the 23 placeholders follow the column order of History_T in
    // kCreateTables.
    SqliteStatement stmt = db.prepare(QStringLiteral(
        "insert into History_T values (:ID, :NUM, :DT, :TM, :F_COUNT, :R_COUNT, :F_ERRS, "
        ":R_ERRS, :F_SIZE, :F_ERRSIZE, :F_SIZESTR, :F_ERRSIZESTR, :DELAYSTR, :ACT_SIGN, "
        ":ACT_DESC, :RES_SIGN, :RES_DESC, :R_REGIME, :R_REGIME_DESC, :ALL_S, :CS_SIGN,  "
        ":APP_VERSION, :SIGN);"));
    stmt.bindInt64(":ID", id);
    stmt.bindInt64(":NUM", num);
    // DT and TM are stored as text made by the history date helpers, not as the raw day numbers of
    // the record.
    stmt.bindText(":DT", FormatHistoryDate(rec.Dt));
    stmt.bindText(":TM", FormatHistoryTime(rec.Tm));
    stmt.bindInt64(":F_COUNT", rec.FilesCount);
    stmt.bindInt64(":R_COUNT", rec.RegsCount);
    stmt.bindInt64(":F_ERRS", rec.FilesErrs);
    stmt.bindInt64(":R_ERRS", rec.RegsErrs);
    stmt.bindDouble(":F_SIZE", rec.FilesSize);
    stmt.bindDouble(":F_ERRSIZE", rec.FilesErrSize);
    stmt.bindText(":F_SIZESTR", rec.FilesSizeStr);
    stmt.bindText(":F_ERRSIZESTR", rec.FilesErrSizeStr);
    stmt.bindText(":DELAYSTR", rec.DelayStr);
    stmt.bindInt64(":ACT_SIGN", rec.actSign);
    stmt.bindText(":ACT_DESC", rec.actDesc);
    // The enums are stored as their int32 values.
    stmt.bindInt64(":RES_SIGN", static_cast<int32_t>(rec.resSign));
    stmt.bindText(":RES_DESC", rec.resDesc);
    stmt.bindInt64(":R_REGIME", static_cast<int32_t>(rec.cleanRegime));
    stmt.bindText(":R_REGIME_DESC", rec.cleanRegimeDesc);
    stmt.bindDouble(":ALL_S", rec.AllS);
    // CS_SIGN is written as 0 for every entry.
    stmt.bindInt64(":CS_SIGN", 0);
    stmt.bindText(":APP_VERSION", rec.appVersion);
    stmt.bindInt64(":SIGN", sign);
    stmt.step();
}

bool sameFile(const QString& a, const QString& b) {
    std::error_code error;
    // equivalent reports an error when either path does not exist, and that counts as not the same
    // file; so a target that does not exist yet gives false and the copy goes ahead.
    return std::filesystem::equivalent(hostPath(a), hostPath(b), error) && !error;
}

}  // namespace

THistorybaseDM::THistorybaseDM(frame::UserDialogs& dialogs) : dialogs_(dialogs) {}

THistorybaseDM::~THistorybaseDM() {
    disconnect();
}

void THistorybaseDM::disconnect() {
    // The flag is cleared first, then the view is reset (not open, no rows) and the connection
    // closed; the destructor relies on this to release the file.
    FConnected = false;
    FDQuery_HExport = {};
    FDConnectionH.close();
}

void THistorybaseDM::setLastError(const QString& reason, const QString& shownReason) {
    lastError_ = reason;
    lastShownError_ = shownReason;
}

void THistorybaseDM::setLastError(const SqliteError& error) {
    setLastError(error.message(), error.shownReason());
}

void THistorybaseDM::showFailure(const QString& text, const SqliteError& error, bool withMessage) {
    // The class name of the error follows the caller's text, and with withMessage SQLite's message
    // comes after a CRLF.
    QString shown = text + SqliteError::className();
    if (withMessage) {
        shown += QStringLiteral("\r\n") + error.message();
    }
    dialogs_.ShowError(shown);
}

// Opens the file and makes sure SQLite can read it as a database before the tables are created.
void THistorybaseDM::openChecked() {
    FDConnectionH.open(FFilename);
    {
        // SQLite reads nothing of the file until the first statement needs it.
        SqliteStatement check = FDConnectionH.prepare(
            QStringLiteral("select * from sqlite_master where type = 'table'"));
        // Steps through every row so that an error reading the file's header or schema is thrown
        // here, inside the caller's try, where isDamaged can tell a damaged file from a locked
        // one.
        while (check.step()) {
        }
    }
    // All tables or no history: one missing would fail every later write.
    for (const QString& sql : kCreateTables) {
        // A throw from any statement goes to the caller; tables created before it stay in the
        // file.
        FDConnectionH.exec(sql);
    }
}

bool THistorybaseDM::replaceDamagedFile() {
    // The current time becomes the suffix. This runs only after isDamaged, with the connection
    // already closed so the file can be renamed.
    const std::optional<QString> aside =
        MoveDamagedFileAside(FFilename, QDateTime::currentDateTime());
    if (!aside) {
        setLastError(QStringLiteral("the damaged file cannot be moved aside"),
                     QStringLiteral("поврежденный файл истории не удалось убрать в сторону"));
        dialogs_.ShowError(QStringLiteral("Don't Renew History data File:\r\n") + FFilename);
        return false;
    }
    // An empty name means nothing was at the path to move, so nothing is traced and the new file
    // starts from scratch.
    if (!aside->isEmpty()) {
        diagnostics::TraceCmd(QStringLiteral("warn:"),
                              QStringLiteral("THistorybaseDM: damaged history %1 moved to %2")
                                  .arg(FFilename, *aside));
    }
    try {
        // The second open is not checked for damage again, so one connect moves at most one file
        // aside; a failure here closes the connection and gives false.
        openChecked();
    } catch (const SqliteError& error) {
        FDConnectionH.close();
        traceError("ConnectToFilename", error.message());
        setLastError(error);
        dialogs_.ShowError(QStringLiteral("Don't Recreate new history data File:\r\n") + FFilename);
        return false;
    }
    return true;
}

bool THistorybaseDM::ConnectToFilename(const QString& cFilename) {
    // Any previous file's connection and view are dropped before anything else, so a failed
    // connect leaves nothing open.
    disconnect();
    FFilename = cFilename;
    // Both reasons are cleared so that LastError speaks only of this attempt.
    setLastError(QString(), QString());
    if (cFilename.isEmpty()) {
        // SQLite would open a private temporary database that is gone at the end of the run.
        setLastError(QStringLiteral("no history file name"),
                     QStringLiteral("не задано имя файла истории"));
        traceError("ConnectToFilename", lastError_);
        return false;
    }
    try {
        openChecked();
    } catch (const SqliteError& error) {
        // Closed before the check so that a damaged file is no longer held open when it is
        // renamed.
        FDConnectionH.close();
        traceError("ConnectToFilename", error.message());
        // A busy, locked or unreadable file ends here: the failure is shown, false is given and
        // the file is left untouched.
        if (!isDamaged(error)) {
            setLastError(error);
            dialogs_.ShowError(QStringLiteral(" HistoryBaseDM.ConnectToFilename: ") +
                               SqliteError::className() +
                               QStringLiteral(" ошибка с сообщением : ") + error.message());
            return false;
        }
        if (!replaceDamagedFile()) {
            return false;
        }
    }
    // Reached after a first open that succeeded or after a successful replacement.
    FConnected = FDConnectionH.isOpen();
    if (FConnected) {
        try {
            // A failed read only warns: the connection still counts as open and true is returned,
            // with the view left closed by the disconnect above.
            readView();
        } catch (const SqliteError& error) {
            traceError("ConnectToFilename", error.message());
            dialogs_.ShowWarning(QStringLiteral("Don't open/create history data!"));
        }
    }
    return FConnected;
}

bool THistorybaseDM::ConnectReadOnly(const QString& cFilename) {
    disconnect();
    FFilename = cFilename;
    // In this mode only lastError_ is set, and no dialog is shown on any path.
    lastError_.clear();
    if (cFilename.isEmpty()) {
        lastError_ = QStringLiteral("no history file name");
        return false;
    }
    try {
        // Nothing is created here, so a file without History_T fails in readView and counts as
        // unreadable.
        FDConnectionH.openReadOnly(cFilename);
        readView();
        // Set only after the view was read, so a true result always comes with an open view.
        FConnected = true;
    } catch (const SqliteError& error) {
        // Closes the connection again so that a failed read-only attempt leaves nothing open.
        disconnect();
        lastError_ = error.message();
        traceError("ConnectReadOnly", lastError_);
    }
    return FConnected;
}

void THistorybaseDM::readView() {
    // Rows are gathered in a local vector and moved in only after the whole select has run, so a
    // throw midway keeps the previous view's rows and open flag.
    std::vector<HistoryRow> rows;
    SqliteStatement stmt =
        FDConnectionH.prepare(QStringLiteral("select * from History_T order by ID"));
    while (stmt.step()) {
        rows.push_back(ReadHistoryRow(stmt));
    }
    FDQuery_HExport.rows = std::move(rows);
    FDQuery_HExport.open = true;
}

bool THistorybaseDM::ReConnectBase() {
    if (!FConnected) {
        return false;
    }
    try {
        readView();
        return true;
    } catch (const SqliteError& error) {
        traceError("ReConnectBase", error.message());
        dialogs_.ShowWarning(QStringLiteral("Don't refresh history data!"));
        return false;
    }
}

int64_t THistorybaseDM::GetMinMaxID(bool aMaxFlag) {
    if (!FConnected) {
        return -1;
    }
    try {
        // ifnull inside the aggregate maps a NULL ID to 0; on an empty table the aggregate itself
        // is NULL, which singleValue turns into 0.
        return singleValue(FDConnectionH,
                           aMaxFlag ? QStringLiteral("select Max(ifnull(ID,0)) from History_T")
                                    : QStringLiteral("select Min(ifnull(ID,0)) from History_T"));
    } catch (const SqliteError& error) {
        traceError("GetMinMaxID", error.message());
        return -1;
    }
}

int64_t THistorybaseDM::GetCount() {
    if (!FConnected) {
        return -1;
    }
    try {
        return singleValue(FDConnectionH, QStringLiteral("select COUNT() from History_T"));
    } catch (const SqliteError& error) {
        traceError("GetCount", error.message());
        return -1;
    }
}

// A full table gives up its oldest entries, not its newest: the new entry is inserted with the
// next ID and SIGN 1, and NUM goes on counting the runs since the history was last cleared (the
// largest NUM + 1), so the grid's "№" stays the number of the run.
int32_t THistorybaseDM::AddNewLine(const TCleanHistoryRecord& aHistoryRec) {
    if (!FConnected) {
        // A reason left by a failed connect is kept rather than overwritten by the plainer "not
        // open".
        if (lastError_.isEmpty()) {
            setLastError(QStringLiteral("the history is not open"),
                         QStringLiteral("история не открыта"));
        }
        return -1;
    }
    setLastError(QString(), QString());
    bool replacing = false;
    try {
        // Everything from here to commit runs inside one transaction; a throw at any step skips
        // the commit.
        SqliteTransaction tx(FDConnectionH);
        // On an empty table maxID is 0, so the first entry gets ID 1.
        const int64_t maxID =
            singleValue(FDConnectionH, QStringLiteral("select Max(ifnull(ID,0)) from History_T"));
        const int64_t count =
            singleValue(FDConnectionH, QStringLiteral("select COUNT() from History_T"));
        int64_t num = count + 1;
        // With FmaxCount 1000: a count of 998 gives 999, below 1000, so the entry is simply
        // inserted and the table reaches 999 rows; a count of 999 gives 1000, so the table is
        // trimmed first.
        replacing = count + 1 >= FmaxCount;
        if (replacing) {
            // NUM continues past the deleted rows: if the largest NUM is 1500, the new entry gets
            // 1501 though only 998 rows remain.
            num = singleValue(FDConnectionH, QStringLiteral("select Max(NUM) from History_T")) + 1;
            SqliteStatement drop = FDConnectionH.prepare(QStringLiteral(
                "delete from History_T where ID in (select ID from History_T order by DT, ID "
                "limit :Surplus)"));
            // Surplus is count - 998: with a count of 999 one row goes, and the insert brings the
            // table back to 999, which is FmaxCount - 1; a larger count deletes more rows, down to
            // the same 998.
            drop.bindInt64(":Surplus", count - (FmaxCount - 2));
            drop.step();
        }
        // SIGN is 1 for an entry added while trimming, 0 otherwise.
        insertHistoryRow(FDConnectionH, aHistoryRec, maxID + 1, num, replacing ? 1 : 0);
        if (replacing) {
            // Backup rows whose entry was just deleted go too, so HistBackup_T keeps only IDs
            // still present in History_T.
            FDConnectionH.exec(QStringLiteral(
                "delete from HistBackup_T where ID not in (select ID from History_T);"));
        }
        if (!aHistoryRec.RegBackup.isEmpty()) {
            // insert or replace lets an existing HistBackup_T row with this ID give way instead of
            // failing on the primary key.
            SqliteStatement backup = FDConnectionH.prepare(
                QStringLiteral("insert or replace into HistBackup_T values (:ID, :FILE);"));
            backup.bindInt64(":ID", maxID + 1);
            backup.bindText(":FILE", aHistoryRec.RegBackup);
            backup.step();
        }
        tx.commit();
        // The ID is narrowed to int32 for the sink interface.
        return static_cast<int32_t>(maxID + 1);
    } catch (const SqliteError& error) {
        traceError("AddNewLine", error.message());
        setLastError(error);
        // The text names the path that failed, trimming or plain, and SQLite's message follows on
        // a second line.
        showFailure(replacing ? QStringLiteral("THistoryBaseDM.AddNewLine_update\r\n")
                              : QStringLiteral("THistoryBaseDM.AddNewLine\r\n"),
                    error, true);
        return -1;
    }
}

bool THistorybaseDM::AddAnalyseToExpTables(const std::vector<HistExpDetail>& aExpMDS, int32_t aType,
                                           double aDate, double aPCC, double allS) {
    if (!FConnected) {
        return false;
    }
    bool inDetails = false;
    try {
        SqliteTransaction tx(FDConnectionH);
        // NULL for HID lets AUTOINCREMENT choose the key.
        SqliteStatement snapshot = FDConnectionH.prepare(QStringLiteral(
            "insert into HistExp_T values (NULL, :ATYPE, :DT, :PCC, :ADD_C, :ALL_S, :SIGN);"));
        snapshot.bindInt64(":ATYPE", aType);
        snapshot.bindText(":DT", FormatHistoryDate(aDate));
        snapshot.bindDouble(":PCC", aPCC);
        snapshot.bindDouble(":ADD_C", 0);
        snapshot.bindDouble(":ALL_S", allS);
        snapshot.bindInt64(":SIGN", 1);
        snapshot.step();
        // The key this very insert was given: the details must not land under another one.
        const int64_t hid = FDConnectionH.lastInsertRowId();
        // From here on a failure is reported as a detail insert.
        inDetails = true;
        for (const HistExpDetail& row : aExpMDS) {
            // Items with a SIGN of 0 or below are skipped; every stored row gets SIGN 1 whatever
            // the input value was.
            if (row.SIGN <= 0) {
                continue;
            }
            // The statement is prepared anew for each stored item.
            SqliteStatement detail = FDConnectionH.prepare(QStringLiteral(
                "insert into HistExp_DETAIL_T values (:HID, :CTYPE, :CLEAN_ID, :RES_COUNT, "
                ":RES_SIZE, :SIGN);"));
            detail.bindInt64(":HID", hid);
            detail.bindInt64(":CTYPE", row.TYPE);
            detail.bindInt64(":CLEAN_ID", row.ID);
            detail.bindInt64(":RES_COUNT", row.RES_COUNT);
            detail.bindDouble(":RES_SIZE", row.RES_SIZE);
            detail.bindInt64(":SIGN", 1);
            detail.step();
        }
        tx.commit();
        return true;
    } catch (const SqliteError& error) {
        traceError("AddAnalyseToExpTables", error.message());
        // A snapshot failure is shown without SQLite's message, a detail failure with it.
        if (inDetails) {
            showFailure(QStringLiteral("THistoryBaseDM.AddAnalyseToExpTables -> FDQuery_HExpDetail "
                                       "insert\r\n"),
                        error, true);
        } else {
            showFailure(
                QStringLiteral("THistoryBaseDM.AddAnalyseToExpTables -> FDQuery_HExp insert\r\n"),
                error, false);
        }
        return false;
    }
}

bool THistorybaseDM::ClearData() {
    if (!FConnected) {
        // With nothing open there is nothing to clear, and that counts as success.
        return true;
    }
    bool result = true;
    try {
        SqliteTransaction tx(FDConnectionH);
        // Details go before snapshots, then the entries and their backups, all inside one
        // transaction.
        FDConnectionH.exec(QStringLiteral(
            "DELETE FROM HistExp_DETAIL_T;  DELETE FROM HistExp_T; DELETE FROM History_T; "
            "DELETE FROM HistBackup_T;"));
        tx.commit();
    } catch (const SqliteError& error) {
        traceError("ClearData", error.message());
        showFailure(QStringLiteral(" THistoryBaseDM.ClearData -> error in delete tables \r\n"),
                    error, false);
        result = false;
    }
    // The view is refreshed whether or not the delete worked; ReConnectBase shows its own warning,
    // and its result does not change this method's.
    if (FDQuery_HExport.open) {
        ReConnectBase();
    }
    return result;
}

std::vector<std::pair<int64_t, QString>> THistorybaseDM::BackupFiles() {
    std::vector<std::pair<int64_t, QString>> files;
    if (!FConnected) {
        return files;
    }
    try {
        SqliteStatement stmt =
            FDConnectionH.prepare(QStringLiteral("select ID, FILE from HistBackup_T order by ID"));
        while (stmt.step()) {
            files.emplace_back(stmt.columnInt64(0), stmt.columnText(1));
        }
    } catch (const SqliteError& error) {
        traceError("BackupFiles", error.message());
    }
    return files;
}

QString THistorybaseDM::BackupOfEntry(int64_t id) {
    // Reads the whole table and scans it linearly; the first pair with the ID wins, and not being
    // connected or having no match gives empty.
    for (const auto& [entry, file] : BackupFiles()) {
        if (entry == id) {
            return file;
        }
    }
    return {};
}

bool THistorybaseDM::CopyBaseFileTo(const QString& targetPath) {
    // An empty target, or a history file that is missing, gives false before anything is opened.
    if (targetPath.isEmpty() || !pathExists(FFilename)) {
        return false;
    }
    // Replacing the open file itself would leave the connection writing to a file nobody sees.
    if (sameFile(FFilename, targetPath)) {
        traceError("CopyBaseFileTo",
                   QStringLiteral("%1 is the history file itself").arg(targetPath));
        return false;
    }
    QFile source(FFilename);
    if (!source.open(QIODevice::ReadOnly)) {
        traceError("CopyBaseFileTo", source.errorString());
        return false;
    }
    // The file at the target is replaced only by a complete copy, which keeps the owner of what
    // it replaces.
    const std::string target = QFile::encodeName(targetPath).toStdString();
    std::string error;
    // Ownership is looked up for the target path and handed to the replacement file; when either
    // step fails, error holds the reason that gets traced.
    const std::optional<platform::FileOwnership> ownership = platform::ownershipFor(target, &error);
    std::optional<platform::ReplacementFile> copy =
        ownership ? platform::ReplacementFile::create(target, *ownership, &error) : std::nullopt;
    if (!copy) {
        traceError("CopyBaseFileTo", QString::fromStdString(error));
        return false;
    }
    while (!source.atEnd()) {
        // Reads 65536 bytes (1 << 16) at a time.
        const QByteArray chunk = source.read(1 << 16);
        // An empty chunk before atEnd means the read failed.
        if (chunk.isEmpty()) {
            traceError("CopyBaseFileTo", source.errorString());
            // This return and the one after a failed write both skip commit.
            return false;
        }
        if (const platform::OpResult written =
                copy->write(std::string_view(chunk.constData(), chunk.size()));
            !written) {
            traceError("CopyBaseFileTo", QString::fromStdString(written.error()));
            return false;
        }
    }
    // commit is the only step that puts the copy at the target path.
    if (const platform::OpResult committed = copy->commit(); !committed) {
        traceError("CopyBaseFileTo", QString::fromStdString(committed.error()));
        return false;
    }
    return true;
}

}  // namespace tidora::stores
