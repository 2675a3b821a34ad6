// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/cli_help.h"

#include <QStringList>

#include <algorithm>

namespace tidora::app {

namespace {

const QString kTool = QStringLiteral("tidora-cli");
const QString kExitCodes = QStringLiteral(
    "Exit codes: 0 done, 1 failed, 2 bad arguments, 3 cancelled (Ctrl+C), 4 finished, but some\n"
    "entries could not be cleaned, 5 a cleaning finished, but its history entry could not be\n"
    "written.\n");

// Two columns: names padded to one width, then the texts; a text's further lines go under its
// first.
QString columns(const std::vector<std::pair<QString, QString>>& rows) {
    // The width is the longest name, so every text starts at one column: two spaces, then the name
    // padded to width + 2. For example, names "a" and "abc" give width 3, so texts start at column
    // 7 and continuation lines get width + 4 = 7 spaces.
    qsizetype width = 0;
    for (const auto& row : rows) {
        width = std::max(width, row.first.size());
    }
    QString text;
    for (const auto& [name, description] : rows) {
        // split on an empty description still yields one empty part, so lines.first() always
        // exists and the row gets just its name.
        const QStringList lines = description.split(u'\n');
        text += QStringLiteral("  ") + name.leftJustified(width + 2) + lines.first() + u'\n';
        for (qsizetype i = 1; i < lines.size(); ++i) {
            text += QString(width + 4, u' ') + lines[i] + u'\n';
        }
    }
    return text;
}

QString optionNames(const CliOption& option) {
    QStringList names;
    for (const QString& name : option.names) {
        // A one-letter name gets one dash and a longer one gets two. For example, names "p" and
        // "prefix" with valueName "DIR" give "-p, --prefix DIR".
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty()) {
        text += u' ' + option.valueName;
    }
    return text;
}

}  // namespace

// Commands keep the order they are given in, one row each with the name and the summary, in the
// same two-column layout as a command's options.
std::string toolHelp(std::span<const CliCommand* const> commands) {
    std::vector<std::pair<QString, QString>> rows;
    for (const CliCommand* command : commands) {
        rows.emplace_back(command->name, command->summary);
    }
    const QString text =
        QStringLiteral("usage: ") + kTool + QStringLiteral(" COMMAND [OPTIONS]\n       ") + kTool +
        QStringLiteral(
            " --help | --version\n\n"
            "Tidora cleans a Windows machine of junk and invalid registry entries. On Linux the\n"
            "machine is a Wine prefix: --prefix DIR, else $WINEPREFIX, else ~/.wine.\n\n"
            "Commands:\n") +
        columns(rows) + QStringLiteral("\n'") + kTool +
        QStringLiteral(" COMMAND --help' shows what a command does and its options.\n") +
        kExitCodes;
    return text.toStdString();
}

std::string commandHelp(const CliCommand& command) {
    std::vector<std::pair<QString, QString>> rows;
    for (const CliOption& option : command.options) {
        rows.emplace_back(optionNames(option), option.description);
    }
    // Every command's option list ends with this row, since runCommandLine answers -h and --help
    // for any command before running it.
    rows.emplace_back(QStringLiteral("-h, --help"), QStringLiteral("show this help"));
    const QString text = QStringLiteral("usage: ") + kTool + u' ' + command.name + u' ' +
                         command.usage + QStringLiteral("\n\n") + command.description +
                         QStringLiteral("\n\nOptions:\n") + columns(rows) + u'\n' + kExitCodes;
    return text.toStdString();
}

}  // namespace tidora::app
