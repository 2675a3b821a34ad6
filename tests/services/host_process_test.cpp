// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/host_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace tidora::services {
namespace {

bool runs(int64_t pid) {
    return kill(static_cast<pid_t>(pid), 0) == 0;
}

TEST(HostProcess, RunsTheProgramInAGroupOfItsOwnAndGivesItsExitCode) {
    int64_t startedPid = 0;
    pid_t group = 0;
    const HostRun run = RunHostCommand({"sh",
                                        {"-c", "test \"$TIDORA_HOST_TEST\" = 'a b' && exit 7"},
                                        {{"TIDORA_HOST_TEST", "a b"}}},
                                       {-1,
                                        [&](int64_t pid) {
                                            startedPid = pid;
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

    const HostRun missing = RunHostCommand({"/nonexistent/tidora-no-such-program", {}, {}});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.startError.isEmpty());
}

// An uninstaller may outlive the tool once waiting for it stopped: it holds nothing of the tool's
// open (a lock, a database).
TEST(HostProcess, TheProgramGetsNoDescriptorsButTheStandardOnes) {
    const int fd = open("/dev/null", O_RDONLY);  // inheritable: without O_CLOEXEC
    ASSERT_GE(fd, 0);
    const HostRun run = RunHostCommand(
        {"sh", {"-c", "test -e /proc/$$/fd/" + std::to_string(fd) + " && exit 1; exit 0"}, {}});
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
    kill(static_cast<pid_t>(run.pid), SIGKILL);
}

TEST(HostProcess, AProgramThatOutrunsItsTimeIsKilled) {
    const HostRun run = RunHostCommand({"sleep", {"30"}, {}}, {100, nullptr, nullptr});
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.finished);
    EXPECT_FALSE(run.waitStopped);
    EXPECT_FALSE(runs(run.pid));
}

}  // namespace
}  // namespace tidora::services
