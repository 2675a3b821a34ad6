// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tidora::tasklib {

// What a host tool said: whether it ran to its end, its exit code and its two outputs.
struct HostCommandResult {
    bool ran = false;  // started and ended by itself within the time allowed
    int exitCode = -1;
    QString out;
    QString err;

    bool ok() const { return ran && exitCode == 0; }
    // One line for an error message: the tool's own error text, else its exit.
    QString reason(const QString& tool) const;
};

// Runs a tool found on PATH with the arguments (no shell), feeding input to it, and waits at most
// 30 s. environment entries (NAME=value) are added to the process's own.
HostCommandResult runHostCommand(const QString& tool, const QStringList& arguments,
                                 const QByteArray& input = {}, const QStringList& environment = {});

}  // namespace tidora::tasklib
