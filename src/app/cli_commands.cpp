// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/cli_commands.h"

namespace tidora::app {

std::span<const CliCommand* const> cliCommands() {
    // Built once on the first call. Each entry points at the static object its command function
    // returns, and the array's order is the order the overview lists.
    static const CliCommand* const commands[] = {
        &machineCommand(),   &catalogCommand(), &analyzeCommand(), &cleanCommand(),
        &historyCommand(),   &backupsCommand(), &restoreCommand(), &programsCommand(),
        &uninstallCommand(), &autorunCommand(), &sysinfoCommand(), &scheduleCommand(),
    };
    return commands;
}

// Linear, case-sensitive search by exact name; the first match wins, and null comes back when none
// matches.
const CliCommand* findCliCommand(const QString& name) {
    for (const CliCommand* command : cliCommands()) {
        if (command->name == name) {
            return command;
        }
    }
    return nullptr;
}

}  // namespace tidora::app
