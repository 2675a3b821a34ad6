// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tidora::app {

// Exit codes of tidora-cli.
enum CliExitCode : int {
    kExitDone = 0,
    kExitFailed = 1,
    kExitUsage = 2,
    kExitCancelled = 3,
    kExitIncomplete = 4,   // finished, but some entries could not be cleaned
    kExitNotRecorded = 5,  // a cleaning finished, but its history entry could not be written
};

// A command line the tool does not understand; exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One option of a command, shown in its help.
struct CliOption {
    QStringList names;    // without dashes; a one-letter name is the short form
    QString valueName;    // empty for a switch
    QString description;  // "\n" starts a line indented under the first
};

// Where a command writes, and the program's own path (for its user data folder).
struct CliIo {
    std::ostream& out;
    std::ostream& err;
    std::string programPath;
};

class CliArguments;

// One command of tidora-cli with its own help. The commands are listed in cli_commands.cpp.
struct CliCommand {
    QString name;
    QString summary;      // one line of the tool's overview
    QString usage;        // what follows the name in the usage line
    QString description;  // what the command does
    QString arguments;    // the arguments that are no options, as usage shows them; empty: none
    std::vector<CliOption> options;  // -h, --help comes with every command
    // Checks its arguments first (UsageError), then works; returns the exit code.
    int (*run)(const CliArguments& args, const CliIo& io);
};

// What the command line gives one command.
class CliArguments {
public:
    // args: what follows the command's name. Throws UsageError for an option the command does
    // not have, a missing value, or arguments the command does not take; not when help is asked
    // for, which wins over everything else.
    CliArguments(const CliCommand& command, const QStringList& args);
    CliArguments(const CliArguments&) = delete;
    CliArguments& operator=(const CliArguments&) = delete;

    bool helpAsked() const { return helpAsked_; }
    bool isSet(const QString& name) const;
    // The last value given.
    QString value(const QString& name) const;
    QStringList arguments() const;
    // --prefix, when given.
    std::optional<std::string> prefix() const;

private:
    QCommandLineParser parser_;
    bool helpAsked_ = false;
};

// The options most commands share.
CliOption prefixOption();
CliOption jsonOption();

}  // namespace tidora::app
