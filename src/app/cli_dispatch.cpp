// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/cli_dispatch.h"

#include "app/cli_commands.h"
#include "app/cli_help.h"
#include "frame/service_info.h"

namespace tidora::app {

namespace {

// Writes one line "WHERE: MESSAGE (see WHERE --help)" to io.err and returns kExitUsage, so every
// usage failure below ends the same way and points at the right help.
int usageError(const CliIo& io, const QString& where, const std::string& message) {
    io.err << where.toStdString() << ": " << message << " (see " << where.toStdString()
           << " --help)\n";
    return kExitUsage;
}

}  // namespace

int runCommandLine(const QStringList& args, const CliIo& io) {
    const QString tool = QStringLiteral("tidora-cli");
    if (args.isEmpty()) {
        return usageError(io, tool, "no command given");
    }
    const QString& first = args.first();
    if (first == u"--help" || first == u"-h") {
        io.out << toolHelp(cliCommands());
        return kExitDone;
    }
    if (first == u"--version") {
        io.out << "tidora-cli " << frame::GetFileVersionString(frame::programVersion(), 4, ".")
               << '\n';
        return kExitDone;
    }
    // This check comes after --help, -h and --version, so any other leading dash, such as "-x",
    // counts as an unknown option rather than a command name.
    if (first.startsWith(u'-')) {
        return usageError(io, tool, "unknown option '" + first.toStdString() + "'");
    }
    const CliCommand* command = findCliCommand(first);
    if (!command) {
        return usageError(io, tool, "unknown command '" + first.toStdString() + "'");
    }
    // From here on errors name the command, e.g. "tidora-cli NAME: ... (see tidora-cli NAME
    // --help)", so the hint points at that command's own help.
    const QString where = tool + u' ' + command->name;
    try {
        // The try covers both parsing the rest of the line and running the command, so a
        // UsageError thrown by either is reported with the command's name.
        const CliArguments arguments(*command, args.mid(1));
        if (arguments.helpAsked()) {
            io.out << commandHelp(*command);
            return kExitDone;
        }
        return command->run(arguments, io);
    } catch (const UsageError& e) {
        return usageError(io, where, e.what());
    }
}

}  // namespace tidora::app
