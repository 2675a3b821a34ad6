// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/registry_backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include "diagnostics/code_trace.h"
#include "platform/host_files.h"

namespace tidora::stores {
namespace {

// Second precision: backups saved within the same second share a stamp and are told apart by the
// number suffix that SaveBackup chooses.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

// The name's time and its number among backups of the same second (1 for the first).
struct NameParts {
    QDateTime time;
    int number = 1;
};

// Splits a file name into its stamp and suffix number, or gives nullopt when the name is not one
// SaveBackup writes. The suffix group admits 2 to 9999 without leading zeros, so "_1" and "_02"
// are rejected, which matches the first name of a second carrying no suffix.
std::optional<NameParts> partsOf(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:_([2-9]|[1-9]\\d{1,3}))?\\.reg$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    NameParts parts{QDateTime::fromString(m.captured(1), kTimeFormat),
                    m.captured(2).isEmpty() ? 1 : m.captured(2).toInt()};
    // The pattern checks only digits. A stamp with month 13 matches it but parses to an invalid
    // time, so that file is not taken for a backup.
    if (!parts.time.isValid()) {
        return std::nullopt;
    }
    return parts;
}

// Converts a Qt path to the local 8-bit file name encoding that the platform helpers take.
std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

// A keep below 1 becomes 1, so pruning leaves at least one backup besides the one just written.
RegistryBackups::RegistryBackups(QString folder, int keep)
    : folder_(std::move(folder)), keep_(std::max(keep, 1)) {}

std::optional<QString> RegistryBackups::SaveBackup(std::string_view bytes, QString* error) {
    const auto fail = [&](const std::string& message) -> std::optional<QString> {
        if (error != nullptr) {
            *error = QString::fromStdString(message);
        }
        return std::nullopt;
    };
    if (const platform::OpResult made = platform::ensureRealFolder(local(folder_)); !made) {
        return fail(made.error());
    }
    const QString stamp = QDateTime::currentDateTime().toString(kTimeFormat);
    QString name = stamp + QStringLiteral(".reg");
    // Example: with stamp.reg and stamp_2.reg present, the first check moves the name to _2 and
    // the second to _3, and the third finds _3 free. A suffix past 9999 fails instead of producing
    // a name that partsOf would reject.
    for (int n = 2; QFileInfo::exists(folder_ + QLatin1Char('/') + name); ++n) {
        if (n > 9999) {
            return fail("too many backups named " + stamp.toStdString());
        }
        name = stamp + QStringLiteral("_%1.reg").arg(n);
    }
    const std::string target = local(folder_ + QLatin1Char('/') + name);
    // A writer that was killed left no backup but its temporary, which goes now.
    const QStringList leftovers =
        QDir(folder_).entryList({QStringLiteral("*.reg.tidora-*")}, QDir::Files | QDir::Hidden);
    for (const QString& leftover : leftovers) {
        platform::removeStaleReplacements(
            local(folder_ + QLatin1Char('/') + leftover.left(leftover.lastIndexOf(".tidora-"))));
    }
    std::string message;
    const std::optional<platform::FileOwnership> owner = platform::ownershipFor(target, &message);
    // Either step failing leaves its reason in message, and nothing has been written at that
    // point.
    std::optional<platform::ReplacementFile> file =
        owner ? platform::ReplacementFile::create(target, *owner, &message) : std::nullopt;
    if (!file) {
        return fail(message);
    }
    if (platform::OpResult written = file->write(bytes); !written) {
        return fail(written.error());
    }
    // Pruning runs only after a successful commit, so a failed save never deletes older backups.
    if (platform::OpResult committed = file->commit(); !committed) {
        return fail(committed.error());
    }
    prune(name);
    return name;
}

std::vector<RegistryBackupFile> RegistryBackups::List() const {
    // What a link in place of the folder leads to is no backup of ours, and pruning must never
    // delete there; the next backup moves the link aside.
    if (QFileInfo(folder_).isSymLink()) {
        return {};
    }
    // Each file keeps its parsed parts so that the sort can order files of the same second by
    // suffix number.
    std::vector<std::pair<NameParts, RegistryBackupFile>> found;
    const QFileInfoList entries =
        QDir(folder_).entryInfoList({QStringLiteral("*.reg")}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& info : entries) {
        if (const auto parts = partsOf(info.fileName())) {
            found.push_back({*parts, {info.fileName(), info.filePath(), parts->time, info.size()}});
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.time, a.first.number) < std::pair(b.first.time, b.first.number);
    });
    std::vector<RegistryBackupFile> files;
    for (auto& f : found) {
        files.push_back(std::move(f.second));
    }
    return files;
}

// Scans List, so a name outside the backup pattern, or any name while the folder is a link, is
// never found.
std::optional<RegistryBackupFile> RegistryBackups::Find(const QString& name) const {
    for (RegistryBackupFile& file : List()) {
        if (file.name == name) {
            return std::move(file);
        }
    }
    return std::nullopt;
}

void RegistryBackups::prune(const QString& justWritten) const {
    const std::vector<RegistryBackupFile> files = List();
    // Deletes from the oldest while more than keep_ files lie beyond index i. For example, 7 files
    // with keep_ 5 remove indices 0 and 1. The file just written is skipped even if it sorts among
    // the oldest, which leaves one more file than keep_.
    for (size_t i = 0; i + static_cast<size_t>(keep_) < files.size(); ++i) {
        if (files[i].name == justWritten) {
            continue;
        }
        // A file that cannot be removed is only traced, and the save still counts as done.
        if (!QFile::remove(files[i].path)) {
            diagnostics::TraceCmd(
                QStringLiteral("warn:"),
                QStringLiteral("RegistryBackups: cannot remove ") + files[i].path);
        }
    }
}

}  // namespace tidora::stores
