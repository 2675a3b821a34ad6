// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>
#include <string>

#include "app/cli_command.h"

namespace tidora::app {

// tidora-cli --help: the commands and what is common to them.
std::string toolHelp(std::span<const CliCommand* const> commands);
// tidora-cli COMMAND --help.
std::string commandHelp(const CliCommand& command);

}  // namespace tidora::app
