// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <span>

#include "app/cli_command.h"

namespace tidora::app {

// Each command is defined in a file of its own.
const CliCommand& machineCommand();
const CliCommand& catalogCommand();
const CliCommand& analyzeCommand();
const CliCommand& cleanCommand();
const CliCommand& historyCommand();
const CliCommand& backupsCommand();
const CliCommand& restoreCommand();
const CliCommand& programsCommand();
const CliCommand& uninstallCommand();
const CliCommand& autorunCommand();
const CliCommand& sysinfoCommand();
const CliCommand& scheduleCommand();

// Every command of tidora-cli, in the order the overview lists them.
std::span<const CliCommand* const> cliCommands();
// Null when there is no command of that name.
const CliCommand* findCliCommand(const QString& name);

}  // namespace tidora::app
