// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/host_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/qstring_print.h"
#include "fixtures/temp_dir.h"

namespace tidora::services {
namespace {

// Signal 0 delivers nothing, so kill returns 0 only while the pid still names a process this test
// may signal.
bool runs(int64_t pid) {
    return kill(static_cast<pid_t>(pid), 0) == 0;
}

TEST(HostProcess, RunsTheProgramInAGroupOfItsOwnAndGivesItsExitCode) {
    int64_t startedPid = 0;
    pid_t group = 0;
    // The command sees TIDORA_HOST_TEST only through the environment given here, so exit code 7
    // comes back only if "a b" reaches the shell with its space intact; any other value makes
    // `test` fail and sh exit 1.
    const HostRun run = RunHostCommand({"sh",
                                        {"-c", "test \"$TIDORA_HOST_TEST\" = 'a b' && exit 7"},
                                        {{"TIDORA_HOST_TEST", "a b"}}},
                                       {-1,
                                        [&](int64_t pid) {
                                            startedPid = pid;
                                            // The group is read from inside the started callback,
                                            // while the child is still alive; a group id equal to
                                            // the pid means the child leads a process group of its
                                            // own.
                                            group = getpgid(static_cast<pid_t>(pid));
                                        },
                                        nullptr});
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.waitStopped);
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_GT(run.pid, 0);
    EXPECT_EQ(startedPid, run.pid);
    EXPECT_EQ(group, run.pid);
}

// Why a program did not start is said in Russian, as the window shows it, with the system's number.
TEST(HostProcess, AProgramThatCannotStartSaysWhyInRussian) {
    const testing::TempDir tmp;
    testing::writeFile(tmp / "not-executable", "#!/bin/sh\n");
    const struct {
        std::string program;
        int error;
        const char* text;
    } cases[] = {
        {"/nonexistent/tidora-no-such-program", ENOENT, "Не удается найти указанный файл."},
        {tmp / "not-executable", EACCES, "Отказано в доступе."},
        {"tidora-no-such-program-on-the-path", ENOENT, "Не удается найти указанный файл."},
    };
    for (const auto& c : cases) {
        // The three programs fail in different ways: a path that does not exist, a file written
        // without execute permission, and a bare name that is not found on the search path.
        const HostRun run = RunHostCommand({c.program, {}, {}});
        EXPECT_FALSE(run.started) << c.program;
        EXPECT_EQ(run.startErrno, c.error) << c.program;
        EXPECT_EQ(run.startError, QString::fromUtf8(c.text)) << c.program;
    }
    // An error number with no text of its own in the window's language gets the generic message
    // with its number; EDOM is 33 on Linux.
    EXPECT_EQ(SystemMessageText(EDOM), "Системная ошибка 33.");
}

// An uninstaller may outlive the tool once waiting for it stopped: it holds nothing of the tool's
// open (a lock, a database).
TEST(HostProcess, TheProgramGetsNoDescriptorsButTheStandardOnes) {
    // Without O_CLOEXEC this descriptor would survive exec, so the shell finds it under
    // /proc/$$/fd only if the launcher left it open; the child then exits 1 instead of 0.
    const int fd = open("/dev/null", O_RDONLY);  // inheritable: without O_CLOEXEC
    ASSERT_GE(fd, 0);
    const HostRun run = RunHostCommand(
        {"sh", {"-c", "test -e /proc/$$/fd/" + std::to_string(fd) + " && exit 1; exit 0"}, {}});
    // Closed only after the run returns, so the descriptor stays open in this process for the
    // child's whole life.
    close(fd);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
}

// The window's and the command line's "stop waiting": the program runs on.
TEST(HostProcess, WaitingStopsOnRequestAndTheProgramRunsOn) {
    int64_t startedPid = 0;
    int asked = 0;
    const HostRun run =
        RunHostCommand({"sleep", {"30"}, {}},
                       {-1, [&](int64_t pid) { startedPid = pid; }, [&] { return ++asked == 3; }});
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.finished);
    EXPECT_TRUE(run.waitStopped);
    EXPECT_EQ(run.pid, startedPid);
    ASSERT_GT(run.pid, 0);
    EXPECT_TRUE(runs(run.pid));
    // The run gave the process up when waiting stopped, so the test kills the left-over sleep
    // itself.
    kill(static_cast<pid_t>(run.pid), SIGKILL);
}

TEST(HostProcess, AProgramThatOutrunsItsTimeIsKilled) {
    // The first option is the time limit: sleep 30 outlasts 100, so the run is neither finished
    // nor stopped by request, and the process must already be gone when RunHostCommand returns.
    const HostRun run = RunHostCommand({"sleep", {"30"}, {}}, {100, nullptr, nullptr});
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.finished);
    EXPECT_FALSE(run.waitStopped);
    EXPECT_FALSE(runs(run.pid));
}

}  // namespace
}  // namespace tidora::services
