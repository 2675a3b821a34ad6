// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

#include "app/backup_restore.h"
#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "app/headless_dialogs.h"
#include "app/terminal_text.h"
#include "helpers/display_text.h"
#include "platform/reg_file.h"
#include "stores/history_database.h"

namespace tidora::app {

namespace {

// Far above any backup of a cleaning; such a file is not counted.
constexpr qint64 kMaxCountedBytes = qint64{256} << 20;

struct BackupLine {
    stores::RegistryBackupFile file;
    qint64 keys = 0;
    qint64 values = 0;
    QString error;  // why the file could not be read
    std::optional<stores::HistoryRow> entry;
};

void count(BackupLine& line) {
    QFile file(line.file.path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCountedBytes) {
        line.error = file.isOpen() ? QStringLiteral("too large") : file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    std::string error;
    const auto keys =
        platform::parseRegFile(std::string_view(bytes.constData(), bytes.size()), &error);
    if (!keys) {
        line.error = QString::fromStdString(error);
        return;
    }
    line.keys = static_cast<qint64>(keys->size());
    for (const platform::RegFileKey& key : *keys) {
        line.values += static_cast<qint64>(key.values.size());
    }
}

QJsonObject lineJson(const BackupLine& l) {
    QJsonObject o{
        {QStringLiteral("name"), l.file.name},
        {QStringLiteral("path"), l.file.path},
        {QStringLiteral("date"), l.file.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {QStringLiteral("size"), l.file.size},
    };
    if (l.error.isEmpty()) {
        o[QStringLiteral("keys")] = l.keys;
        o[QStringLiteral("values")] = l.values;
        o[QStringLiteral("entries")] = l.keys + l.values;
    } else {
        o[QStringLiteral("error")] = l.error;
    }
    o[QStringLiteral("historyId")] =
        l.entry ? QJsonValue(static_cast<qint64>(l.entry->ID)) : QJsonValue();
    o[QStringLiteral("historyNumber")] =
        l.entry ? QJsonValue(static_cast<qint64>(l.entry->NUM)) : QJsonValue();
    return o;
}

QString lineText(const BackupLine& l) {
    QString text = l.file.name + QStringLiteral("  ") +
                   l.file.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                   QStringLiteral("  ");
    text += l.error.isEmpty() ? QStringLiteral("%1 keys, %2 values").arg(l.keys).arg(l.values)
                              : QStringLiteral("unreadable: ") + l.error;
    // SizeToStr gives a size below 1 Kb as a bare number.
    text += QStringLiteral(", ") + (l.file.size < 1024 ? QStringLiteral("%1 bytes").arg(l.file.size)
                                                       : helpers::SizeToStr(2, l.file.size));
    if (l.entry) {
        text +=
            QStringLiteral(", history entry %1 of %2").arg(l.entry->NUM).arg(l.entry->DT.left(19));
    }
    return text;
}

int runBackups(const CliArguments& args, const CliIo& io) {
    const std::unique_ptr<CliSession> session =
        CliSession::open(args.prefix(), io.programPath, false, io.err);
    if (!session) {
        return kExitFailed;
    }
    const stores::RegistryBackups backups = RegistryBackupsOf(session->env());
    HeadlessDialogs dialogs(io.err);
    stores::THistorybaseDM history(dialogs);
    std::map<QString, stores::HistoryRow> entries;
    if (history.ConnectToFilename(session->userFile(kHistoryFileName))) {
        std::map<int64_t, const stores::HistoryRow*> rows;
        for (const stores::HistoryRow& row : history.HistoryViewRows()) {
            rows[row.ID] = &row;
        }
        for (const auto& [id, name] : history.BackupFiles()) {
            if (const auto row = rows.find(id); row != rows.end()) {
                entries[name] = *row->second;
            }
        }
    }
    std::vector<BackupLine> lines;
    for (stores::RegistryBackupFile& file : backups.List()) {
        BackupLine line;
        line.file = std::move(file);
        count(line);
        if (const auto entry = entries.find(line.file.name); entry != entries.end()) {
            line.entry = entry->second;
        }
        lines.push_back(std::move(line));
    }
    if (args.isSet(QStringLiteral("json"))) {
        QJsonArray list;
        for (const BackupLine& line : lines) {
            list.append(lineJson(line));
        }
        io.out << terminalJson(QJsonDocument(QJsonObject{
            {QStringLiteral("folder"), backups.Folder()}, {QStringLiteral("backups"), list}}));
        return kExitDone;
    }
    if (lines.empty()) {
        io.out << "No registry backups in " << terminalText(backups.Folder()).toStdString()
               << ".\n";
        return kExitDone;
    }
    io.out << "Registry backups in " << terminalText(backups.Folder()).toStdString()
           << ", oldest first:\n";
    for (const BackupLine& line : lines) {
        io.out << terminalText(lineText(line)).toStdString() << '\n';
    }
    return kExitDone;
}

}  // namespace

const CliCommand& backupsCommand() {
    static const CliCommand command{
        QStringLiteral("backups"),
        QStringLiteral("list the registry backups the cleanings made"),
        QStringLiteral("[--prefix DIR] [--json]"),
        QStringLiteral(
            "Lists the registry backups, oldest first: before a cleaning changes the registry it\n"
            "saves everything it will delete into a .reg file in the backups folder of the user\n"
            "data folder, named by the date and time of the cleaning. Each line shows the keys\n"
            "and values in it, its size and the history entry of its cleaning. The newest 30 are\n"
            "kept (REG_BACKUPS in the ALL section of the settings). 'tidora-cli restore NAME'\n"
            "puts one back; Wine's 'regedit /s FILE' imports the same file."),
        QString(),
        {prefixOption(), jsonOption()},
        runBackups,
    };
    return command;
}

}  // namespace tidora::app
