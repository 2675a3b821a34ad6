// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/damaged_file_aside.h"

#include <QFile>

#include "diagnostics/code_trace.h"
#include "platform/host_files.h"

namespace tidora::stores {

// Goes by the shown code alone: the date is formatted to yyyyMMdd-HHmmss and handed over as the
// suffix, and the three names are the side files SQLite keeps beside a database, moved with it;
// encodeName gives the path in the file system's encoding.
std::optional<QString> MoveDamagedFileAside(const QString& path, const QDateTime& when) {
    std::string error;
    const std::optional<std::string> aside =
        platform::moveAside(QFile::encodeName(path).toStdString(),
                            when.toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString(),
                            {"-journal", "-wal", "-shm"}, &error);
    if (!aside) {
        // The reason arrives in local 8-bit encoding; it is only traced, and the caller sees just
        // nullopt.
        diagnostics::TraceCmd(QStringLiteral("err:"), QString::fromLocal8Bit(error));
        return std::nullopt;
    }
    return QFile::decodeName(QByteArray::fromStdString(*aside));
}

}  // namespace tidora::stores
