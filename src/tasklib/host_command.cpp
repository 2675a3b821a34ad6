// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tasklib/host_command.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace tidora::tasklib {

namespace {
// Bounds the wait for the start and then the wait for the end separately, so one run can take up
// to about twice this.
constexpr int kWaitMs = 30000;
}

QString HostCommandResult::reason(const QString& tool) const {
    // Here err holds Qt's error text or the timeout message set by runHostCommand, and is appended
    // only when there is one.
    if (!ran) {
        return tool + QStringLiteral(" could not be run") +
               (err.isEmpty() ? QString() : QStringLiteral(": ") + err);
    }
    // The tool's stderr wins over its stdout, and only the first line of it is kept, so a long
    // message still gives one line.
    const QString said = err.trimmed().isEmpty() ? out.trimmed() : err.trimmed();
    return said.isEmpty() ? tool + QStringLiteral(" failed with exit code %1").arg(exitCode)
                          : tool + QStringLiteral(": ") + said.split(u'\n').first();
}

HostCommandResult runHostCommand(const QString& tool, const QStringList& arguments,
                                 const QByteArray& input, const QStringList& environment) {
    QProcess process;
    // With no entries the child inherits the environment untouched; given entries replace
    // same-named system variables.
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment) {
            const qsizetype eq = entry.indexOf(u'=');
            env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        process.setProcessEnvironment(env);
    }
    HostCommandResult result;
    process.start(tool, arguments);
    if (!process.waitForStarted(kWaitMs)) {
        result.err = process.errorString();
        return result;
    }
    if (!input.isEmpty()) {
        process.write(input);
    }
    // Closed even with no input, so a tool reading stdin gets end-of-file at once instead of
    // waiting out the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(kWaitMs)) {
        // Killed and reaped; ran stays false, so reason() reports the timeout text.
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("no answer within %1 s").arg(kWaitMs / 1000);
        return result;
    }
    // A crash leaves ran false, yet the exit code and both outputs are still filled in.
    result.ran = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

}  // namespace tidora::tasklib
