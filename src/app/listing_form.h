// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

#include "app/cli_command.h"

namespace tidora::app {

// How a listing prints: text for people, one JSON document (--json), or only the words other
// commands take back (--names).
enum class ListingForm { Text, Json, Names };

// Throws UsageError when both --json and --names are given.
ListingForm listingForm(const CliArguments& args);

// --names of a listing; what: the words it prints ("the KEYs 'uninstall' takes").
CliOption namesOption(const QString& what);

// The --names form: the words of each record, each followed by a NUL byte, so that any word (a
// newline or a tab in it too) comes through whole. A record with a word holding a NUL is left
// out: no command line can carry that word back.
void writeNames(std::ostream& out, const std::vector<QStringList>& records);

}  // namespace tidora::app
