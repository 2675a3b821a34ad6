// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/sqlite_error.h"

#include <sqlite3.h>

namespace tidora::stores {

SqliteError::SqliteError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code) {}

QString SqliteError::shownReason() const {
    // Extended result codes keep the primary code in their low byte. So SQLITE_CANTOPEN_SYMLINK,
    // which SqliteDb throws for a linked file, reads as a file that could not be opened.
    switch (code_ & 0xff) {
        case SQLITE_FULL:
            return QStringLiteral("на диске нет свободного места");
        case SQLITE_IOERR:
            return QStringLiteral("ошибка чтения или записи на диске");
        case SQLITE_READONLY:
            return QStringLiteral("файл доступен только для чтения");
        case SQLITE_CANTOPEN:
            return QStringLiteral("файл не удалось открыть");
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("файл занят другой программой");
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return QStringLiteral("файл поврежден");
        default:
            // Codes not listed show code_ unmasked, extended part included.
            return QStringLiteral("ошибка базы данных, код %1").arg(code_);
    }
}

}  // namespace tidora::stores
