// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/host_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tidora::services {
namespace {

// This process's environment with the command's variables on top, as "NAME=value" lines.
std::vector<std::string> environmentFor(const platform::HostCommand& command) {
    // Inherited variables come first, minus any the command sets itself, then the command's own in
    // their given order. With PATH=/bin inherited and PATH=/opt/bin in the command, the result
    // holds only PATH=/opt/bin, at the end.
    std::vector<std::string> lines;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view line = *entry;
        // For an entry without '=', find gives npos, so the whole line counts as its name.
        const std::string_view name = line.substr(0, line.find('='));
        const bool replaced = std::any_of(command.environment.begin(), command.environment.end(),
                                          [&](const auto& v) { return v.first == name; });
        if (!replaced) {
            lines.emplace_back(line);
        }
    }
    for (const auto& [name, value] : command.environment) {
        lines.push_back(name + "=" + value);
    }
    return lines;
}

// Builds the null-terminated char* array posix_spawn wants. The pointers point into texts, which
// must outlive the spawn call and stay unchanged until then.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program as the caller's process's child; its process ID, or the errno of the
// failure as a negative number.
pid_t spawn(const platform::HostCommand& command) {
    // argv[0] is the program exactly as given; posix_spawnp searches PATH only when that name
    // holds no slash.
    std::vector<std::string> argv{command.program};
    argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
    std::vector<std::string> envp = environmentFor(command);
    std::vector<char*> argvPointers = pointersTo(argv);
    std::vector<char*> envpPointers = pointersTo(envp);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child's standard streams are opened on /dev/null, so it reads nothing from us and its
    // output is discarded.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Nothing else of ours: an uninstaller may outlive this process (waiting for it stopped).
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A process group of its own: Ctrl+C in the terminal of the command line reaches only us,
    // and an uninstaller is never killed half-way. Nothing blocked, SIGPIPE as by default.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    // The child starts with an empty signal mask whatever this thread blocks, and SIGPIPE returns
    // to its default action even if ignored here. The flags below make the spawn apply the group,
    // mask and default settings.
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0].c_str(), &files, &attributes, argvPointers.data(),
                                   envpPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawnp returns an error number rather than setting errno. Negating it keeps it apart
    // from a process ID: ENOENT (2) comes back as -2.
    return error == 0 ? pid : -error;
}

// The exit code of a status waitpid gave: -1 for a crash.
int exitCodeOf(int status) {
    // WEXITSTATUS ranges from 0 to 255, so -1 never collides with a real exit code; death by a
    // signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void waitBlocking(pid_t pid, int* status) {
    // Retries only when a signal interrupts the wait; any other failure ends it.
    while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

// Covers the errors a spawn commonly reports; any other number, say 22, gives "Системная ошибка
// 22.".
QString SystemMessageText(int error) {
    switch (error) {
        case ENOENT:
            return QStringLiteral("Не удается найти указанный файл.");
        case EACCES:
        case EPERM:
            return QStringLiteral("Отказано в доступе.");
        case ENOEXEC:
            return QStringLiteral("Файл не является исполняемой программой.");
        case ENOTDIR:
            return QStringLiteral("Часть пути не является папкой.");
        case EISDIR:
            return QStringLiteral("Указанный путь является папкой.");
        case ENAMETOOLONG:
            return QStringLiteral("Слишком длинное имя файла.");
        case ELOOP:
            return QStringLiteral("Слишком много символических ссылок в пути.");
        case ETXTBSY:
            return QStringLiteral("Файл программы открыт для записи.");
        case E2BIG:
            return QStringLiteral("Слишком длинная командная строка.");
        case ENOMEM:
        case EAGAIN:
            return QStringLiteral("Недостаточно памяти для обработки команды.");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("Слишком много открытых файлов.");
        default:
            return QStringLiteral("Системная ошибка %1.").arg(error);
    }
}

HostRun RunHostCommand(const platform::HostCommand& command, const HostWait& wait) {
    HostRun run;
    // A negative result carries the spawn error, which is turned back positive for startErrno.
    const pid_t pid = spawn(command);
    if (pid < 0) {
        run.startErrno = -pid;
        run.startError = SystemMessageText(run.startErrno);
        return run;
    }
    run.started = true;
    run.pid = pid;
    // Called before the first wait, so the caller has the pid while the program still runs.
    if (wait.onStarted) {
        wait.onStarted(pid);
    }
    const auto started = std::chrono::steady_clock::now();
    // Polls instead of blocking, so stopWaiting and the timeout are checked between tries. The
    // pause doubles through 1, 2, 4, 8, 16 and 32 ms, then stays at 50.
    auto pause = std::chrono::milliseconds(1);
    while (true) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        // A waitpid failure other than EINTR, such as ECHILD, also ends the wait, as finished with
        // exit code -1.
        if (ended == pid || (ended < 0 && errno != EINTR)) {
            run.finished = true;
            run.exitCode = ended == pid ? exitCodeOf(status) : -1;
            return run;
        }
        if (wait.stopWaiting && wait.stopWaiting()) {
            run.waitStopped = true;
            // It is still our child: collect its exit whenever it comes, so it leaves no zombie.
            std::thread([pid] {
                int ignored = 0;
                waitBlocking(pid, &ignored);
            }).detach();
            return run;
        }
        // On timeout the process is killed and then reaped, and the run returns with finished
        // still false and exitCode -1. A timeoutMs of 0 kills it right after the first poll.
        if (wait.timeoutMs >= 0 && std::chrono::steady_clock::now() - started >=
                                       std::chrono::milliseconds(wait.timeoutMs)) {
            kill(pid, SIGKILL);
            waitBlocking(pid, &status);
            return run;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

}  // namespace tidora::services
