// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/working_database.h"

#include <QDateTime>
#include <QLatin1StringView>
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "diagnostics/code_trace.h"
#include "stores/damaged_file_aside.h"
#include "stores/dm_diagnostics.h"
#include "stores/host_file.h"
#include "stores/sqlite_error.h"

namespace tidora::stores {
namespace {

namespace fs = std::filesystem;

// Names given to LevelScope by the locked methods, each marking the kind of work under way.
constexpr std::string_view wLVL_BD_CON = "wLVL_BD_CON";
constexpr std::string_view wLVL_BD_RECON = "wLVL_BD_RECON";
constexpr std::string_view wLVL_BD_REFRESH = "wLVL_BD_REFRESH";
constexpr std::string_view wLVL_BD_VIEW = "wLVL_BD_VIEW";

// Schemas used only for a new file: createTables runs them after the connection opens, and an
// existing file is used as it stands.
const QString kCreateFiles = QStringLiteral(
    "CREATE TABLE Files_T(ID INTEGER PRIMARY KEY, CLEAN_ID INTEGER, NAME TEXT, SIZE INTEGER, "
    "DATE DATETIME, STATE INTEGER, ACTIVE NUMERIC, P_ID INTEGER, SIZESTR TEXT);");
const QString kCreateRegs = QStringLiteral(
    "CREATE TABLE Regs_T(ID INTEGER PRIMARY KEY, CLEAN_ID INTEGER, HOMEKEY INTEGER, NAME TEXT, "
    "TYPE INTEGER, VALUE TEXT, W_VALUE INTEGER, STATE INTEGER, ACTIVE NUMERIC, P_ID INTEGER, "
    "HKSTR TEXT);");
const QString kCreatePrograms = QStringLiteral(
    "CREATE TABLE Programs_T(ProgID INTEGER PRIMARY KEY, ProgName TEXT, ProgPublisher TEXT, "
    "ProgSize  INTEGER, ProgVersion TEXT, ProgCmd TEXT, ProgInstallDate TEXT, ProgIco BLOB, "
    "ProgIcoSign INTEGER, ProgSys INTEGER, ProgSizeStr TEXT, ProgSelect INTEGER);");

// The empty suffix is the database file itself; the others are the side files SQLite keeps beside
// it in rollback and WAL modes.
const char* const kSideFileSuffixes[] = {"", "-journal", "-wal", "-shm"};

// The side files go too, also when the file itself is missing: they belong to the old file, and
// one left behind would be taken for the new file's own.
bool deleteDatabaseFiles(const QString& path) {
    // The in-memory name has no files on disk to delete.
    if (path == kInMemoryDatabase) {
        return true;
    }
    for (const char* suffix : kSideFileSuffixes) {
        std::error_code error;
        // fs::remove reports no error for a missing file, so only a file that exists and cannot be
        // removed stops the loop, leaving later suffixes in place.
        fs::remove(hostPath(path + QLatin1StringView(suffix)), error);
        if (error) {
            traceDmError("connectToSQLite", QStringLiteral("cannot delete %1%2: %3")
                                                .arg(path, QLatin1StringView(suffix),
                                                     QString::fromLocal8Bit(error.message())));
            return false;
        }
    }
    return true;
}

// A link in place of the file or a side file is not ours to delete: it goes aside, with the
// files beside it, as a damaged history does.
bool moveLinksAside(const QString& path) {
    // symlink_status does not follow the link, so a link to a missing target is still found; on
    // error the status is not a symlink and that suffix counts as no link.
    const bool anyLink = std::any_of(
        std::begin(kSideFileSuffixes), std::end(kSideFileSuffixes), [&](const char* suffix) {
            std::error_code error;
            return fs::is_symlink(
                fs::symlink_status(hostPath(path + QLatin1StringView(suffix)), error));
        });
    if (!anyLink) {
        return true;
    }
    // The aside name is derived from the current time; the returned path goes into the warning
    // trace.
    const std::optional<QString> aside = MoveDamagedFileAside(path, QDateTime::currentDateTime());
    if (!aside) {
        traceDmError("connectToSQLite", QStringLiteral("cannot move the link %1 aside").arg(path));
        return false;
    }
    diagnostics::TraceCmd(QStringLiteral("warn:"),
                          QStringLiteral("TBasedata_DM: link %1 moved to %2").arg(path, *aside));
    return true;
}

template <typename Row>
std::vector<Row> readPage(SqliteDb& db, const QString& sql, int64_t offset, int64_t limit,
                          Row (*read)(const SqliteStatement&)) {
    std::vector<Row> rows;
    SqliteStatement stmt = db.prepare(sql);
    // A negative offset is clamped to 0; limit is bound as given, and both callers have already
    // returned for a limit of 0 or less.
    stmt.bindInt64(":Offset", std::max<int64_t>(offset, 0));
    stmt.bindInt64(":Limit", limit);
    // Each step reads one row through the caller's reader; the statement goes back to the
    // connection's cache when stmt leaves scope.
    while (stmt.step()) {
        rows.push_back(read(stmt));
    }
    return rows;
}

}  // namespace

// Hooks the uninstall parameters to this object's members; each lambda captures this, and the
// destructor calls un_ResetEvents before anything else.
TBasedata_DM::TBasedata_DM(frame::UserDialogs& dialogs) : dialogs_(dialogs) {
    d_UninstallParameters.sysFlag = true;
    d_UninstallParameters.onClearData = [this] { un_ClearData(); };
    d_UninstallParameters.onRefreshTable = [this] { un_RefreshTable(); };
    d_UninstallParameters.onAddRecord = [this](TProgram& rec) { un_AddProgram(rec); };
    d_UninstallParameters.onDeleteRecord = [this](TProgram& rec) { un_DeleteProgram(rec); };
    d_UninstallParameters.onGetRecord = [this](TProgram& rec) { un_GetProgram(rec); };
    d_UninstallParameters.onFindFirstRecord = [this](const QString& names, TProgram& rec) {
        un_FindFirstProgram(names, rec);
    };
}

TBasedata_DM::~TBasedata_DM() {
    un_ResetEvents();
    // Closing under the lock keeps it from overlapping any other locked call on the connection.
    std::lock_guard lock(mutex_);
    closeConnection();
}

void TBasedata_DM::openConnection() {
    // Any earlier connection is closed first, which also resets both view states.
    closeConnection();
    FDConnection1.open(databasePath_);
    try {
        // Durability off first: the switch to WAL writes the new file's first page, and would
        // sync it and its journal four times.
        FDConnection1.exec(QStringLiteral("PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;"));
    } catch (const SqliteError&) {
        FDConnection1.close();
        throw;
    }
}

void TBasedata_DM::closeConnection() {
    FDConnection1.close();
    // The view states go with the connection, so no row count from the previous database survives.
    FDQuery_SELFiles = {};
    FDQuery_SELRegs = {};
}

bool TBasedata_DM::createTables() {
    // Each step pairs a statement with the message shown if it fails; steps run in order and the
    // first failure stops the rest, leaving tables already made in place.
    const struct {
        const QString& sql;
        QString errorText;
    } steps[] = {
        {kCreateFiles,
         QStringLiteral("Ошибка при создании таблицы для временного хранения записей файлов\r\n")},
        {kCreateRegs,
         QStringLiteral("Ошибка при создании таблицы для временного хранения записей реестра\r\n")},
        {kCreatePrograms,
         QStringLiteral("Ошибка при создании таблицы для временного хранения списка программ\r\n")},
    };
    for (const auto& step : steps) {
        try {
            FDConnection1.exec(step.sql);
        } catch (const SqliteError& error) {
            traceDmError("connectToSQLite", error.message());
            // The user sees the step's fixed text followed by SQLite's message.
            dialogs_.ShowError(step.errorText + error.message());
            return false;
        }
    }
    return true;
}

bool TBasedata_DM::connectToSQLite(int32_t connRg, const QString& aFName, bool AfterCloseFlag) {
    std::lock_guard lock(mutex_);
    LevelScope level(wLVL_BD_CON);
    if (aFName.isEmpty()) {
        // SQLite would open a private temporary database that nobody else can see.
        traceDmError("connectToSQLite", QStringLiteral("no database file name"));
        return false;
    }
    bool result = false;
    bool createNew = false;
    // connRg 1 starts over with an empty file: links go aside, the old files are deleted, and the
    // tables are created after opening.
    if (connRg == 1) {
        // What was read from the old file must not outlive it: the new file reuses its IDs.
        closeConnection();
        // The cached program list and icons are cleared before the deletion, so they are gone even
        // if deletion fails.
        FDMT_Programs = {};
        d_ProgIcoDict.clear();
        if (!moveLinksAside(aFName) || !deleteDatabaseFiles(aFName)) {
            return false;
        }
        result = true;
        createNew = true;
    } else {
        // Any other connRg keeps an existing file; tables are created only for the in-memory
        // database or a path that does not exist yet.
        createNew = aFName == kInMemoryDatabase || !pathExists(aFName);
    }
    // With dataRegime other than 0 no connection is opened; the result is true only when connRg 1
    // has removed the old files.
    if (dataRegime != 0) {
        return result;
    }
    try {
        // The path is stored before opening, so ReconnectToBase can try it again even if this open
        // fails.
        databasePath_ = aFName;
        openConnection();
    } catch (const SqliteError& error) {
        traceDmError("connectToSQLite", error.message());
        dialogs_.ShowError(SqliteError::className() + QStringLiteral(" ошибка с сообщением : ") +
                           error.message());
        // No usable database, whatever the deletion before it achieved.
        return false;
    }
    // A createTables failure closes the connection, so a new file without all three tables is
    // never left open.
    if (createNew && !createTables()) {
        closeConnection();
        return false;
    }
    result = FDConnection1.isOpen();
    // With AfterCloseFlag the connection is set up and then closed; the result still reports
    // whether it had opened.
    if (AfterCloseFlag) {
        closeConnection();
    }
    return result;
}

void TBasedata_DM::refreshView(ViewState& view, const QString& countSql) {
    SqliteStatement stmt = FDConnection1.prepare(countSql);
    // count(*) gives one row; 0 is the fallback for a statement that yields none.
    view.rowCount = stmt.step() ? stmt.columnInt64(0) : 0;
    view.open = true;
}

bool TBasedata_DM::ReconnectToBase(int32_t aRregime) {
    std::lock_guard lock(mutex_);
    LevelScope level(wLVL_BD_RECON);
    try {
        // Only a closed connection is reopened, with the path the last connectToSQLite stored; an
        // empty path means none was ever given.
        if (!FDConnection1.isOpen()) {
            if (databasePath_.isEmpty()) {
                return false;
            }
            openConnection();
        }
        // Below 1 the connection may have been reopened, yet the result is false and the views
        // stay as they were.
        if (aRregime < 1) {
            return false;
        }
        refreshView(FDQuery_SELFiles, QStringLiteral("Select count(*) from FILES_T"));
        refreshView(FDQuery_SELRegs, QStringLiteral("Select count(*) from REGS_T"));
        return true;
    } catch (const SqliteError& error) {
        traceDmError("ReconnectToBase", error.message());
        // Besides the trace, the failure is noted for the current run.
        NoteRunFailure(error);
        return false;
    }
}

bool TBasedata_DM::IsConnected() const {
    std::lock_guard lock(mutex_);
    return FDConnection1.isOpen();
}

void TBasedata_DM::Disconnect() {
    std::lock_guard lock(mutex_);
    closeConnection();
}

void TBasedata_DM::RefreshSelTables() {
    std::lock_guard lock(mutex_);
    LevelScope level(wLVL_BD_REFRESH);
    // A call while a refresh is under way returns at once, as does one without an open connection.
    if (d_InRefreshFlag || !FDConnection1.isOpen()) {
        return;
    }
    d_InRefreshFlag = true;
    // Clears the flag on every exit path, an exception that is not a SqliteError included.
    struct FlagReset {
        bool& flag;
        ~FlagReset() { flag = false; }
    } reset{d_InRefreshFlag};
    const struct {
        ViewState& view;
        QString countSql;
    } views[] = {
        {FDQuery_SELFiles, QStringLiteral("Select count(*) from FILES_T")},
        {FDQuery_SELRegs, QStringLiteral("Select count(*) from REGS_T")},
    };
    for (const auto& entry : views) {
        // Only views opened by ReconnectToBase are refreshed; a failure in one is traced and the
        // other is still tried.
        if (!entry.view.open) {
            continue;
        }
        try {
            refreshView(entry.view, entry.countSql);
        } catch (const SqliteError& error) {
            traceDmError("RefreshSelTables", error.message());
        }
    }
}

bool TBasedata_DM::IsFilesViewOpen() const {
    std::lock_guard lock(mutex_);
    return FDQuery_SELFiles.open;
}

int64_t TBasedata_DM::FilesViewRowCount() const {
    std::lock_guard lock(mutex_);
    return FDQuery_SELFiles.rowCount;
}

std::vector<FileRow> TBasedata_DM::FilesViewPage(int64_t offset, int64_t limit) {
    std::lock_guard lock(mutex_);
    LevelScope level(wLVL_BD_VIEW);
    // A closed view or an empty request returns no rows without touching the database.
    if (!FDQuery_SELFiles.open || limit <= 0) {
        return {};
    }
    try {
        // Rows come in ID order, so pages taken with growing offsets do not overlap while the
        // table is unchanged.
        return readPage(FDConnection1,
                        QStringLiteral("Select * from FILES_T order by ID limit :Limit offset "
                                       ":Offset"),
                        offset, limit, &ReadFileRow);
    } catch (const SqliteError& error) {
        traceDmError("FilesViewPage", error.message());
        return {};
    }
}

bool TBasedata_DM::IsRegsViewOpen() const {
    std::lock_guard lock(mutex_);
    return FDQuery_SELRegs.open;
}

int64_t TBasedata_DM::RegsViewRowCount() const {
    std::lock_guard lock(mutex_);
    return FDQuery_SELRegs.rowCount;
}

std::vector<RegRow> TBasedata_DM::RegsViewPage(int64_t offset, int64_t limit) {
    std::lock_guard lock(mutex_);
    LevelScope level(wLVL_BD_VIEW);
    if (!FDQuery_SELRegs.open || limit <= 0) {
        return {};
    }
    try {
        // Same paging as FilesViewPage, over REGS_T.
        return readPage(FDConnection1,
                        QStringLiteral("Select * from REGS_T order by ID limit :Limit offset "
                                       ":Offset"),
                        offset, limit, &ReadRegRow);
    } catch (const SqliteError& error) {
        traceDmError("RegsViewPage", error.message());
        return {};
    }
}

// Hands mutex_ and the connection to ConnectionLock; every other connection method here takes that
// same mutex.
ConnectionLock TBasedata_DM::LockConnection() {
    return ConnectionLock(mutex_, FDConnection1);
}

void TBasedata_DM::NoteRunFailure(const SqliteError& error) {
    // A separate mutex, so failures can be noted and read without waiting on mutex_.
    std::lock_guard lock(runFailureMutex_);
    // Only the first failure is kept; later ones are dropped until ClearRunFailure.
    if (!runFailure_) {
        runFailure_ = error;
    }
}

std::optional<SqliteError> TBasedata_DM::RunFailure() const {
    std::lock_guard lock(runFailureMutex_);
    // Returns a copy made under the lock.
    return runFailure_;
}

void TBasedata_DM::ClearRunFailure() {
    std::lock_guard lock(runFailureMutex_);
    runFailure_.reset();
}

}  // namespace tidora::stores
