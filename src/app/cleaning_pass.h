// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/cli_command.h"
#include "catalog/clean_regime.h"

namespace tidora::app {

// The selection and output of an analysis or a cleaning from the command line.
struct PassOptions {
    std::optional<std::string> prefix;
    bool json = false;
    std::optional<catalog::CleanRegime> regime;
    std::vector<int> items;  // empty: the regime decides
    bool imitate = false;
    bool rows = false;
};

// The options analyze and clean share; imitateText describes --imitate for the command.
std::vector<CliOption> passOptionList(const QString& imitateText);
// Throws UsageError for a malformed regime or item list, or both given.
PassOptions readPassOptions(const CliArguments& args);

// Starts like the program (environment, settings, single-instance guard, working database, clean
// group), runs the pass on the worker with progress on err when it is a terminal, and prints the
// run report (or JSON) to out. A cleaning analyses first, then deletes what it found. Returns the
// exit code: done, failed, cancelled, or incomplete when entries could not be cleaned. Needs a
// QCoreApplication.
int runCleaningPass(const PassOptions& options, bool cleaning, const CliIo& io);

}  // namespace tidora::app
