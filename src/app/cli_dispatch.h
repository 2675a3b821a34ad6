// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

#include "app/cli_command.h"

namespace tidora::app {

// Runs the command line of tidora-cli (args without the program's name): --help, -h and
// --version, or one command with its options. Usage errors go to io.err as one line that says
// where help is; returns the exit code.
int runCommandLine(const QStringList& args, const CliIo& io);

}  // namespace tidora::app
