// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/cli_command.h"

namespace tidora::app {

namespace {

const QString kHelp = QStringLiteral("help");

// Gives "-h" for "h" and "--prefix" for "prefix", matching how CliOption names the short and long
// forms.
QString dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

}  // namespace

CliArguments::CliArguments(const CliCommand& command, const QStringList& args) {
    // "-ab" counts as the two short options -a and -b, and options after positional arguments
    // still parse as options.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser_.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // Help is added to every command before its own options, so no command needs to list it.
    parser_.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), kHelp}));
    for (const CliOption& o : command.options) {
        // An option with no valueName is a switch; one with a valueName takes a value.
        parser_.addOption(o.valueName.isEmpty()
                              ? QCommandLineOption(o.names)
                              : QCommandLineOption(o.names, QString(), o.valueName));
    }
    // The parser skips the first argument, the program's name.
    const bool parsed = parser_.parse(QStringList{command.name} + args);
    // After a failed parse isSet cannot be relied on, so the raw arguments are searched for an
    // exact "-h" or "--help". A help option compacted with others, such as "-xh", is not found
    // this way.
    helpAsked_ =
        parsed ? parser_.isSet(kHelp)
               : args.contains(QStringLiteral("-h")) || args.contains(QStringLiteral("--help"));
    if (helpAsked_) {
        return;
    }
    if (!parsed) {
        const QStringList unknown = parser_.unknownOptionNames();
        // The first unknown option is reported by name, with its dashes restored.
        if (!unknown.isEmpty()) {
            throw UsageError("unknown option '" + dashed(unknown.first()).toStdString() + "'");
        }
        // The parser's own text is reshaped: a trailing period is dropped and the first letter
        // lowercased, so "Abc." becomes "abc".
        QString text = parser_.errorText();
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
        throw UsageError(text.left(1).toLower().toStdString() + text.mid(1).toStdString());
    }
    const QStringList extra = parser_.positionalArguments();
    // Positional arguments are rejected only for commands that declare none; others check their
    // own.
    if (command.arguments.isEmpty() && !extra.isEmpty()) {
        throw UsageError("unexpected argument '" + extra.first().toStdString() + "'");
    }
}

bool CliArguments::isSet(const QString& name) const {
    return parser_.isSet(name);
}

QString CliArguments::value(const QString& name) const {
    return parser_.value(name);
}

QStringList CliArguments::arguments() const {
    return parser_.positionalArguments();
}

// Null when --prefix is absent; callers then fall back to the default prefix.
std::optional<std::string> CliArguments::prefix() const {
    if (!parser_.isSet(QStringLiteral("prefix"))) {
        return std::nullopt;
    }
    return parser_.value(QStringLiteral("prefix")).toStdString();
}

CliOption prefixOption() {
    return {{QStringLiteral("prefix")},
            QStringLiteral("DIR"),
            QStringLiteral("the Wine prefix (default: $WINEPREFIX, else ~/.wine)")};
}

CliOption jsonOption() {
    return {{QStringLiteral("json")}, QString(), QStringLiteral("print one JSON document")};
}

}  // namespace tidora::app
