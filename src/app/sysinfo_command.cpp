// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "app/terminal_text.h"
#include "services/sys_information.h"

namespace tidora::app {

namespace {

// Opens the session, waits for the gathered machine information, stores the description in the
// settings and only then prints it, so nothing is printed when storing fails.
int runSysinfo(const CliArguments& args, const CliIo& io) {
    // The description is stored in the settings, which a running Tidora writes too.
    const std::unique_ptr<CliSession> session =
        CliSession::open(args.prefix(), io.programPath, true, io.err);
    // A null session means the prefix could not be opened; the command ends here, before anything
    // is gathered or stored.
    if (!session) {
        return kExitFailed;
    }
    services::TwSysInformation info(session->machine(), QStringLiteral("/"));
    // The local event loop makes the asynchronous request blocking: BackInfoProc quits the loop,
    // so exec returns only after the information has been delivered.
    QEventLoop loop;
    info.BackInfoProc = [&loop](int32_t) { loop.quit(); };
    info.trGetInfo(1);
    loop.exec();
    // The description is read after the callback has run, and the same text is stored and printed.
    const QString description = info.GetInfoString(0);
    frame::TwiniSettings& ini = session->env().Ini();
    ini.WriteString("SYSINFO", "DESC", description);
    // A failed save is reported on io.err and ends with kExitFailed before anything reaches
    // io.out.
    if (!ini.Save()) {
        io.err << "tidora-cli: the description could not be stored in the settings\n";
        return kExitFailed;
    }
    // With --json the output is the description plus selected aInfo entries; the processors and
    // displays entries are trimmed of surrounding whitespace first.
    if (args.isSet(QStringLiteral("json"))) {
        io.out << terminalJson(QJsonDocument(QJsonObject{
            {QStringLiteral("description"), description},
            {QStringLiteral("system"), info.aInfo[0]},
            {QStringLiteral("version"), info.aInfo[1]},
            {QStringLiteral("bitness"), info.aInfo[2]},
            {QStringLiteral("servicePack"), info.aInfo[3]},
            {QStringLiteral("processors"), info.aInfo[5].trimmed()},
            {QStringLiteral("memory"), info.aInfo[8]},
            {QStringLiteral("displays"), info.aInfo[10].trimmed()},
        }));
    } else {
        // Passing the text through terminalText also escapes line breaks, so a two-line
        // description prints on one line with a literal \x0a between its parts.
        io.out << terminalText(description).toStdString() << '\n';
    }
    return kExitDone;
}

}  // namespace

const CliCommand& sysinfoCommand() {
    // The command is built once, on the first call, and every later call returns the same object.
    static const CliCommand command{
        QStringLiteral("sysinfo"),
        QStringLiteral("describe the machine: system, processors, memory, display"),
        QStringLiteral("[--prefix DIR] [--json]"),
        QStringLiteral(
            "Describes the machine as the window's caption shows it: the system of the prefix\n"
            "(name, version and build, bitness, service pack) and the hardware of the host\n"
            "(processors, installed memory, display adapters). The description is stored in\n"
            "the settings (SYSINFO, DESC)."),
        QString(),
        {prefixOption(), jsonOption()},
        runSysinfo,
    };
    return command;
}

}  // namespace tidora::app
