// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/sqlite_db.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/host_files.h"
#include "stores/sqlite_error.h"

namespace tidora::stores {
namespace {

// Statement texts are fixed in the code, so a few dozen cover every one; past that, statements
// are finalized instead of kept.
constexpr size_t kMaxCachedStatements = 64;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using OwnedStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

constexpr int kBusyTimeoutMs = 5000;

const char* const kSideFileSuffixes[] = {"", "-journal", "-wal", "-shm"};

bool isLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The path with its folder's links resolved: SQLite refuses a link anywhere in the path it opens,
// and a prefix may well lie below one; only the file itself must not be a link.
std::string withRealFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return path;
    }
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::canonical(slash == 0 ? std::string("/") : path.substr(0, slash), error);
    return error ? path : (folder / path.substr(slash + 1)).string();
}

bool onlyBlanks(const char* text, const char* end) {
    for (; text < end; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') {
            return false;
        }
    }
    return true;
}

}  // namespace

SqliteDb::~SqliteDb() {
    close();
}

void SqliteDb::open(const QString& path) {
    openWith(path, false);
}

void SqliteDb::openReadOnly(const QString& path) {
    openWith(path, true);
}

void SqliteDb::openWith(const QString& path, bool readOnly) {
    close();
    std::string file = QFile::encodeName(path).toStdString();
    const bool onDisk = !path.isEmpty() && !path.startsWith(u':');
    if (onDisk) {
        file = withRealFolder(file);
        // SQLite would open a link's target, and its side files' targets for writing.
        for (const char* suffix : kSideFileSuffixes) {
            if (isLink(file + suffix)) {
                throw SqliteError(
                    SQLITE_CANTOPEN_SYMLINK,
                    QStringLiteral("%1%2 is a symbolic link").arg(path, QLatin1StringView(suffix)));
            }
        }
        // SQLite gives its journal files the database's owner; the database itself takes its
        // folder's, so that a run as root leaves a prefix's user folder to its user.
        if (!readOnly) {
            if (const platform::OpResult created = platform::createOwnedFile(file); !created) {
                throw SqliteError(SQLITE_CANTOPEN, QString::fromStdString(created.error()));
            }
        }
    }
    // Read-only, SQLite creates nothing: neither the file nor a journal.
    const int mode = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db,
                                   mode | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
        const QString message = db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db))
                                              : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw SqliteError(code, message);
    }
    // Another process holding the file (a second window, a backup tool) gets a moment to finish
    // before a statement gives up.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    db_ = db;
}

void SqliteDb::close() {
    if (db_ == nullptr) {
        return;
    }
    clearCache();
    // A statement still checked out keeps the handle alive until it is finalized on return.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteDb::requireOpen() const {
    if (db_ == nullptr) {
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("the database is not open"));
    }
}

void SqliteDb::fail(int rc) const {
    throw SqliteError(rc, QString::fromUtf8(sqlite3_errmsg(db_)));
}

void SqliteDb::exec(const QString& sql) {
    requireOpen();
    const QByteArray utf8 = sql.toUtf8();
    const char* next = utf8.constData();
    const char* const end = next + utf8.size();
    while (next < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db_, next, static_cast<int>(end - next), &raw, &tail);
        OwnedStatement stmt(raw);
        if (rc != SQLITE_OK) {
            fail(rc);
        }
        next = tail;
        // Blanks and comments between statements give no statement.
        if (!stmt) {
            continue;
        }
        int stepRc = SQLITE_ROW;
        while (stepRc == SQLITE_ROW) {
            stepRc = sqlite3_step(stmt.get());
        }
        if (stepRc != SQLITE_DONE) {
            fail(stepRc);
        }
    }
}

SqliteStatement SqliteDb::prepare(const QString& sql) {
    requireOpen();
    std::string text = sql.toStdString();
    if (auto cached = cache_.find(text); cached != cache_.end()) {
        sqlite3_stmt* stmt = cached->second;
        cache_.erase(cached);
        return SqliteStatement(*this, stmt, std::move(text));
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, &tail);
    OwnedStatement stmt(raw);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    if (!stmt || !onlyBlanks(tail, text.c_str() + text.size())) {
        throw SqliteError(
            SQLITE_MISUSE,
            QStringLiteral("a prepared statement needs exactly one statement: ") + sql);
    }
    return SqliteStatement(*this, stmt.release(), std::move(text));
}

int64_t SqliteDb::lastInsertRowId() const {
    requireOpen();
    return sqlite3_last_insert_rowid(db_);
}

void SqliteDb::giveBack(sqlite3_stmt* stmt, std::string sql) noexcept {
    // A statement of a connection closed in the meantime is finalized, not cached.
    if (db_ == nullptr || sqlite3_db_handle(stmt) != db_ || cache_.size() >= kMaxCachedStatements) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    cache_.emplace(std::move(sql), stmt);
}

void SqliteDb::clearCache() noexcept {
    for (auto& [sql, stmt] : cache_) {
        sqlite3_finalize(stmt);
    }
    cache_.clear();
}

}  // namespace tidora::stores
