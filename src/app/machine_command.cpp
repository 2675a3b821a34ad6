// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "app/machine_report.h"

namespace tidora::app {

namespace {

int runMachine(const CliArguments& args, const CliIo& io) {
    // openPrefixMachine is handed io.err for its messages, and a null result ends the command with
    // kExitFailed.
    const auto machine = openPrefixMachine(args.prefix(), io.err);
    if (!machine) {
        return kExitFailed;
    }
    // The report only reads the machine and writes to io.out.
    writeMachineReport(*machine, io.out);
    return kExitDone;
}

}  // namespace

const CliCommand& machineCommand() {
    // The command is built once, on the first call. No positional argument is taken, so its
    // argument text is empty.
    static const CliCommand command{
        QStringLiteral("machine"),
        QStringLiteral("describe the Windows machine of the prefix"),
        QStringLiteral("[--prefix DIR]"),
        QStringLiteral(
            "Prints what Tidora knows about the Windows machine of a Wine prefix: the Windows\n"
            "version, user, special folders, Tidora's own files, temporary folders, drives and\n"
            "recycle bin, and whether its registry can be changed now. Changes nothing."),
        QString(),
        {prefixOption()},
        runMachine,
    };
    return command;
}

}  // namespace tidora::app
