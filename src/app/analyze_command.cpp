// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/cleaning_pass.h"
#include "app/cli_commands.h"

namespace tidora::app {

// Built once, on first call, as a function-local static, so every caller gets the same command
// object and the same lambda.
const CliCommand& analyzeCommand() {
    static const CliCommand command{
        QStringLiteral("analyze"),
        QStringLiteral("find the junk of the selected items and report it; changes nothing"),
        QStringLiteral("[--prefix DIR] [--regime N | --items ID,...] [--json [--rows]]"),
        QStringLiteral(
            "Finds the junk of the selected items and prints the run report, which ends with\n"
            "the state of the system and its cleaning index (10 a clean machine, 0 one that\n"
            "badly needs cleaning). Nothing is changed and nothing is recorded."),
        QString(),
        passOptionList(QStringLiteral("accepted; an analysis changes nothing anyway")),
        [](const CliArguments& args, const CliIo& io) {
            // The same pass options as the cleaning commands are read; the option note passed to
            // passOptionList above tells the user those options are accepted here even though an
            // analysis changes nothing.
            return runCleaningPass(readPassOptions(args), false, io);
        },
    };
    return command;
}

}  // namespace tidora::app
