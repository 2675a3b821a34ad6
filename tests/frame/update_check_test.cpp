// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/update_check.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "fixtures/core_application.h"
#include "fixtures/fake_wineserver.h"
#include "fixtures/local_servers.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/qstring_print.h"
#include "fixtures/temp_dir.h"
#include "fixtures/wait_until.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::frame {
namespace {

using platform::RegRoot;
using testing::TempDir;

TEST(UpdateVersions, ParsedAndComparedNumberByNumber) {
    struct Case {
        const char* offered;
        FileVersion own;
        bool newer;
    } cases[] = {
        {"2.1.0.0", {2, 0, 0, 5}, true},      {"2.0.0.4", {2, 0, 0, 5}, false},
        {"2.0.0.5", {2, 0, 0, 5}, false},     {"3", {2, 9, 9, 9}, true},
        {"2.0x.7b.1", {2, 0, 7, 0}, true},    {"abc", {0, 0, 0, 1}, false},
        {"-1.0.0.0", {65534, 0, 0, 0}, true},  // a signed part is kept to 16 bits
    };
    // Streaming the offered text names the failing case in the test output.
    for (const Case& c : cases) {
        EXPECT_EQ(IsNewer(ParseOfferedVersion(QString::fromLatin1(c.offered)), c.own), c.newer)
            << c.offered;
    }
    EXPECT_EQ(DayMark(QDate(2026, 12, 13)), QStringLiteral("49165"));
    EXPECT_EQ(VersionMark({2, 0, 0, 5}), QStringLiteral("2.0.0.5"));
}

TEST(UpdateText, VersionLineAndChangesUpToTheFirstEmptyLine) {
    UpdateOffer offer;
    // The first line is the version and the second line is skipped. Later lines are trimmed and
    // become bullet lines until the first line that is empty after trimming. Here " " is that
    // line, so "ignored" never appears.
    ASSERT_TRUE(ParseUpdateText(
        QStringLiteral("2.1.0.0\r\nnotes\r\n  Faster scan \r\nNew icons\r\n \r\nignored\r\n"),
        offer));
    EXPECT_EQ(offer.versionLine, QStringLiteral("Версия  2.1.0.0"));
    EXPECT_EQ(offer.changeList, QStringLiteral("●  Faster scan\n●  New icons\n"));
    // An empty first line makes the parse fail even though a version follows on the next line.
    EXPECT_FALSE(ParseUpdateText(QStringLiteral("\r\n2.0"), offer));
}

// An update server on 127.0.0.1 with its certificate trusted, and a fresh prefix whose HKCU keeps
// the marks.
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The check runs on Qt's event loop, so a core application must exist before any check is
        // built.
        testing::ensureCoreApplication();
        testing::PrefixBuilder b(dir / "prefix");
        b.fresh().write();
        // The machine looks for the prefix's wineserver below this folder too.
        std::filesystem::create_directories(dir / "tmp");
        // TMPDIR points at dir/tmp only while openMachine runs, then is restored or removed again.
        // The machine sees that folder, where the last test's FakeWineserver lives, and the rest
        // of the process keeps its own TMPDIR.
        const char* old = std::getenv("TMPDIR");
        const std::string saved = old ? old : "";
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        machine = b.openMachine();
        old ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
    }

    std::unique_ptr<UpdateCheck> check(FileVersion own, std::vector<std::string> args = {}) {
        UpdateCheck::Config config;
        // Id 20 makes the check fetch root/20.txt, which the tests write, and builds the
        // /redirect/download/20/ page address.
        config.id = 20;
        config.runAppName = "tidora";
        config.host = QString::fromStdString(server.address());
        config.ownVersion = own;
        config.arguments = std::move(args);
        // A 5 ms attempt step keeps five failing attempts well inside settle's 20-second limit.
        config.attemptStepMs = 5;
        return std::make_unique<UpdateCheck>(
            *machine, config,
            [this](const UpdateOffer& offer) {
                offers.push_back(offer);
                return answer;
            },
            [this](const QString& url) { opened.push_back(url); });
    }
    // Runs the event loop until the check made its offer or gave up.
    void settle(UpdateCheck& c, size_t offersBefore, int attempts) {
        testing::waitUntil(
            [&] { return offers.size() != offersBefore || c.Attempts() >= attempts; }, 20000);
        QCoreApplication::processEvents();
    }
    int requests() const {
        QFile log(QString::fromStdString(dir / "requests.log"));
        // The server logs one line per request, so a missing log means no request was made yet.
        return log.open(QIODevice::ReadOnly) ? static_cast<int>(log.readAll().count('\n')) : 0;
    }
    std::optional<std::string> mark() const {
        // The mark is value "2" under HKCU\Software\tidora. Every stored mark must be of type
        // ExpandSz.
        const auto v = machine->value(RegRoot::CurrentUser, "Software\\tidora", "2");
        if (!v) {
            return std::nullopt;
        }
        EXPECT_EQ(v->type, platform::RegType::ExpandSz);
        return v->text();
    }
    static std::string today() {
        // Uses the UTC date, the same date form the check stores after an answered offer.
        return DayMark(QDateTime::currentDateTimeUtc().date()).toStdString();
    }

    TempDir dir;
    // Declared after dir because members are built in declaration order and the server serves
    // files from dir.path().
    testing::TrustedWebServer server{dir.path()};
    std::unique_ptr<platform::winepfx::WinePrefixMachine> machine;
    std::vector<UpdateOffer> offers;
    std::vector<QString> opened;
    OfferAnswer answer;
};

TEST_F(UpdateCheckTest, ANewerVersionIsOfferedOnceADayAndTheDownloadPageOpened) {
    // The text holds the version, a skipped line and one change.
    testing::writeFile(dir / "root/20.txt", "2.1.0.0\r\n-\r\nFaster\r\n");
    // This answer opens the download page and stores today's date as the mark; the {2, true}
    // answer in the next test stores the running version and opens nothing.
    answer = {1, false};
    {
        auto c = check({2, 0, 0, 5});
        ASSERT_TRUE(c->UpdaterInit());
        // Waits for up to five attempts, but the first fetch succeeds. An Attempts() of 1 proves
        // the check stops retrying after success.
        settle(*c, 0, 5);
        EXPECT_EQ(c->Attempts(), 1);
    }
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].changeList, QStringLiteral("●  Faster\n"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QStringLiteral("https://") + QString::fromStdString(server.address()) +
                             QStringLiteral("/redirect/download/20/"));
    EXPECT_EQ(mark(), today());
    EXPECT_EQ(requests(), 1);

    // The same day: no request at all.
    auto again = check({2, 0, 0, 5});
    // A mark equal to today's date makes UpdaterInit return false before any request.
    EXPECT_FALSE(again->UpdaterInit());
    EXPECT_EQ(requests(), 1);
    // Another day's mark (even one whose text holds today's): due again.
    machine->setValue(
        RegRoot::CurrentUser, "Software\\tidora",
        platform::RegValue::fromString("2", today() + "1", platform::RegType::ExpandSz));
    EXPECT_TRUE(again->IsCheckDue(QDateTime::currentDateTimeUtc().date()));
}

TEST_F(UpdateCheckTest, ASkippedVersionSilencesTheCheckUntilTheProgramsVersionChanges) {
    testing::writeFile(dir / "root/20.txt", "2.1.0.0\r\n-\r\n");
    answer = {2, true};
    {
        auto c = check({2, 0, 0, 5});
        ASSERT_TRUE(c->UpdaterInit());
        settle(*c, 0, 5);
    }
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(opened.empty());
    // The skip answer stores the running version instead of a date.
    EXPECT_EQ(mark(), "2.0.0.5");
    // The same running version stays silent on any day.
    EXPECT_FALSE(check({2, 0, 0, 5})->UpdaterInit());
    EXPECT_TRUE(check({2, 0, 0, 15})->IsCheckDue(QDate::currentDate()));
}

TEST_F(UpdateCheckTest, NoOfferAndNoMarkWithoutANewerVersionOrAnAnswer) {
    // Five attempts against a server without the file, then nothing is written.
    {
        auto c = check({2, 0, 0, 5});
        ASSERT_TRUE(c->UpdaterInit());
        settle(*c, 0, 5);
        // No 20.txt exists, so every attempt fails, and each one makes a request.
        EXPECT_EQ(c->Attempts(), 5);
    }
    EXPECT_EQ(requests(), 5);
    EXPECT_FALSE(mark());

    // The same version as the running one: no dialog, nothing written.
    testing::writeFile(dir / "root/20.txt", "2.0.0.5\r\n-\r\nx\r\n");
    {
        auto c = check({2, 0, 0, 5});
        ASSERT_TRUE(c->UpdaterInit());
        settle(*c, 0, 1);
        // The predicate is never true, so this only runs the event loop for 300 ms, giving a late
        // offer time to appear.
        testing::waitUntil([] { return false; }, 300);
    }
    EXPECT_TRUE(offers.empty());
    EXPECT_FALSE(mark());

    // An install start, or no configured server: no request.
    const int before = requests();
    // An "/INSTALL" argument makes UpdaterInit refuse before any request.
    EXPECT_FALSE(check({2, 0, 0, 5}, {"/INSTALL"})->UpdaterInit());
    // A default config has no host and empty callbacks.
    UpdateCheck unconfigured(*machine, {}, {}, {});
    EXPECT_FALSE(unconfigured.UpdaterInit());
    EXPECT_EQ(requests(), before);
}

TEST_F(UpdateCheckTest, AMarkTheRunningWineserverWouldLoseIsNotWrittenAndFailsNothing) {
    // While the fake wineserver runs, the machine reports the registry as not writable.
    testing::FakeWineserver wineserver(dir / "prefix", dir / "tmp");
    ASSERT_FALSE(machine->canWriteRegistry());
    auto c = check({2, 0, 0, 5});
    answer = {2, true};
    // RunOffer takes the update text directly, with no network. It still returns true and shows
    // the offer when the mark cannot be stored.
    EXPECT_TRUE(c->RunOffer(QStringLiteral("2.1.0.0\r\n-\r\n"), QDate::currentDate()));
    EXPECT_EQ(offers.size(), 1u);
    EXPECT_FALSE(mark());
}

}  // namespace
}  // namespace tidora::frame
