// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include "app/clean_setup.h"
#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "app/schedule_task.h"
#include "app/terminal_text.h"
#include "catalog/catalog_texts.h"
#include "frame/app_environment.h"

namespace tidora::app {

namespace {

// 24 × 366 = 8784 hours, the upper bound the help text names for --every.
constexpr int kMaxEveryHours = 24 * 366;
// How many of the host's next starts are shown.
constexpr int32_t kShownRuns = 5;

// The program the task starts: tidora beside tidora-cli (as installed), or where the build puts
// it.
QString windowProgram() {
    // Looks beside the running executable first, then at the build tree's ui directory.
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath(QStringLiteral("tidora")), here.filePath(QStringLiteral("../ui/tidora"))}) {
        if (QFileInfo(candidate).isExecutable()) {
            // cleanPath folds the "..", e.g. /build/cli/../ui/tidora becomes /build/ui/tidora, so
            // the task stores a plain path.
            return QDir::cleanPath(candidate);
        }
    }
    // When neither candidate is executable, the task still names the installed location.
    return here.filePath(QStringLiteral("tidora"));
}

// Any value other than the two known schedulers, kTaskSchedulerNone included, is shown as
// "unknown".
QString schedulerName(int32_t scheduler) {
    switch (scheduler) {
        case kTaskSchedulerSystemdTimer:
            return QStringLiteral("systemd user timer");
        case kTaskSchedulerCrontab:
            return QStringLiteral("crontab");
        default:
            return QStringLiteral("unknown");
    }
}

// The interval the host keeps; a schedule whose starts are not evenly apart has none.
QString intervalText(int32_t minutes) {
    // Zero or a negative count of minutes means the host keeps no single interval.
    if (minutes <= 0) {
        return QStringLiteral("uneven (the host's starts are not evenly apart)");
    }
    // Whole hours are written as hours: 60 gives "every hour", 120 gives "every 2 hours", and 90
    // gives "every 90 minutes".
    if (minutes % 60 == 0) {
        return minutes == 60 ? QStringLiteral("every hour")
                             : QStringLiteral("every %1 hours").arg(minutes / 60);
    }
    return minutes == 1 ? QStringLiteral("every minute")
                        : QStringLiteral("every %1 minutes").arg(minutes);
}

// Reads the task with up to kShownRuns next starts and prints it as JSON or as aligned text lines;
// an absent task is shown, not treated as failure.
int show(ScheduleTask& task, frame::TwiniSettings& ini, bool json, const CliIo& io) {
    QString error;
    const std::optional<ScheduledTask> found = task.Read(error, kShownRuns);
    // Read returns nullopt with an empty error when the task does not exist; only a nonempty error
    // means it could not be read.
    if (!found && !error.isEmpty()) {
        io.err << "tidora-cli: the scheduled task cannot be read: " << error.toStdString() << '\n';
        return kExitFailed;
    }
    // The regime shown is the one a scheduled run would use, so it is printed even when the task
    // is absent.
    const catalog::CleanRegime regime = ScheduledCleanRegime(ini, UserCleanRegime(ini));
    const QString state = !found ? QStringLiteral("absent")
                                 : (found->enabled ? QStringLiteral("on") : QStringLiteral("off"));
    QStringList runs;
    if (found) {
        for (const QDateTime& t : found->nextRuns) {
            runs.append(t.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        }
    }
    // With no next runs this is empty, which becomes null in JSON and "none" in the text.
    const QString next = runs.value(0);
    if (json) {
        QJsonObject o{
            {QStringLiteral("name"), task.Name()},
            {QStringLiteral("state"), state},
            {QStringLiteral("regime"), static_cast<int32_t>(regime)},
            {QStringLiteral("regimeName"), catalog::GetRegimeName(regime)},
        };
        // An absent task's JSON holds only name, state, regime and regimeName.
        if (found) {
            o[QStringLiteral("scheduler")] = schedulerName(found->scheduler);
            o[QStringLiteral("enabled")] = found->enabled;
            o[QStringLiteral("nextRun")] = next.isEmpty() ? QJsonValue() : QJsonValue(next);
            o[QStringLiteral("nextRuns")] = QJsonArray::fromStringList(runs);
            o[QStringLiteral("intervalMinutes")] = found->intervalMinutes;
            o[QStringLiteral("program")] = found->program;
            o[QStringLiteral("parameters")] = found->parameters;
            o[QStringLiteral("environment")] = found->environment;
        }
        io.out << terminalJson(QJsonDocument(o));
        return kExitDone;
    }
    QString text = QStringLiteral("Task:      ") + task.Name() + u'\n';
    if (!found) {
        text += QStringLiteral("State:     absent (Tidora's next start creates it)\n");
    } else {
        // The prefix's path in it may hold anything.
        const QString starts =
            terminalText(found->environment + u' ' + found->program + u' ' + found->parameters);
        // The "Then:" line appears only for a second start or more, e.g. five starts put the first
        // under "Next run:" and the other four after it, comma-separated.
        text += QStringLiteral("State:     ") + state + QStringLiteral(" (") +
                schedulerName(found->scheduler) + QStringLiteral(")\n") +
                QStringLiteral("Next run:  ") + (next.isEmpty() ? QStringLiteral("none") : next) +
                u'\n' +
                (runs.size() > 1 ? QStringLiteral("Then:      ") +
                                       runs.mid(1).join(QStringLiteral(", ")) + u'\n'
                                 : QString()) +
                QStringLiteral("Interval:  ") + intervalText(found->intervalMinutes) + u'\n' +
                QStringLiteral("Starts:    ") + starts + u'\n';
    }
    text += QStringLiteral("Regime:    %1 (%2)\n")
                .arg(static_cast<int32_t>(regime))
                .arg(catalog::GetRegimeName(regime));
    io.out << text.toStdString();
    return kExitDone;
}

// toInt fails on empty or non-numeric text; both bounds are inclusive, so "0" for --every throws
// naming the range 1 to 8784.
int parseInt(const QString& text, const char* option, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high) {
        throw UsageError(std::string(option) + " must be a whole number from " +
                         std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
}

// Every usage check runs before the session is opened, so a malformed command never touches the
// prefix or the task library.
int runSchedule(const CliArguments& args, const CliIo& io) {
    const QStringList words = args.arguments();
    const QString action = words.value(0);
    static const QStringList kActions{QStringLiteral("set"), QStringLiteral("on"),
                                      QStringLiteral("off"), QStringLiteral("remove")};
    // At most one action word is accepted; "schedule on off" is refused naming 'off', and
    // "schedule foo" naming 'foo'.
    if (words.size() > 1 || (!action.isEmpty() && !kActions.contains(action))) {
        throw UsageError("unexpected argument '" + words.last().toStdString() + "'");
    }
    const bool setting = action == u"set";
    // --every, --at and --regime are refused with any action but set, and when no action is given.
    for (const char* option : {"every", "at", "regime"}) {
        if (!setting && args.isSet(QLatin1String(option))) {
            throw UsageError(std::string("--") + option + " goes only with 'schedule set'");
        }
    }
    // After a change the new state is printed as text, so JSON is offered only for plain showing.
    if (!action.isEmpty() && args.isSet(QStringLiteral("json"))) {
        throw UsageError("--json goes only with showing the schedule");
    }
    int everyHours = 0;
    std::optional<QTime> at;
    std::optional<catalog::CleanRegime> regime;
    if (setting) {
        if (!args.isSet(QStringLiteral("every"))) {
            throw UsageError("'schedule set' needs --every HOURS");
        }
        // The hours are turned into minutes below; 8784 × 60 = 527040 stays well inside int.
        everyHours = parseInt(args.value(QStringLiteral("every")), "--every", 1, kMaxEveryHours);
        if (args.isSet(QStringLiteral("at"))) {
            // The "H:mm" format takes both 7:05 and 07:05; empty or malformed text yields an
            // invalid QTime.
            at = QTime::fromString(args.value(QStringLiteral("at")), QStringLiteral("H:mm"));
            if (!at->isValid()) {
                throw UsageError("--at must be a time of day as HH:MM");
            }
        }
        if (args.isSet(QStringLiteral("regime"))) {
            // The range 1 to 4 matches the regimes the help text lists.
            regime = static_cast<catalog::CleanRegime>(
                parseInt(args.value(QStringLiteral("regime")), "--regime", 1, 4));
        }
    }

    // Changes go into the settings a running Tidora would write back.
    const std::unique_ptr<CliSession> session =
        CliSession::open(args.prefix(), io.programPath, !action.isEmpty(), io.err);
    if (!session) {
        return kExitFailed;
    }
    // The task object's destructor unloads the task library when this function returns.
    ScheduleTask task(session->env(), QString::fromStdString(session->prefixDir()),
                      windowProgram());
    if (!task.Load()) {
        io.err << "tidora-cli: the task library (libtidora-tasks.so) was not found, so "
                  "scheduling is off\n";
        return kExitFailed;
    }
    frame::TwiniSettings& ini = session->env().Ini();
    // With no action, the JSON flag is honoured; with one, the command has already been refused if
    // --json was given.
    if (action.isEmpty()) {
        return show(task, ini, args.isSet(QStringLiteral("json")), io);
    }
    QString error;
    bool done = false;
    if (setting) {
        // The first start defaults to the stored "PLANNING" / "Time", else now; --at replaces it
        // with today's date at that time, even one already past.
        QDateTime start = ini.ReadDatetime("PLANNING", "Time", QDateTime::currentDateTime());
        if (at) {
            start = QDateTime(QDate::currentDate(), *at);
        }
        // The interval is checked before Apply so that a host that cannot keep it is reported as a
        // usage error, with the library's reason, rather than as a failed change.
        const IntervalCheck check = task.CheckInterval(everyHours * 60);
        if (!check.kept) {
            io.err << "tidora-cli: " << check.reason.toStdString() << '\n';
            return kExitUsage;
        }
        done = task.Apply(everyHours * 60, start, regime, error);
    } else if (action == u"remove") {
        // Even when deletion fails, the settings are still switched off, and both errors are
        // joined with "; ".
        done = task.Remove(error);
        // Off in the settings too: the next start of Tidora creates it again.
        QString storeError;
        if (!task.StoreEnabled(false, storeError)) {
            done = false;
            error += (error.isEmpty() ? QString() : QStringLiteral("; ")) + storeError;
        }
    } else {
        // Only "on" or "off" reach here, since other words were refused above.
        done = task.SetEnabled(action == u"on", error);
    }
    if (!done) {
        io.err << "tidora-cli: " << error.toStdString() << '\n';
        return kExitFailed;
    }
    return show(task, ini, false, io);
}

}  // namespace

// Built once on first call and returned by reference for the command table.
const CliCommand& scheduleCommand() {
    static const CliCommand command{
        QStringLiteral("schedule"),
        QStringLiteral("show or change the scheduled cleaning"),
        QStringLiteral("[set --every HOURS [--at HH:MM] [--regime N] | on | off | remove] "
                       "[--prefix DIR] [--json]"),
        QStringLiteral(
            "Without an action, shows the prefix's scheduled task as the host has it: on, off or\n"
            "absent, its next runs as the host computes them, the interval the host keeps\n"
            "between them, what it starts and the regime a scheduled run cleans by. The task is\n"
            "a systemd user timer, or lines of your crontab where no user systemd instance\n"
            "answers; it starts 'tidora s' with WINEPREFIX set to the prefix. Tidora creates it\n"
            "at its start unless it exists.\n"
            "'set' replaces it by one every HOURS hours from HH:MM today (default: the time\n"
            "stored before, else now), cleaning by regime N when given. An interval that divides\n"
            "a week (1, 2, 3, 4, 6, 7, 8, 12, 14, 21, 24, 28, 42, 56, 84, 168) runs at the same\n"
            "times each week; another one a timer keeps from the first run on, and the crontab\n"
            "refuses, naming the nearest it can keep. 'on' and 'off' switch it at once;\n"
            "'remove' deletes it (a task that cannot be deleted is switched off) and keeps the\n"
            "schedule off, so that the next start of Tidora creates it switched off. Changes are\n"
            "refused while Tidora runs."),
        QStringLiteral("[set | on | off | remove]"),
        {{{QStringLiteral("every")},
          QStringLiteral("HOURS"),
          QStringLiteral("with set: hours between runs (1 to 8784)")},
         {{QStringLiteral("at")},
          QStringLiteral("HH:MM"),
          QStringLiteral("with set: the time of day of the first run")},
         {{QStringLiteral("regime")},
          QStringLiteral("N"),
          QStringLiteral("with set: 1 quick, 2 optimal, 3 full, 4 the user's own selection")},
         prefixOption(),
         jsonOption()},
        runSchedule,
    };
    return command;
}

}  // namespace tidora::app
