#include "tasklib/systemd_user_timer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include "tasklib/host_command.h"
#include "tasklib/task_calendar.h"
#include "tasklib/unit_text.h"

namespace tidora::tasklib::systemd {

namespace {

const QString kSystemctl = QStringLiteral("systemctl");

HostCommandResult systemctl(const QStringList& arguments) {
    // Timestamps in UTC, so that they read back whatever the user's zone is called.
    return runHostCommand(kSystemctl, QStringList{QStringLiteral("--user")} + arguments, {},
                          {QStringLiteral("TZ=UTC")});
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

QString timerText(const TaskSpec& task) {
    QString text = QStringLiteral("[Unit]\nDescription=") + plainUnitValue(task.description) +
                   QStringLiteral("\n\n[Timer]\n");
    for (const QString& when : systemdCalendar(calendarFor(task.start, task.intervalMinutes))) {
        text += QStringLiteral("OnCalendar=") + when + u'\n';
    }
    // A start missed while the user had no session comes as soon as the timer runs again.
    return text + QStringLiteral("Persistent=true\nUnit=") + task.name +
           QStringLiteral(".service\n\n[Install]\nWantedBy=timers.target\n");
}

std::optional<TaskSpec> readTask(const QString& name, QString& error) {
    const std::optional<QString> timer = readText(unitPath(name, ".timer"));
    const std::optional<QString> service = readText(unitPath(name, ".service"));
    if (!timer || !service) {
        return std::nullopt;
    }
    const HostCommandResult shown =
        systemctl({QStringLiteral("show"), name + QStringLiteral(".timer"),
                   QStringLiteral("--property=UnitFileState,NextElapseUSecRealtime")});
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
    task.enabled = unitValues(shown.out, QStringLiteral("UnitFileState"))
                       .value(0)
                       .startsWith(QStringLiteral("enabled"));
    task.nextRun =
        elapseTime(unitValues(shown.out, QStringLiteral("NextElapseUSecRealtime")).value(0));
    if (const std::optional<TaskCalendar> calendar =
            parseSystemdCalendar(unitValues(*timer, QStringLiteral("OnCalendar")))) {
        task.intervalMinutes = intervalOf(*calendar);
        task.start = task.nextRun.isValid() ? task.nextRun
                                            : nextStart(*calendar, QDateTime::currentDateTime());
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
    return saveText(unitPath(task.name, ".service"), serviceText(task), error) &&
           saveText(unitPath(task.name, ".timer"), timerText(task), error) &&
           systemctlOk({QStringLiteral("daemon-reload")}, error) &&
           systemctlOk({QStringLiteral("enable"), QStringLiteral("--now"),
                        task.name + QStringLiteral(".timer")},
                       error);
}

bool setTaskEnabled(const QString& name, bool enabled, QString& error) {
    if (!QFile::exists(unitPath(name, ".timer"))) {
        error = QStringLiteral("there is no task ") + name;
        return false;
    }
    return systemctlOk({enabled ? QStringLiteral("enable") : QStringLiteral("disable"),
                        QStringLiteral("--now"), name + QStringLiteral(".timer")},
                       error);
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
