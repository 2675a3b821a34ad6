// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "app/terminal_text.h"
#include "frame/service_info.h"
#include "helpers/reg_paths.h"
#include "services/run_viewer.h"

namespace tidora::app {
namespace {

using stores::RunRow;
using stores::RunSwitchWay;

QString wayName(RunSwitchWay way) {
    return way == RunSwitchWay::Approval ? QStringLiteral("StartupApproved")
                                         : QStringLiteral("startupreg");
}

QString keyPath(const RunRow& r) {
    return helpers::RootIndexToName(r.ROOT_ID) + QLatin1Char('\\') + r.KEY_NAME;
}

QJsonObject rowJson(const RunRow& r) {
    return QJsonObject{
        {QStringLiteral("id"), static_cast<qint64>(r.ID)},
        {QStringLiteral("name"), r.NAME},
        {QStringLiteral("key"), keyPath(r)},
        {QStringLiteral("active"), r.ACTIVE},
        {QStringLiteral("caption"), r.CAPTION},
        {QStringLiteral("publisher"), r.PUBLISHER},
        {QStringLiteral("file"), r.FILE_NAME},
        {QStringLiteral("command"), r.VALUE},
        {QStringLiteral("switchedBy"), wayName(r.WAY)},
    };
}

int runAutorun(const CliArguments& args, const CliIo& io) {
    const QStringList words = args.arguments();
    const bool change = !words.isEmpty();
    if (change && (words.size() != 2 || (words[0] != u"off" && words[0] != u"on"))) {
        throw UsageError("say 'autorun off NAME' or 'autorun on NAME'");
    }
    if (change && args.isSet(QStringLiteral("json"))) {
        throw UsageError("--json goes with the list only");
    }
    // Listing only reads; switching changes the registry a running Tidora shows.
    const std::unique_ptr<CliSession> session =
        CliSession::open(args.prefix(), io.programPath, change, io.err);
    if (!session) {
        return kExitFailed;
    }
    platform::Machine& machine = session->machine();
    stores::RunTable table;
    services::TwRunViewer viewer(machine, frame::GetWindowsVersionCode(machine),
                                 session->env().ServiceInfo().UserCatType(), machine.is64Bit(),
                                 table);
    viewer.LoadList();
    if (!change) {
        if (args.isSet(QStringLiteral("json"))) {
            QJsonArray rows;
            for (const RunRow& r : table.rows) {
                rows.append(rowJson(r));
            }
            io.out << terminalJson(QJsonDocument(QJsonObject{{QStringLiteral("entries"), rows}}));
            return kExitDone;
        }
        for (const RunRow& r : table.rows) {
            io.out << terminalText(QStringLiteral("%1  %2  %3  %4  %5  [%6, %7]")
                                       .arg(r.A_STR, r.NAME, r.CAPTION, r.PUBLISHER, r.FILE_NAME,
                                            keyPath(r), wayName(r.WAY)))
                          .toStdString()
                   << '\n';
        }
        return kExitDone;
    }
    const bool off = words[0] == u"off";
    const QString& name = words[1];
    std::vector<const RunRow*> matches;
    for (const RunRow& r : table.rows) {
        if (name.compare(r.NAME, Qt::CaseInsensitive) == 0 ||
            name.compare(keyPath(r) + QLatin1Char('\\') + r.NAME, Qt::CaseInsensitive) == 0) {
            matches.push_back(&r);
        }
    }
    if (matches.size() > 1) {
        io.err << "tidora-cli: more than one entry is named '" << terminalText(name).toStdString()
               << "'; name it with its key:\n";
        for (const RunRow* r : matches) {
            io.err << "  " << terminalText(keyPath(*r) + QLatin1Char('\\') + r->NAME).toStdString()
                   << '\n';
        }
        return kExitFailed;
    }
    if (matches.empty()) {
        io.err << "tidora-cli: no autorun entry is named '" << terminalText(name).toStdString()
               << "' (see tidora-cli autorun)\n";
        return kExitFailed;
    }
    const RunRow row = *matches[0];
    if (row.ACTIVE != off) {
        io.out << terminalText(row.NAME).toStdString() << ": already " << (off ? "off" : "on")
               << '\n';
        return kExitDone;
    }
    const int32_t status = viewer.MoveTo(static_cast<int32_t>(row.ID), off);
    if (status < 0) {
        io.err << "tidora-cli: " << terminalText(row.NAME).toStdString() << ": "
               << services::MoveStatusText(status).toStdString() << " (" << status << ")";
        if (!viewer.LastMoveError().isEmpty()) {
            io.err << ": " << terminalText(viewer.LastMoveError()).toStdString();
        }
        io.err << '\n';
        return kExitFailed;
    }
    io.out << terminalText(row.NAME).toStdString() << ": " << (off ? "off" : "on") << " (by "
           << wayName(row.WAY).toStdString() << ")\n";
    return kExitDone;
}

}  // namespace

const CliCommand& autorunCommand() {
    static const CliCommand command{
        QStringLiteral("autorun"),
        QStringLiteral("list the programs started at logon, or switch one off or on"),
        QStringLiteral("[off|on NAME] [--prefix DIR] [--json]"),
        QStringLiteral(
            "Lists the entries of the run keys and the ones switched off. 'autorun off NAME'\n"
            "switches an entry off so that it no longer runs, 'autorun on NAME' back on. Wine\n"
            "runs every Run entry at wineboot whatever StartupApproved says, so on a prefix the\n"
            "value moves into the record of disabled entries (startupreg) and back, its name\n"
            "kept exactly, spaces included (quote it). A record is a key named after the entry;\n"
            "a name a key cannot have (over 255 characters, or with a \"\\\") gets its start and\n"
            "a digest. A NAME that two run keys share is given with its key:\n"
            "HKCU\\Software\\...\\Run\\NAME."),
        QStringLiteral("[off|on NAME]"),
        {prefixOption(), jsonOption()},
        runAutorun,
    };
    return command;
}

}  // namespace tidora::app
