#include "services/host_process.h"

#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace tidora::services {

THostRun RunHostCommand(const platform::HostCommand& command, int timeoutMs) {
    QProcess process;
    process.setProgram(QString::fromStdString(command.program));
    QStringList arguments;
    for (const std::string& a : command.arguments) {
        arguments.append(QString::fromStdString(a));
    }
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : command.environment) {
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A process group of its own: Ctrl+C in the terminal of the command line reaches only us,
    // and an uninstaller is never killed half-way.
    process.setChildProcessModifier([] { setpgid(0, 0); });
    process.start();
    THostRun run;
    if (!process.waitForStarted(-1)) {
        run.startError = process.errorString();
        return run;
    }
    run.started = true;
    if (!process.waitForFinished(timeoutMs < 0 ? -1 : timeoutMs)) {
        process.kill();
        process.waitForFinished(-1);
        return run;
    }
    run.finished = true;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

}  // namespace tidora::services
