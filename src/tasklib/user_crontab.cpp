// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tasklib/user_crontab.h"

#include "tasklib/cron_starts.h"
#include "tasklib/host_command.h"
#include "tasklib/task_calendar.h"
#include "tasklib/unit_text.h"

namespace tidora::tasklib::crontab {

namespace {

const QString kCrontab = QStringLiteral("crontab");
const QString kOff = QStringLiteral("#off: ");

QString marker(const QString& name) {
    return QStringLiteral(" # tidora-task ") + name;
}

// One shell word in single quotes; a quote inside closes them, comes in double quotes, and
// opens them again.
QString shellWord(const QString& text) {
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("'\"'\"'")) + u'\'';
}

bool cronSafe(const QString& text) {
    return oneLineText(text) && !text.contains(u'%') && !text.contains(u'\\');
}

}  // namespace

QStringList taskLines(const TaskSpec& task, QString& error) {
    const std::optional<TaskCalendar> calendar = calendarFor(task.start, task.intervalMinutes);
    if (!calendar) {
        error = notKeptReason(task.intervalMinutes, QStringLiteral("cron"));
        return {};
    }
    QStringList words;
    for (const QString& entry : task.environment) {
        const qsizetype eq = entry.indexOf(u'=');
        words.append(entry.left(eq + 1) + shellWord(entry.mid(eq + 1)));
    }
    words.append(shellWord(task.program));
    for (const QString& a : task.arguments) {
        words.append(shellWord(a));
    }
    const QString command = words.join(u' ');
    if (!cronSafe(command)) {
        error = QStringLiteral(
            "a crontab line cannot carry '%' or '\\' in the program, its arguments or its "
            "environment");
        return {};
    }
    QStringList lines;
    for (const QString& times : cronTimes(*calendar)) {
        lines.append(times + u' ' + command + marker(task.name));
    }
    return lines;
}

std::optional<TaskSpec> taskIn(const QString& crontab, const QString& name, int runs) {
    QStringList times;
    QStringList timesOn;  // of the lines cron runs
    TaskSpec task;
    task.name = name;
    for (QString line : crontab.split(u'\n')) {
        if (!line.endsWith(marker(name))) {
            continue;
        }
        line.chop(marker(name).size());
        const bool off = line.startsWith(kOff);
        if (off) {
            line = line.mid(kOff.size());
        }
        // The quoting of these lines is the one unit files use for single quotes.
        QStringList words = unitWords(line, false);
        if (words.size() < 6) {
            continue;
        }
        times.append(words.mid(0, 5).join(u' '));
        if (!off) {
            timesOn.append(times.last());
        }
        words = words.mid(5);
        task.environment.clear();
        while (!words.isEmpty() && environmentEntry(words.first())) {
            task.environment.append(words.takeFirst());
        }
        task.program = words.isEmpty() ? QString() : words.takeFirst();
        task.arguments = words;
    }
    if (times.isEmpty()) {
        return std::nullopt;
    }
    if (const std::optional<TaskCalendar> calendar = parseCronTimes(times)) {
        task.intervalMinutes = intervalOf(*calendar);
    }
    task.enabled = !timesOn.isEmpty();
    const QDateTime now = QDateTime::currentDateTime();
    if (const std::optional<std::vector<QDateTime>> starts = cronStarts(times, now, 1);
        starts && !starts->empty()) {
        task.start = starts->front();
    }
    if (runs > 0 && task.enabled) {
        task.nextRuns = cronStarts(timesOn, now, runs).value_or(std::vector<QDateTime>{});
    }
    return task;
}

QString withTask(const QString& crontab, const QString& name, const QStringList& lines) {
    QStringList kept;
    qsizetype at = -1;
    for (const QString& line : crontab.split(u'\n')) {
        if (line.endsWith(marker(name))) {
            at = at < 0 ? kept.size() : at;
        } else {
            kept.append(line);
        }
    }
    while (!kept.isEmpty() && kept.last().isEmpty()) {
        kept.removeLast();
    }
    at = at < 0 ? kept.size() : std::min(at, kept.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        kept.insert(at + i, lines[i]);
    }
    return kept.isEmpty() ? QString() : kept.join(u'\n') + u'\n';
}

std::optional<QString> readCrontab(QString& error) {
    const HostCommandResult r = runHostCommand(kCrontab, {QStringLiteral("-l")});
    if (r.ok()) {
        return r.out;
    }
    if (r.ran && r.err.contains(QStringLiteral("no crontab for"))) {
        return QString();
    }
    error = r.reason(QStringLiteral("crontab -l"));
    return std::nullopt;
}

bool installCrontab(const QString& text, QString& error) {
    const HostCommandResult r = runHostCommand(kCrontab, {QStringLiteral("-")}, text.toUtf8());
    if (!r.ok()) {
        error = r.reason(QStringLiteral("crontab"));
    }
    return r.ok();
}

std::optional<TaskSpec> readTask(const QString& name, int runs, QString& error) {
    const std::optional<QString> crontab = readCrontab(error);
    return crontab ? taskIn(*crontab, name, runs) : std::nullopt;
}

bool writeTask(const TaskSpec& task, QString& error) {
    const QStringList lines = taskLines(task, error);
    if (lines.isEmpty()) {
        return false;
    }
    const std::optional<QString> crontab = readCrontab(error);
    return crontab && installCrontab(withTask(*crontab, task.name, lines), error);
}

bool setTaskEnabled(const QString& name, bool enabled, QString& error) {
    const std::optional<QString> crontab = readCrontab(error);
    if (!crontab) {
        return false;
    }
    QStringList lines;
    for (QString line : crontab->split(u'\n')) {
        if (line.endsWith(marker(name))) {
            if (line.startsWith(kOff)) {
                line = line.mid(kOff.size());
            }
            lines.append(enabled ? line : kOff + line);
        }
    }
    if (lines.isEmpty()) {
        error = QStringLiteral("there is no task ") + name;
        return false;
    }
    return installCrontab(withTask(*crontab, name, lines), error);
}

bool deleteTask(const QString& name, QString& error) {
    const std::optional<QString> crontab = readCrontab(error);
    if (!crontab) {
        return false;
    }
    if (!taskIn(*crontab, name, 0)) {
        error = QStringLiteral("there is no task ") + name;
        return false;
    }
    return installCrontab(withTask(*crontab, name, {}), error);
}

}  // namespace tidora::tasklib::crontab
