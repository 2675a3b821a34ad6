// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace tidora::tasklib {

// One scheduled task as the host schedulers hold it: what it starts, with which environment, and
// when. Read back, it also says whether it is switched on and when it starts next, as the host
// computes it.
struct TaskSpec {
    QString name;
    QString description;
    QString program;          // an absolute path
    QStringList arguments;    // words, each passed as one argument
    QStringList environment;  // NAME=value
    QDateTime start;          // the first start
    int intervalMinutes = 0;  // 0: the host does not keep one interval between the starts
    bool enabled = false;
    std::vector<QDateTime> nextRuns;  // empty: none due
};

// Names go into file names and crontab comments: letters, digits, '_', '.', '-', '@', up to 200
// characters, not starting with '.' or '-'.
bool validTaskName(const QString& name);

// A text a scheduler may carry in one line: no control characters.
bool oneLineText(const QString& text);

// An environment entry NAME=value: the name a shell variable's (letters, digits, '_', not starting
// with a digit).
bool environmentEntry(const QString& text);

}  // namespace tidora::tasklib
