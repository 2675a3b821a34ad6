// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/cleaning_pass.h"
#include "app/cli_commands.h"

namespace tidora::app {

// Builds the command once, on the first call, as a function-local static. Every caller therefore
// gets the same object, and its address can be kept in the command list.
const CliCommand& cleanCommand() {
    static const CliCommand command{
        QStringLiteral("clean"),
        QStringLiteral("analyse, then delete what was found, and report it"),
        QStringLiteral(
            "[--prefix DIR] [--regime N | --items ID,...] [--imitate] [--json [--rows]]"),
        QStringLiteral(
            "Analyses the selected items, then deletes what it found and prints the run report.\n"
            "The cleaning is recorded in the history (see 'tidora-cli history'). Registry\n"
            "entries are never changed while the prefix's wineserver runs, and never before\n"
            "everything to be deleted is saved in a registry backup (see 'tidora-cli backups').\n"
            "Ctrl+C cancels: what was deleted so far stays marked so. Entries that could not be\n"
            "deleted make the exit code 4; a history entry that could not be written (the\n"
            "history locked by another program for more than 5 seconds, say) makes it 5."),
        QString(),
        passOptionList(QStringLiteral(
            "mark everything deleted without deleting anything; not recorded in the history")),
        [](const CliArguments& args, const CliIo& io) {
            // Passing true as cleaning makes the pass call trRun, which analyses and then deletes,
            // instead of trAnalyze. readPassOptions throws UsageError for a malformed --regime or
            // --items, or for both given, before any session is opened.
            return runCleaningPass(readPassOptions(args), true, io);
        },
    };
    return command;
}

}  // namespace tidora::app
