// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tasklib/user_crontab.h"

#include <QRegularExpression>

#include "tasklib/cron_starts.h"
#include "tasklib/host_command.h"
#include "tasklib/task_calendar.h"
#include "tasklib/unit_text.h"

namespace tidora::tasklib::crontab {

namespace {

// The tool run for every read and install of the user's crontab; kOff is the prefix setTaskEnabled
// puts in front of each line it switches off.
const QString kCrontab = QStringLiteral("crontab");
const QString kOff = QStringLiteral("#off: ");

// The blank before '#' keeps one name from matching the end of another: for a task "up", a line
// ending "tidora-task backup" has 'k' where the marker has the blank before "up", so it does not
// match.
QString marker(const QString& name) {
    return QStringLiteral(" # tidora-task ") + name;
}

// Whether the crontab line ends in the task's marker, blanks after it aside.
bool markedFor(const QString& line, const QString& name) {
    // Trailing blanks and tabs are skipped, so a line edited by hand with spaces after the marker
    // still counts; any other trailing character means it is no longer the task's line.
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\t')) {
        --end;
    }
    return QStringView(line).left(end).endsWith(marker(name));
}

// One of the task's crontab lines: as cron runs it, its words without the marker, and whether it
// is commented out.
struct TaskLine {
    QString active;
    QStringList words;
    bool off = false;
};

// The task's line that the crontab line is, if it is one. Lines commented out other than as
// setTaskEnabled does it (by hand: '#' however many, blanks around them) count only when what
// follows is a line cron would run: five time fields and a command.
std::optional<TaskLine> taskLine(const QString& line, const QString& name) {
    if (!markedFor(line, name)) {
        return std::nullopt;
    }
    // Matches a leading run of comment signs, each group optionally followed by "off:", with
    // blanks around them; "  ## #off: " at a line's start is matched whole.
    static const QRegularExpression comment(QStringLiteral(R"(^(?:[ \t]*#+(?:off:)?)+[ \t]*)"));
    TaskLine task;
    task.active = line;
    // A line starting exactly with kOff was switched off by setTaskEnabled and is taken without
    // checking its times; any other commented line goes through the pattern.
    const bool ours = line.startsWith(kOff);
    if (ours) {
        task.active = line.mid(kOff.size());
    } else if (const QRegularExpressionMatch m = comment.match(line); m.hasMatch()) {
        task.active = line.mid(m.capturedLength());
    }
    // A line is off when any prefix was removed; an uncommented line leaves active equal to the
    // whole line.
    task.off = task.active.size() != line.size();
    QString rest = task.active.trimmed();
    // After trimming, the line ends in the marker itself, so chopping the marker's length leaves
    // the five times and the command.
    rest.chop(marker(name).size());
    // The quoting of these lines is the one unit files use for single quotes.
    task.words = unitWords(rest, false);
    // Fewer than six words is not a cron line: five time fields and at least the program. A
    // hand-commented line with invalid times is taken for a plain comment that happens to end in
    // the marker.
    if (task.words.size() < 6 ||
        (task.off && !ours && !validCronTimes(task.words.mid(0, 5).join(u' ')))) {
        return std::nullopt;
    }
    return task;
}

// One shell word in single quotes; a quote inside closes them, comes in double quotes, and
// opens them again.
QString shellWord(const QString& text) {
    // For example it's becomes 'it'"'"'s', which the shell reads back as the single word it's.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("'\"'\"'")) + u'\'';
}

bool cronSafe(const QString& text) {
    // In a crontab command, cron turns '%' into a line break and passes what follows on standard
    // input, so such text would not run as written.
    return oneLineText(text) && !text.contains(u'%') && !text.contains(u'\\');
}

}  // namespace

QStringList taskLines(const TaskSpec& task, QString& error) {
    // A start and interval that no cron calendar can express fail here, before any quoting, with
    // the reason in error.
    const std::optional<TaskCalendar> calendar = calendarFor(task.start, task.intervalMinutes);
    if (!calendar) {
        error = notKeptReason(task.intervalMinutes, QStringLiteral("cron"));
        return {};
    }
    QStringList words;
    for (const QString& entry : task.environment) {
        // The name and '=' stay bare so the shell still sees an assignment, and only the value is
        // quoted: A=x y becomes A='x y'. An entry without '=' has eq -1 and is quoted whole.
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
    // One line per time pattern of the calendar, all with the same command and marker.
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
    for (const QString& text : crontab.split(u'\n')) {
        const std::optional<TaskLine> line = taskLine(text, name);
        if (!line) {
            continue;
        }
        times.append(line->words.mid(0, 5).join(u' '));
        if (!line->off) {
            timesOn.append(times.last());
        }
        QStringList words = line->words.mid(5);
        // Each matching line overwrites environment, program and arguments, so the task's last
        // line decides them; taskLines writes the same command on every line.
        task.environment.clear();
        // Leading words of the form NAME=value are environment entries; the first word that is not
        // one is the program.
        while (!words.isEmpty() && environmentEntry(words.first())) {
            task.environment.append(words.takeFirst());
        }
        task.program = words.isEmpty() ? QString() : words.takeFirst();
        task.arguments = words;
    }
    if (times.isEmpty()) {
        return std::nullopt;
    }
    // intervalMinutes keeps its default when the collected times do not parse back into one
    // calendar.
    if (const std::optional<TaskCalendar> calendar = parseCronTimes(times)) {
        task.intervalMinutes = intervalOf(*calendar);
    }
    task.enabled = !timesOn.isEmpty();
    const QDateTime now = QDateTime::currentDateTime();
    // The start is the next one across all lines, switched-off ones included, so a disabled task
    // still shows when it would run.
    if (const std::optional<std::vector<QDateTime>> starts = cronStarts(times, now, 1);
        starts && !starts->empty()) {
        task.start = starts->front();
    }
    // Upcoming runs come only from the lines cron will run, and none are computed for a disabled
    // task or for runs of 0.
    if (runs > 0 && task.enabled) {
        task.nextRuns = cronStarts(timesOn, now, runs).value_or(std::vector<QDateTime>{});
    }
    return task;
}

QString withTask(const QString& crontab, const QString& name, const QStringList& lines) {
    QStringList kept;
    qsizetype at = -1;
    for (const QString& line : crontab.split(u'\n')) {
        // at is where the task's first line stood among the kept lines; every marked line is
        // dropped, valid or not.
        if (markedFor(line, name)) {
            at = at < 0 ? kept.size() : at;
        } else {
            kept.append(line);
        }
    }
    // Trailing blank lines, including the empty piece after the final newline, are dropped so the
    // text ends in exactly one newline.
    while (!kept.isEmpty() && kept.last().isEmpty()) {
        kept.removeLast();
    }
    // Trimming can leave kept shorter than at, hence the clamp. Trace: "a\nX\nb\n" with X marked
    // splits to a, X, b and an empty piece; kept is a, b, at is 1, and the new lines go between a
    // and b.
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
    // crontab -l fails when the user has no crontab yet; that message is read as an empty crontab,
    // so the first task can still be written.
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
    // The lines are built first, so a task that crontab cannot carry fails without running the
    // crontab tool at all.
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
    // Each of the task's lines is switched where it stands; nothing else changes.
    QStringList lines = crontab->split(u'\n');
    bool found = false;
    for (QString& text : lines) {
        if (const std::optional<TaskLine> line = taskLine(text, name)) {
            found = true;
            // Lines already in the wanted state are left as they are, so a repeated call changes
            // nothing. Enabling strips whatever prefix taskLine removed, hand-written ones too.
            if (enabled && line->off) {
                text = line->active;
            } else if (!enabled && !line->off) {
                text = kOff + text;
            }
        }
    }
    if (!found) {
        error = QStringLiteral("there is no task ") + name;
        return false;
    }
    // Joining the split pieces gives back the text as it was, trailing newline included, apart
    // from the switched lines.
    return installCrontab(lines.join(u'\n'), error);
}

bool deleteTask(const QString& name, QString& error) {
    const std::optional<QString> crontab = readCrontab(error);
    if (!crontab) {
        return false;
    }
    // Presence is judged as taskIn sees it, while withTask then removes every line ending in the
    // marker.
    if (!taskIn(*crontab, name, 0)) {
        error = QStringLiteral("there is no task ") + name;
        return false;
    }
    return installCrontab(withTask(*crontab, name, {}), error);
}

}  // namespace tidora::tasklib::crontab
