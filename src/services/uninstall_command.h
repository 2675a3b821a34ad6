// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include "platform/machine.h"

namespace tidora::services {

// The program of an uninstall command and the arguments it passes.
struct UninstallCommand {
    QString program;
    QStringList arguments;
};

// Splits an uninstall command as Windows starts it. A quoted program runs to its closing quote.
// An unquoted one, which may hold blanks, is the shortest part ending before a blank (or the
// end) that names an existing file, as CreateProcess tries them; when none exists, the part up
// to the first ".exe" that ends a word, else the first word. The rest follows the system's
// argument rules: blanks separate, double quotes group ("" inside quotes is a quote), and
// backslashes escape a quote only right before one.
UninstallCommand SplitUninstallCommand(const platform::Machine& machine, const QString& command);

}  // namespace tidora::services
