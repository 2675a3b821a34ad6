// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/shell_run.h"

namespace tidora::app {

// Standard output and, unless left out, error together.
using CliRun = testing::ShellRun;

// environment, when given, starts the shell's command line: "env NAME=value ".
inline CliRun runCli(const std::string& arguments, bool withErrorOutput = true,
                     const std::string& environment = {}) {
    return testing::runShell(environment + TIDORA_CLI_PATH + " " + arguments +
                             (withErrorOutput ? " 2>&1" : " 2>/dev/null"));
}

// The tool with exactly these arguments, no shell between, for words a shell would change.
inline CliRun runCliWith(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(TIDORA_CLI_PATH), arguments);
    tool.waitForFinished(-1);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            tool.readAll().toStdString()};
}

// The tool on a fixture prefix. It keeps its settings and working database in the prefix's user
// folder; the host's trash is below dataHome.
inline CliRun runCliOnPrefix(const std::string& prefixDir, const std::string& dataHome,
                             const std::string& arguments) {
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    return runCli(arguments + " --prefix '" + prefixDir + "'");
}

// The JSON document a run printed; an empty object, and a failure, when it printed none.
inline QJsonObject parseJson(const CliRun& run) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
    return doc.object();
}

}  // namespace tidora::app
