// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/uninstall_command.h"

namespace tidora::services {
namespace {

// Only space and tab count as blanks, so other whitespace stays inside a word.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The arguments after the program, by the rules of CommandLineToArgvW.
QStringList splitArguments(const QString& text) {
    QStringList args;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && isBlank(text[i])) {
            ++i;
        }
        if (i >= n) {
            return args;
        }
        QString arg;
        bool quoted = false;
        // A blank ends the argument only outside quotes, and the quote marks themselves are
        // dropped, so a"b c"d gives the one argument ab cd.
        while (i < n && (quoted || !isBlank(text[i]))) {
            if (text[i] == QLatin1Char('\\')) {
                qsizetype slashes = 0;
                while (i < n && text[i] == QLatin1Char('\\')) {
                    ++slashes;
                    ++i;
                }
                // Backslashes before a quote are halved, and an odd count escapes the quote: three
                // backslashes and a quote give one backslash and a literal quote, while two give
                // one backslash and the quote toggles quoting on the next pass.
                if (i < n && text[i] == QLatin1Char('"')) {
                    arg += QString(slashes / 2, QLatin1Char('\\'));
                    if (slashes % 2 == 1) {
                        arg += QLatin1Char('"');
                        ++i;
                    }
                } else {
                    arg += QString(slashes, QLatin1Char('\\'));
                }
            } else if (text[i] == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one literal quote and quoting goes on, so
                // "a""b" gives a"b.
                if (quoted && i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    arg += QLatin1Char('"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += text[i++];
            }
        }
        // An argument is appended even when it is empty, so a lone pair of quotes passes an empty
        // argument.
        args.append(arg);
    }
}

// As a start finds it, which is not always where the path's names lead as written.
bool isFile(const platform::Machine& machine, const QString& path) {
    return machine.programFile(path.toStdString()).has_value();
}

// Where an unquoted program ends.
qsizetype unquotedProgramEnd(const platform::Machine& machine, const QString& t) {
    for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i == t.size() || isBlank(t[i])) {
            const QString candidate = t.left(i);
            if (!candidate.isEmpty() && (isFile(machine, candidate) ||
                                         isFile(machine, candidate + QStringLiteral(".exe")))) {
                return i;
            }
        }
    }
    for (qsizetype from = 0;;) {
        const qsizetype exe = t.indexOf(QStringLiteral(".exe"), from, Qt::CaseInsensitive);
        if (exe < 0) {
            break;
        }
        const qsizetype end = exe + 4;
        if (end == t.size() || isBlank(t[end])) {
            return end;
        }
        // Moving past a match by only one character still finds a later .exe when this one sits
        // inside a word, as in a.exetool.
        from = exe + 1;
    }
    qsizetype end = 0;
    while (end < t.size() && !isBlank(t[end])) {
        ++end;
    }
    return end;
}

}  // namespace

UninstallCommand SplitUninstallCommand(const platform::Machine& machine, const QString& command) {
    const QString t = command.trimmed();
    UninstallCommand split;
    if (t.startsWith(QLatin1Char('"'))) {
        // Without a closing quote the rest is the program and there are no arguments.
        const qsizetype close = t.indexOf(QLatin1Char('"'), 1);
        split.program = close < 0 ? t.mid(1) : t.mid(1, close - 1);
        split.arguments = close < 0 ? QStringList() : splitArguments(t.mid(close + 1));
        return split;
    }
    const qsizetype end = unquotedProgramEnd(machine, t);
    split.program = t.left(end);
    split.arguments = splitArguments(t.mid(end));
    return split;
}

}  // namespace tidora::services
