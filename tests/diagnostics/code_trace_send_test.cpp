// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/code_trace.h"
#include "diagnostics/code_trace_manager.h"
#include "diagnostics/udp_code_trace_socket.h"

namespace tidora::diagnostics {
namespace {

// Converts through toStdString (UTF-8), so expectations compare std::string values and print them
// readably on failure.
std::string str(const QString& text) {
    return text.toStdString();
}

// A stand-in for the trace viewer: a UDP socket on the loopback address.
class Viewer {
public:
    // Port 0 picks a free one.
    explicit Viewer(std::uint16_t port = 0) {
        // If socket fails, fd_ stays negative and the bind call is skipped by the short-circuit;
        // errno is kept, port_ stays 0, and bound() reports false.
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            error_ = errno;
            return;
        }
        // getsockname reads back the port the kernel chose when 0 was asked for; port_ is set only
        // on this success path, so a nonzero port_ means the bind worked.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // Closes only a descriptor that was actually created.
    ~Viewer() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // Copies are deleted: two owners would close the same descriptor twice.
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    bool bound() const { return port_ != 0; }
    int error() const { return error_; }
    std::uint16_t port() const { return port_; }

    // The next datagram; nothing when none comes within a generous wait.
    std::optional<std::string> receive() {
        // Waits at most 10 seconds; a timeout (0) or an error (-1) both give nullopt.
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 10'000) != 1) {
            return std::nullopt;
        }
        // 70,000 bytes is more than the largest IPv4 UDP payload (65,507), so recv never truncates
        // a datagram.
        std::string buffer(70'000, '\0');
        const ssize_t size = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (size < 0) {
            return std::nullopt;
        }
        // Shrinks the buffer to the received length, so comparisons see only the datagram's bytes.
        buffer.resize(static_cast<size_t>(size));
        return buffer;
    }

private:
    int fd_ = -1;
    int error_ = 0;
    std::uint16_t port_ = 0;
};

// "<command> <message> TIME=hh:nn:ss.zzz" in the C locale.
void expectDatagram(const std::optional<std::string>& datagram, const std::string& head) {
    // A fatal assertion here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(datagram.has_value()) << "nothing received, expected " << head;
    // 18 is the length of the suffix: " TIME=" is 6 characters and "hh:nn:ss.zzz" is 12.
    ASSERT_GE(datagram->size(), head.size() + 18) << *datagram;
    EXPECT_EQ(datagram->substr(0, head.size()), head);
    // The pattern is anchored at both ends, so the suffix must be exactly one space, TIME=,
    // two-digit fields and three-digit milliseconds, with nothing after it.
    EXPECT_TRUE(QRegularExpression(R"(^ TIME=\d\d:\d\d:\d\d\.\d\d\d$)")
                    .match(QString::fromStdString(datagram->substr(head.size())))
                    .hasMatch())
        << *datagram;
}

class TraceSend : public ::testing::Test {
protected:
    // The C locale fixes the time format that expectDatagram matches. If the viewer failed to
    // bind, every test stops here with the errno.
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(viewer.bound()) << "errno " << viewer.error();
    }
    // Restores the system locale so later tests see the usual default.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Each test gets its own viewer on a fresh ephemeral port.
    Viewer viewer;
};

// The socket connects lazily: not connected after construction, connected after the first send.
// The Cyrillic text, the backslash and the check mark must arrive as the same UTF-8 bytes.
TEST_F(TraceSend, SocketSendsTheTextAsUtf8) {
    TUdpCodeTraceSocket socket(viewer.port());
    EXPECT_FALSE(socket.IsConnected());
    const char* const text = "note: Очистка C:\\Temp ✓";
    EXPECT_TRUE(socket.SendString(QString::fromUtf8(text)));
    EXPECT_TRUE(socket.IsConnected());
    EXPECT_EQ(viewer.receive(), std::string(text));
}

// 70,000 'x' characters exceed the UDP payload limit. The send fails with an error text, and the
// socket still works for the next string.
TEST_F(TraceSend, OversizeDatagramIsDroppedWithAReason) {
    TUdpCodeTraceSocket socket(viewer.port());
    EXPECT_FALSE(socket.SendString(QString(70'000, u'x')));
    EXPECT_FALSE(socket.LastErrorStr().isEmpty());
    EXPECT_TRUE(socket.SendString("after"));
    EXPECT_EQ(viewer.receive(), std::string("after"));
}

// Binding and then destroying a Viewer gives a port that was free a moment ago and now has no
// listener.
TEST_F(TraceSend, NobodyListening) {
    std::uint16_t silentPort;
    {
        const Viewer gone;
        silentPort = gone.port();
    }
    TUdpCodeTraceSocket socket(silentPort);
    TCodeTraceManager manager(silentPort);
    // Repeated sends let a refusal caused by an earlier datagram reach a later call. Each send
    // must still return true and throw nothing.
    for (int i = 0; i < 20; ++i) {
        EXPECT_NO_THROW(EXPECT_TRUE(socket.SendString("x")));
        EXPECT_NO_THROW(manager.SendCommand("enter:", "x"));
    }
}

// A known command passes unchanged and the text is trimmed. "Error" becomes "err:". An unknown
// command becomes "user:" with "(foo:)> " put before the text, even when the text is empty.
TEST_F(TraceSend, ManagerDatagrams) {
    struct Case {
        const char* command;
        const char* text;
        const char* head;
    };
    const Case cases[] = {
        {"enter:", "TtempFilesCleanItem.Run in - item=Temp",
         "enter: TtempFilesCleanItem.Run in - item=Temp"},
        {"warn:", "  spaced \t", "warn: spaced"},
        {"Error", "e", "err: e"},
        {"foo:", "x", "user: (foo:)> x"},
        {"foo:", "", "user: (foo:)> "},
    };
    TCodeTraceManager manager(viewer.port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        manager.SendCommand(c.command, c.text);
        expectDatagram(viewer.receive(), c.head);
    }
}

// A new manager starts enabled, with item keeping off.
TEST_F(TraceSend, DisabledManagerSendsAndKeepsNothing) {
    TCodeTraceManager manager(viewer.port());
    EXPECT_TRUE(manager.Enabled());
    EXPECT_FALSE(manager.ItemsEnabled());
    manager.SetItemsEnabled(true);
    // While disabled, "hidden" is neither sent nor kept, even though item keeping is on.
    manager.SetEnabled(false);
    manager.SendCommand("enter:", "hidden");
    manager.SetEnabled(true);
    manager.SendCommand("exit:", "shown");
    // Loopback keeps the order of one sender's datagrams: the first one to arrive is the second.
    expectDatagram(viewer.receive(), "exit: shown");
    // Only the send made after enabling again is kept, and its text is stored as MessData.
    ASSERT_EQ(manager.Items().size(), 1u);
    EXPECT_EQ(str(manager.Items()[0].MessData), "shown");
}

// With item keeping off, as it is by default, sends are not stored.
TEST_F(TraceSend, KeptItems) {
    TCodeTraceManager manager(viewer.port());
    manager.SendCommand("note:", "not kept");
    EXPECT_TRUE(manager.Items().empty());

    manager.SetItemsEnabled(true);
    manager.SendCommand("note:", "one");
    manager.SendCommand("bar:", "two");
    const std::vector<TCodeTraceItem> items = manager.Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(str(items[0].CommandName), "note:");
    EXPECT_EQ(str(items[0].MessData), "one");
    // The unknown "bar:" is stored as command "user:" with regime 0, and the original command goes
    // into the message text.
    EXPECT_EQ(str(items[1].CommandName), "user:");
    EXPECT_EQ(items[1].CommandRegime, 0);
    EXPECT_EQ(str(items[1].MessData), "(bar:)> two");

    // Turning item keeping off also empties the kept list.
    manager.SetItemsEnabled(false);
    EXPECT_TRUE(manager.Items().empty());
}

// 4 threads × 25 sends give 100 datagrams. They are compared as sets because the order across
// threads is arbitrary.
TEST_F(TraceSend, ManyThreadsAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25;
    TCodeTraceManager manager(viewer.port());
    manager.SetItemsEnabled(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&manager, t] {
            for (int n = 0; n < kPerThread; ++n) {
                manager.SendCommand("note:", QStringLiteral("t%1-%2").arg(t).arg(n));
            }
        });
    }
    std::set<std::string> received;
    // Reading starts before the joins, so datagrams are drained while the senders still run.
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        const std::optional<std::string> datagram = viewer.receive();
        ASSERT_TRUE(datagram.has_value()) << "after " << i << " datagrams";
        // The expectation requires the parsed MessData to be the bare text, without the TIME
        // suffix.
        const TCodeTraceItem item =
            TCodeTraceItem::CreateFromString(QString::fromStdString(*datagram));
        EXPECT_EQ(str(item.CommandName), "note:") << *datagram;
        received.insert(str(item.MessData));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        for (int n = 0; n < kPerThread; ++n) {
            expected.insert("t" + std::to_string(t) + "-" + std::to_string(n));
        }
    }
    EXPECT_EQ(received, expected);
    // Each of the 100 concurrent sends must also be kept exactly once.
    EXPECT_EQ(manager.Items().size(), static_cast<size_t>(kThreads * kPerThread));
}

// Without a socket (no file descriptors left) a send fails quietly and the next one tries again.
TEST(TraceSendDeathTest, NoSocketCanBeCreated) {
    // The threadsafe style re-runs the test binary for the child instead of forking the live
    // process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        // A soft limit of 0 leaves the child process no descriptor for a new socket.
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        // The manager's send must fail without crashing or throwing.
        TCodeTraceManager manager(TUdpCodeTraceSocket::kViewerPort);
        manager.SendCommand("err:", "x");
        TUdpCodeTraceSocket& socket = manager.Socket();
        // Quiet means four things: no connection, a recorded error text, a direct send that fails,
        // and still no connection after that retry.
        const bool quiet = !socket.IsConnected() && !socket.LastErrorStr().isEmpty() &&
                           !socket.SendString("y") && !socket.IsConnected();
        // _Exit ends the child at once, without destructors or atexit handlers, so only the exit
        // code carries the result.
        std::_Exit(quiet ? 0 : 1);
    };
    // The empty pattern places no demand on what the child writes to stderr.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// These tests change the process-wide trace level, enabled flag and manager. SetUp and TearDown
// reset that shared state around each test.
class TraceCall : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        CodeTraceManager().SetItemsEnabled(true);
    }
    void TearDown() override {
        // Puts back level 0, tracing on and item keeping off; turning item keeping off also drops
        // the kept items.
        SetTraceLevel(0);
        SetTraceEnabled(true);
        CodeTraceManager().SetItemsEnabled(false);
        QLocale::setDefault(QLocale::system());
    }

    // Joins command and message with a space, which gives the same form as a datagram head.
    static std::vector<std::string> keptTexts() {
        std::vector<std::string> texts;
        for (const TCodeTraceItem& item : CodeTraceManager().Items()) {
            texts.push_back(str(item.CommandName) + " " + str(item.MessData));
        }
        return texts;
    }
};

// Levels 1 to 100 inclusive are active; 0, 101 and -1 are not. TraceCmd keeps an item only while
// tracing is active.
TEST_F(TraceCall, ActiveOnlyBetweenOneAndHundred) {
    struct Case {
        int level;
        bool active;
    };
    const Case cases[] = {{0, false}, {1, true}, {100, true}, {101, false}, {-1, false}};
    for (const Case& c : cases) {
        SetTraceLevel(c.level);
        EXPECT_EQ(IsTraceActive(), c.active) << c.level;
        TraceCmd("enter:", "x");
        EXPECT_EQ(CodeTraceManager().Items().size(), c.active ? 1u : 0u) << c.level;
        // Switching item keeping off and on again empties the list before the next case.
        CodeTraceManager().SetItemsEnabled(false);
        CodeTraceManager().SetItemsEnabled(true);
    }
}

// Nothing sets a level here, so it is 0, and even an empty command is neither sent nor kept.
TEST_F(TraceCall, OffByDefault) {
    EXPECT_EQ(TraceLevel(), 0);
    EXPECT_FALSE(IsTraceActive());
    TraceCmd("enter", "x");
    TraceCmd("", "");
    EXPECT_TRUE(CodeTraceManager().Items().empty());
}

// A command is trimmed, lowercased and given a colon ("  Note  " becomes "note:"). An empty
// command becomes "user:" with the bare text, and "Warning" maps to "warn:".
TEST_F(TraceCall, CommandIsCompleted) {
    SetTraceLevel(1);
    TraceCmd("enter", "TtempFilesCleanItem.Run in - item=Temp");
    TraceCmd("  Note  ", "  padded  ");
    TraceCmd("", "bare");
    TraceCmd("foo", "x");
    TraceCmd("Warning", "w");
    const std::vector<std::string> expected = {
        "enter: TtempFilesCleanItem.Run in - item=Temp",
        "note: padded",
        "user: bare",
        "user: (foo:)> x",
        "warn: w",
    };
    EXPECT_EQ(keptTexts(), expected);

    // With tracing disabled, nothing is kept even at level 1.
    SetTraceEnabled(false);
    TraceCmd("enter", "while disabled");
    EXPECT_EQ(keptTexts().size(), expected.size());
}

// Another process may already hold the fixed viewer port; then the test is skipped instead of
// failing.
TEST_F(TraceCall, ReachesTheViewerPort) {
    Viewer viewer(TUdpCodeTraceSocket::kViewerPort);
    if (!viewer.bound()) {
        GTEST_SKIP() << "port " << TUdpCodeTraceSocket::kViewerPort << " is taken (errno "
                     << viewer.error() << ")";
    }
    SetTraceLevel(1);
    // Other processes' traces may reach the same port: wait for ours.
    const std::string marker = "x" + std::to_string(::getpid());
    TraceCmd("enter", QString::fromStdString(marker));
    std::optional<std::string> datagram;
    // Stops at the first datagram that holds the marker, or when receive times out; expectDatagram
    // then reports the nullopt.
    do {
        datagram = viewer.receive();
    } while (datagram && datagram->find(marker) == std::string::npos);
    expectDatagram(datagram, "enter: " + marker);
}

}  // namespace
}  // namespace tidora::diagnostics
