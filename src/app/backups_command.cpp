// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "app/headless_dialogs.h"
#include "app/listing_form.h"
#include "app/terminal_text.h"
#include "frame/user_data_folder.h"
#include "helpers/display_text.h"
#include "platform/reg_file.h"
#include "stores/history_database.h"
#include "stores/registry_backups.h"

namespace tidora::app {

namespace {

// Far above any backup of a cleaning; such a file is not counted.
constexpr qint64 kMaxCountedBytes = qint64{256} << 20;

// One listed backup file: its key and value counts, or why it could not be read, plus the history
// entry of the cleaning that wrote it.
struct BackupLine {
    stores::RegistryBackupFile file;
    // Both counts stay 0 whenever error is set.
    qint64 keys = 0;
    qint64 values = 0;
    QString error;  // why the file could not be read
    // Empty when no readable history row names this file.
    std::optional<stores::HistoryRow> entry;
};

void count(BackupLine& line) {
    QFile file(line.file.path);
    // If the open succeeded, the failure can only be the size, hence "too large"; otherwise the
    // open error is shown.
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
    // Values are summed over all keys: keys holding 3 and 0 values give 2 keys and 3 values.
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
    // The counts are written only for a readable file, otherwise just the error; "entries" is keys
    // plus values, so 2 and 3 give 5.
    if (l.error.isEmpty()) {
        o[QStringLiteral("keys")] = l.keys;
        o[QStringLiteral("values")] = l.values;
        o[QStringLiteral("entries")] = l.keys + l.values;
    } else {
        o[QStringLiteral("error")] = l.error;
    }
    // Both history fields are JSON null when no entry matched, so a reader sees the field either
    // way.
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

// The backups of the prefix's user data folder with their history entries, read only: nothing is
// created, and a damaged history stays as it is (the entries are then left out, said on err).
int runBackups(const CliArguments& args, const CliIo& io) {
    const ListingForm form = listingForm(args);
    const auto machine = openPrefixMachine(args.prefix(), io.err);
    if (!machine) {
        return kExitFailed;
    }
    // Without a user data folder of Tidora's (none yet, or a link in its place) nothing is listed.
    const QString userFolder = QString::fromStdString(frame::readableUserDataFolder(*machine));
    // Stays empty when there is no user data folder; both the empty-listing message and the JSON
    // "folder" field depend on that.
    const QString folder =
        userFolder.isEmpty() ? QString() : userFolder + QStringLiteral("backups");
    std::vector<stores::RegistryBackupFile> files;
    if (!folder.isEmpty()) {
        // Listing prunes nothing, so how many the settings keep does not matter here.
        files = stores::RegistryBackups(folder, 1).List();
    }
    // --names returns before the history is opened, so that form never touches the history file.
    if (form == ListingForm::Names) {
        std::vector<QStringList> names;
        for (const stores::RegistryBackupFile& file : files) {
            names.push_back({file.name});
        }
        writeNames(io.out, names);
        return kExitDone;
    }
    HeadlessDialogs dialogs(io.err);
    // Dialogs the history raises are written to err instead of shown.
    stores::THistorybaseDM history(dialogs);
    std::map<QString, stores::HistoryRow> entries;
    const QString historyFile = userFolder + QString::fromStdString(kHistoryFileName);
    if (!userFolder.isEmpty() && history.ConnectReadOnly(historyFile)) {
        std::map<int64_t, const stores::HistoryRow*> rows;
        for (const stores::HistoryRow& row : history.HistoryViewRows()) {
            rows[row.ID] = &row;
        }
        // BackupFiles pairs a history ID with a backup name; a backup whose ID has no row in the
        // view stays without an entry.
        for (const auto& [id, name] : history.BackupFiles()) {
            if (const auto row = rows.find(id); row != rows.end()) {
                entries[name] = *row->second;
            }
        }
    } else if (!userFolder.isEmpty() && QFileInfo::exists(historyFile)) {
        io.err << "tidora-cli: the history cannot be read (" << history.LastError().toStdString()
               << "); the backups are listed without their entries\n";
    }
    std::vector<BackupLine> lines;
    for (stores::RegistryBackupFile& file : files) {
        BackupLine line;
        // The file is moved out of files, which is not read again afterwards.
        line.file = std::move(file);
        count(line);
        if (const auto entry = entries.find(line.file.name); entry != entries.end()) {
            line.entry = entry->second;
        }
        lines.push_back(std::move(line));
    }
    // JSON carries the folder even when it is empty, and an empty list of backups rather than a
    // message.
    if (form == ListingForm::Json) {
        QJsonArray list;
        for (const BackupLine& line : lines) {
            list.append(lineJson(line));
        }
        io.out << terminalJson(QJsonDocument(
            QJsonObject{{QStringLiteral("folder"), folder}, {QStringLiteral("backups"), list}}));
        return kExitDone;
    }
    // Two messages, so that a prefix with no user data folder is not reported with an empty folder
    // path.
    if (lines.empty()) {
        io.out << (folder.isEmpty()
                       ? std::string("No registry backups.\n")
                       : "No registry backups in " + terminalText(folder).toStdString() + ".\n");
        return kExitDone;
    }
    io.out << "Registry backups in " << terminalText(folder).toStdString() << ", oldest first:\n";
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
        QStringLiteral("[--prefix DIR] [--json | --names]"),
        QStringLiteral(
            "Lists the registry backups, oldest first: before a cleaning changes the registry it\n"
            "saves everything it will delete into a .reg file in the backups folder of the user\n"
            "data folder, named by the date and time of the cleaning. Each line shows the keys\n"
            "and values in it, its size and the history entry of its cleaning. The newest 30 are\n"
            "kept (REG_BACKUPS in the ALL section of the settings). 'tidora-cli restore NAME'\n"
            "puts one back; Wine's 'regedit /s FILE' imports the same file. Reads only: it\n"
            "writes nothing and works while Tidora runs."),
        QString(),
        {prefixOption(), jsonOption(), namesOption(QStringLiteral("the NAMEs 'restore' takes"))},
        runBackups,
    };
    return command;
}

}  // namespace tidora::app
