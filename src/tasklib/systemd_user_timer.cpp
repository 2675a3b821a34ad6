// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tasklib/systemd_user_timer.h"

#include <time.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <utility>

#include "tasklib/host_command.h"
#include "tasklib/start_chain.h"
#include "tasklib/task_calendar.h"
#include "tasklib/unit_text.h"

namespace tidora::tasklib::systemd {

namespace {

const QString kSystemctl = QStringLiteral("systemctl");
const QString kOnCalendar = QStringLiteral("OnCalendar");
// Triggers counted from events of the running manager, which a timer written here never has.
const char* const kMonotonicTriggers[] = {"OnActiveSec", "OnBootSec", "OnStartupSec",
                                          "OnUnitActiveSec", "OnUnitInactiveSec"};

// Timestamps in UTC, so that they read back whatever the user's zone is called.
const QStringList kUtc{QStringLiteral("TZ=UTC")};

HostCommandResult systemctl(const QStringList& arguments) {
    return runHostCommand(kSystemctl, QStringList{QStringLiteral("--user")} + arguments, {}, kUtc);
}

bool systemctlOk(const QStringList& arguments, QString& error) {
    const HostCommandResult r = systemctl(arguments);
    if (!r.ok()) {
        error = r.reason(QStringLiteral("systemctl --user ") + arguments.first());
    }
    return r.ok();
}

QString unitPath(const QString& name, const char* suffix) {
    return unitFolder() + u'/' + name + QLatin1String(suffix);
}

bool saveText(const QString& path, const QString& text, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

std::optional<QString> readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

// "Sun 2026-12-13 02:00:00 UTC" (systemctl show under TZ=UTC) or "@seconds", as local time.
QDateTime elapseTime(const QString& value) {
    static const QRegularExpression utc(
        QStringLiteral(R"(^\w+ (\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) UTC$)"));
    if (value.startsWith(u'@')) {
        bool ok = false;
        const qint64 seconds = value.mid(1).toLongLong(&ok);
        return ok ? QDateTime::fromSecsSinceEpoch(seconds).toLocalTime() : QDateTime();
    }
    const QRegularExpressionMatch m = utc.match(value);
    if (!m.hasMatch()) {
        return {};
    }
    QDateTime t = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t.toLocalTime();
}

// A NextElapseUSecMonotonic value (a time span since the machine's start) as local time.
QDateTime monotonicElapseTime(const QString& value) {
    const std::optional<qint64> at = timespanMicroseconds(value);
    timespec now{};
    if (!at || *at == 0 || clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        return {};
    }
    const qint64 nowUs = qint64{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
    return QDateTime::currentDateTime().addMSecs((*at - nowUs) / 1000);
}

// The starts systemd's calendar gives the OnCalendar= values after the moment, up to count;
// empty when systemd-analyze cannot tell.
std::vector<QDateTime> calendarStarts(const QStringList& values, const QDateTime& after,
                                      int count) {
    std::vector<QDateTime> starts;
    if (values.isEmpty() || count < 1) {
        return starts;
    }
    // In the user's own time zone, as the user's instance reads a calendar without one.
    const HostCommandResult r = runHostCommand(
        QStringLiteral("systemd-analyze"),
        QStringList{QStringLiteral("calendar"), QStringLiteral("--iterations=%1").arg(count),
                    QStringLiteral("--base-time=@%1").arg(after.toSecsSinceEpoch())} +
            values);
    if (!r.ok()) {
        return starts;
    }
    // Each value on its own: "Next elapse: Mon 2026-12-14 10:00:00 CET", "(in UTC): Mon
    // 2026-12-14 09:00:00 UTC", "Iter. #2: ...", the line in UTC left out where the zone is UTC.
    for (const QString& line : r.out.split(u'\n')) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        const QString label = line.left(colon).trimmed();
        if (colon > 0 && (label == u"Next elapse" || label == u"(in UTC)" ||
                          label.startsWith(QStringLiteral("Iter. #")))) {
            const QDateTime t = elapseTime(line.mid(colon + 2).trimmed());
            if (t.isValid() && t > after) {
                starts.push_back(t);
            }
        }
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    starts.resize(std::min(starts.size(), size_t(count)));
    return starts;
}

// The OnCalendar= values of the task: the calendar that keeps its interval, else the next starts
// of its chain.
QStringList calendarValues(const TaskSpec& task, const QDateTime& now) {
    if (const std::optional<TaskCalendar> calendar =
            calendarFor(task.start, task.intervalMinutes)) {
        return systemdCalendar(*calendar);
    }
    return absoluteCalendar(chainStarts(task.start, task.intervalMinutes, now));
}

// The chain the timer's OnCalendar= values hold, and its interval; nullopt for a calendar.
std::optional<std::pair<std::vector<QDateTime>, int>> chainOf(const QString& timer) {
    const std::optional<std::vector<QDateTime>> starts =
        parseAbsoluteCalendar(unitValues(timer, kOnCalendar));
    const int interval = starts ? chainInterval(*starts) : 0;
    if (interval <= 0) {
        return std::nullopt;
    }
    return std::pair{*starts, interval};
}

}  // namespace

bool userInstanceAnswers() {
    const HostCommandResult r =
        systemctl({QStringLiteral("show"), QStringLiteral("--property=Version")});
    return r.ok() && r.out.startsWith(QStringLiteral("Version="));
}

QString unitFolder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/systemd/user");
}

QString serviceText(const TaskSpec& task) {
    QString text = QStringLiteral("[Unit]\nDescription=") + plainUnitValue(task.description) +
                   QStringLiteral("\n\n[Service]\nType=oneshot\n");
    for (const QString& entry : task.environment) {
        text += QStringLiteral("Environment=") + quotedEnvironmentEntry(entry) + u'\n';
    }
    QStringList words{quotedProgram(task.program)};
    for (const QString& a : task.arguments) {
        words.append(quotedArgument(a));
    }
    return text + QStringLiteral("ExecStart=") + words.join(u' ') + u'\n';
}

QString timerText(const TaskSpec& task, const QDateTime& now) {
    QString text = QStringLiteral("[Unit]\nDescription=") + plainUnitValue(task.description) +
                   QStringLiteral("\n\n[Timer]\n");
    for (const QString& when : calendarValues(task, now)) {
        text += QStringLiteral("OnCalendar=") + when + u'\n';
    }
    // A start missed while the user had no session comes as soon as the timer runs again.
    return text + QStringLiteral("Persistent=true\nUnit=") + task.name +
           QStringLiteral(".service\n\n[Install]\nWantedBy=timers.target\n");
}

std::optional<TaskSpec> readTask(const QString& name, int runs, QString& error) {
    const std::optional<QString> timer = readText(unitPath(name, ".timer"));
    const std::optional<QString> service = readText(unitPath(name, ".service"));
    if (!timer || !service) {
        return std::nullopt;
    }
    // Asked of the unit files themselves: the instance's UnitFileState can stay "enabled" after a
    // disable once the timer's state was cleaned, until the next daemon-reload.
    const HostCommandResult state =
        systemctl({QStringLiteral("is-enabled"), name + QStringLiteral(".timer")});
    if (!state.ran || state.out.trimmed().isEmpty()) {
        error = state.reason(QStringLiteral("systemctl --user is-enabled"));
        return std::nullopt;
    }
    const HostCommandResult shown =
        systemctl({QStringLiteral("show"), name + QStringLiteral(".timer"),
                   QStringLiteral("--property=NextElapseUSecRealtime,NextElapseUSecMonotonic")});
    if (!shown.ok()) {
        error = shown.reason(QStringLiteral("systemctl --user show"));
        return std::nullopt;
    }
    TaskSpec task;
    task.name = name;
    const QStringList descriptions = unitValues(*service, QStringLiteral("Description"));
    task.description = descriptions.value(0).replace(QStringLiteral("%%"), QStringLiteral("%"));
    const QStringList exec = unitValues(*service, QStringLiteral("ExecStart"));
    if (!exec.isEmpty()) {
        QStringList words = unitWords(exec.last(), true);
        task.program = words.isEmpty() ? QString() : words.takeFirst();
        task.arguments = words;
    }
    for (const QString& value : unitValues(*service, QStringLiteral("Environment"))) {
        task.environment += unitWords(value, false);
    }
    task.enabled = state.out.trimmed().startsWith(QStringLiteral("enabled"));
    // The host's next start: the earlier of its calendar and its monotonic one.
    const QDateTime realtime =
        elapseTime(unitValues(shown.out, QStringLiteral("NextElapseUSecRealtime")).value(0));
    const QDateTime monotonic = monotonicElapseTime(
        unitValues(shown.out, QStringLiteral("NextElapseUSecMonotonic")).value(0));
    const QDateTime next = !monotonic.isValid() || (realtime.isValid() && realtime <= monotonic)
                               ? realtime
                               : monotonic;
    const QStringList when = unitValues(*timer, kOnCalendar);
    const bool monotonicTriggers = std::any_of(
        std::begin(kMonotonicTriggers), std::end(kMonotonicTriggers),
        [&](const char* key) { return !unitValues(*timer, QLatin1String(key)).isEmpty(); });
    if (monotonicTriggers) {
        task.intervalMinutes = 0;
    } else if (const std::optional<TaskCalendar> calendar = parseSystemdCalendar(when)) {
        task.intervalMinutes = intervalOf(*calendar);
    } else if (const auto chain = chainOf(*timer)) {
        task.intervalMinutes = chain->second;
    }
    task.start = next;
    if (next.isValid() && runs > 0) {
        task.nextRuns.push_back(next);
        // Later starts of monotonic triggers depend on when the runs end; the calendar's do not.
        if (!monotonicTriggers && runs > 1) {
            const std::vector<QDateTime> later = calendarStarts(when, next, runs - 1);
            task.nextRuns.insert(task.nextRuns.end(), later.begin(), later.end());
        }
    }
    return task;
}

bool writeTask(const TaskSpec& task, QString& error) {
    for (const QChar c : {u'"', u'\'', u'\\'}) {
        if (task.program.contains(c)) {
            error = QStringLiteral(
                        "systemd cannot start a program whose path holds quotes or "
                        "backslashes: ") +
                    task.program;
            return false;
        }
    }
    if (!QDir().mkpath(unitFolder())) {
        error = unitFolder() + QStringLiteral(": the folder cannot be made");
        return false;
    }
    const QString timer = task.name + QStringLiteral(".timer");
    const QString servicePath = unitPath(task.name, ".service");
    const QString timerPath = unitPath(task.name, ".timer");
    const std::optional<QString> oldService = readText(servicePath);
    const std::optional<QString> oldTimer = readText(timerPath);
    // The timer starts afresh, its stored last start cleaned away, so that a start of the new
    // schedule before now is not taken for a missed one and run at once; and one whose starts
    // all lay behind it is armed again.
    if (saveText(servicePath, serviceText(task), error) &&
        saveText(timerPath, timerText(task, QDateTime::currentDateTime()), error) &&
        systemctlOk({QStringLiteral("daemon-reload")}, error) &&
        systemctlOk({QStringLiteral("stop"), timer}, error) &&
        systemctlOk({QStringLiteral("clean"), QStringLiteral("--what=state"), timer}, error) &&
        systemctlOk({QStringLiteral("enable"), QStringLiteral("--now"), timer}, error)) {
        return true;
    }
    // A task the host did not take leaves the one before it as it was, running when it ran.
    QString ignored;
    for (const auto& [path, text] : {std::pair{servicePath, oldService}, {timerPath, oldTimer}}) {
        if (text) {
            saveText(path, *text, ignored);
        } else {
            QFile::remove(path);
        }
    }
    systemctlOk({QStringLiteral("daemon-reload")}, ignored);
    if (oldTimer && systemctlOk({QStringLiteral("is-enabled"), timer}, ignored)) {
        systemctlOk({QStringLiteral("restart"), timer}, ignored);
    }
    return false;
}

bool setTaskEnabled(const QString& name, bool enabled, QString& error) {
    const QString path = unitPath(name, ".timer");
    const std::optional<QString> text = readText(path);
    if (!text) {
        error = QStringLiteral("there is no task ") + name;
        return false;
    }
    const QString timer = name + QStringLiteral(".timer");
    if (!enabled) {
        return systemctlOk({QStringLiteral("disable"), QStringLiteral("--now"), timer}, error);
    }
    const auto chain = chainOf(*text);
    if (!chain) {
        return systemctlOk({QStringLiteral("enable"), QStringLiteral("--now"), timer}, error);
    }
    // A chain's starts move on to the ones after now, counted from its first; a restart arms
    // the timer again even when its last start lay behind it.
    const std::vector<QDateTime> starts =
        chainStarts(chain->first.front(), chain->second, QDateTime::currentDateTime());
    if (starts != chain->first &&
        (!saveText(path, withUnitValues(*text, kOnCalendar, absoluteCalendar(starts)), error) ||
         !systemctlOk({QStringLiteral("daemon-reload")}, error))) {
        return false;
    }
    return systemctlOk({QStringLiteral("enable"), timer}, error) &&
           systemctlOk({QStringLiteral("restart"), timer}, error);
}

bool deleteTask(const QString& name, QString& error) {
    const QString timer = unitPath(name, ".timer");
    const QString service = unitPath(name, ".service");
    if (!QFile::exists(timer) && !QFile::exists(service)) {
        error = QStringLiteral("there is no task ") + name;
        return false;
    }
    // A timer that would not stop keeps its units: gone from disk, it would go on running.
    if (QFile::exists(timer) && !systemctlOk({QStringLiteral("disable"), QStringLiteral("--now"),
                                              name + QStringLiteral(".timer")},
                                             error)) {
        return false;
    }
    for (const QString& path : {timer, service}) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            error = path + QStringLiteral(": cannot be removed");
            return false;
        }
    }
    return systemctlOk({QStringLiteral("daemon-reload")}, error);
}

}  // namespace tidora::tasklib::systemd
