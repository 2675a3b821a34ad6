// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "telemetry/crash_handler.h"

#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "platform/host_files.h"
#include "telemetry/except_message.h"

namespace tidora::telemetry {

namespace {

// Everything the signal handler touches is set up front: it only formats numbers into fixed
// buffers and calls open, write, close, backtrace_symbols_fd, sigaction and raise.
constexpr size_t kHeaderSize = 64 * 1024;
// Report paths are built in fixed buffers of this size; InstallCrashHandler keeps 64 bytes of it
// free for the file name.
constexpr size_t kPathSize = 4096;
// How many "-N" suffixes openReport tries for names of the same second and process before giving
// up.
constexpr unsigned kSameNameTries = 100;

// The signals caught, each with its name and the start of a report's message about it.
struct CaughtSignal {
    int number;
    const char* name;
    const char* message;
};
// onSignal finds a signal here by number; g_previous keeps each earlier action at the same index.
constexpr CaughtSignal kSignals[] = {
    {SIGSEGV, "SIGSEGV", "Access violation at address "},
    {SIGBUS, "SIGBUS", "Bus error at address "},
    {SIGFPE, "SIGFPE", "Arithmetic error at address "},
    {SIGILL, "SIGILL", "Illegal instruction at address "},
    {SIGABRT, "SIGABRT", "The program was aborted"},
};

// Two header buffers: SetCrashReportHeader fills the one not in use and then switches
// g_activeHeader, so a new header is written out of the handler's sight and then switched in.
std::array<std::array<char, kHeaderSize>, 2> g_headers;
std::array<size_t, 2> g_headerLengths = {0, 0};
std::atomic<int> g_activeHeader = 0;
// A C-string copy of the folder for the handler, which does not touch std::string; an empty first
// byte means no report is written.
char g_folder[kPathSize] = {};
std::string g_folderString;
std::atomic<bool> g_installed = false;
std::atomic<bool> g_reported = false;  // a report for this end of the process exists already
struct sigaction g_previous[std::size(kSignals)];
std::terminate_handler g_previousTerminate = nullptr;
void* g_altStack = nullptr;

// Async-signal-safe text building into a fixed buffer.
struct Buffer {
    char* data;
    size_t size;
    size_t used = 0;

    void add(const char* text, size_t n) {
        // One byte is always kept for the terminator, so text past the end is cut rather than
        // written beyond the buffer; size must be at least 1.
        for (size_t i = 0; i < n && used + 1 < size; ++i) {
            data[used++] = text[i];
        }
        data[used] = 0;
    }
    void add(const char* text) { add(text, strlen(text)); }
    void number(unsigned long long v, unsigned base = 10) {
        char digits[32];
        size_t n = 0;
        // Digits come out lowest first and are written back in reverse: 255 in base 16 gives "ff".
        // The do-while writes a single "0" for 0.
        do {
            digits[n++] = "0123456789abcdef"[v % base];
            v /= base;
        } while (v && n < sizeof(digits));
        while (n) {
            add(&digits[--n], 1);
        }
    }
};

void writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, data, n);
        // A write interrupted by a signal is retried; any other error, or a write of 0 bytes,
        // abandons the rest.
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            return;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
}

void writeText(int fd, const char* text) {
    writeAll(fd, text, strlen(text));
}

// Opens a new report file with its whole header, whatever name was free; -1 when it cannot.
// Reports of the same second and process take the next free "-N" name.
int openReport(char* path, size_t size) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int fd = -1;
    // O_EXCL never reuses an existing file; only EEXIST moves on to the next suffix, so a second
    // report in the same second and process gets "-1" before ".txt". Any other error fails at
    // once.
    for (unsigned n = 0; fd < 0 && n < kSameNameTries; ++n) {
        Buffer p{path, size};
        p.add(g_folder);
        p.add("/bugreport-");
        p.number(static_cast<unsigned long long>(now.tv_sec));
        p.add("-");
        p.number(static_cast<unsigned long long>(getpid()));
        if (n > 0) {
            p.add("-");
            p.number(n);
        }
        p.add(".txt");
        fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            return -1;
        }
    }
    if (fd < 0) {
        return -1;
    }
    // The time line is built in its own buffer, so the report starts with the title line, then the
    // time, then the active header.
    char line[64];
    Buffer t{line, sizeof(line)};
    t.add("w_REPORT_TIME=");
    t.number(static_cast<unsigned long long>(now.tv_sec));
    t.add("\n");
    writeText(fd, "Tidora bug report\n");
    writeText(fd, line);
    const int active = g_activeHeader.load();
    writeAll(fd, g_headers[active].data(), g_headerLengths[active]);
    return fd;
}

void writeBacktrace(int fd) {
    void* frames[64];
    // At most 64 frames; backtrace_symbols_fd writes them straight to the file without allocating.
    const int n = backtrace(frames, 64);
    writeText(fd, "backtrace:\n");
    backtrace_symbols_fd(frames, n, fd);
}

void onSignal(int sig, siginfo_t* info, void*) {
    size_t index = 0;
    // A signal not in the table stops at the last entry, SIGABRT.
    while (index + 1 < std::size(kSignals) && kSignals[index].number != sig) {
        ++index;
    }
    const CaughtSignal& caught = kSignals[index];
    // The exchange lets only the first crash of the process write a report, also when another
    // signal arrives while the first is being handled.
    if (!g_reported.exchange(true) && g_folder[0]) {
        char path[kPathSize];
        const int fd = openReport(path, sizeof(path));
        if (fd >= 0) {
            char line[256];
            Buffer t{line, sizeof(line)};
            t.add("exception class=");
            t.add(caught.name);
            t.add("\nmessage:\n");
            t.add(caught.message);
            if (sig != SIGABRT) {
                t.add("0x");
                // The faulting address from siginfo, in hex; SIGABRT gets no address.
                t.number(reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
            }
            t.add(".\r\n");
            writeText(fd, line);
            writeBacktrace(fd);
            close(fd);
        }
    }
    // The process ends by the same signal, as it would have without us.
    sigaction(sig, &g_previous[index], nullptr);
    struct sigaction plain {};
    sigaction(sig, nullptr, &plain);
    // An ignored signal is reset to its default action, so the raise below still ends the process.
    if (plain.sa_handler == SIG_IGN) {
        signal(sig, SIG_DFL);
    }
    // The signal stays blocked while its own handler runs, so raise only leaves it pending; once
    // the handler returns it meets the restored action.
    raise(sig);
}

void onTerminate() {
    QString className = QStringLiteral("std::terminate");
    QString message = QStringLiteral("The program ended without handling an error");
    // Rethrowing the current exception is how its type and what() are reached; an exception not
    // derived from std::exception keeps the default message.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            className = ExceptionClassName(e);
            message = QString::fromLocal8Bit(e.what());
        } catch (...) {
            className = QStringLiteral("unknown");
        }
    }
    // A report written by the signal path is not doubled; std::abort below raises SIGABRT, whose
    // handler finds g_reported set and writes nothing more.
    if (!g_reported.load()) {
        WriteExceptionReport(className, message);
        g_reported = true;
    }
    std::abort();
}

}  // namespace

void SetCrashReportHeader(const std::string& header) {
    // The copy goes into the buffer not in use, and the switch comes only after it; headers longer
    // than kHeaderSize are cut at that length.
    const int next = 1 - g_activeHeader.load();
    const size_t n = std::min(header.size(), kHeaderSize);
    std::memcpy(g_headers[next].data(), header.data(), n);
    g_headerLengths[next] = n;
    g_activeHeader = next;
}

bool InstallCrashHandler(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ec);
    // A link in the folder's place would have reports written wherever it leads.
    if (ec || folder.size() + 64 >= kPathSize || !platform::ensureRealFolder(folder)) {
        return false;
    }
    // The folder is updated on every successful call, also when the handlers were installed
    // already.
    std::memcpy(g_folder, folder.c_str(), folder.size() + 1);
    g_folderString = folder;
    // Later calls stop here, so the handlers and the alternate stack are set up once.
    if (g_installed.exchange(true)) {
        return true;
    }
    // The first call loads the unwinder, which allocates; the handler's own call then does not.
    void* warm[4];
    backtrace(warm, 4);
    if (!g_altStack) {
        // An alternate stack lets the handler run after a stack overflow, which leaves no room on
        // the thread's own stack.
        g_altStack = std::malloc(SIGSTKSZ * 4);
    }
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = SIGSTKSZ * 4;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    // SA_ONSTACK makes the handler use the alternate stack, which sigaltstack set up for the
    // calling thread only.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        // The earlier actions are saved by index for onSignal and UninstallCrashHandler.
        sigaction(kSignals[i].number, &action, &g_previous[i]);
    }
    g_previousTerminate = std::set_terminate(onTerminate);
    return true;
}

void UninstallCrashHandler() {
    if (!g_installed.exchange(false)) {
        return;
    }
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        // The actions saved at install are restored; the alternate stack stays allocated.
        sigaction(kSignals[i].number, &g_previous[i], nullptr);
    }
    std::set_terminate(g_previousTerminate);
}

const std::string& CrashReportFolder() {
    return g_folderString;
}

std::string WriteExceptionReport(const QString& className, const QString& message) {
    // Unlike the signal path, this builds its text with Qt and may allocate, so it belongs in
    // ordinary code; with no folder set it writes nothing.
    if (!g_folder[0]) {
        return {};
    }
    char path[kPathSize];
    const int fd = openReport(path, sizeof(path));
    if (fd < 0) {
        return {};
    }
    const QByteArray body = QStringLiteral("exception class=%1\nmessage:\n%2\n")
                                .arg(className, FormatExceptMessage(message, className))
                                .toUtf8();
    writeAll(fd, body.constData(), static_cast<size_t>(body.size()));
    writeBacktrace(fd);
    close(fd);
    // The path the file got, with its "-N" suffix if it needed one.
    return path;
}

}  // namespace tidora::telemetry
