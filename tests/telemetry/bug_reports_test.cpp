// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "fixtures/core_application.h"
#include "fixtures/local_servers.h"
#include "fixtures/qstring_print.h"
#include "fixtures/scoped_default_locale.h"
#include "fixtures/temp_dir.h"
#include "telemetry/crash_handler.h"
#include "telemetry/except_message.h"
#include "telemetry/report_mail.h"
#include "telemetry/trace_points.h"

namespace tidora::telemetry {
namespace {

using testing::TempDir;

// Each row pairs a raw message and class with the expected text. Sentences each end on their own
// CRLF line, and a missing full stop is added. The class is appended without a final CRLF for
// EConvertError but left out for EAccessViolation, Exception and an empty class.
TEST(ExceptMessage, OneSentencePerLineAndTheClassUnlessCommon) {
    const struct {
        const char* message;
        const char* className;
        const char* formatted;
    } cases[] = {
        {"Access denied. Try again.", "EAccessViolation", "Access denied.\r\nTry again.\r\n"},
        {"No full stop", "Exception", "No full stop.\r\n"},
        {"Ends with one.", "", "Ends with one.\r\n"},
        {"Bad number", "EConvertError", "Bad number.\r\n(class:EConvertError)"},
    };
    for (const auto& c : cases) {
        // The raw message is streamed into a failure so the failing row can be told apart.
        EXPECT_EQ(FormatExceptMessage(QString::fromUtf8(c.message), QString::fromUtf8(c.className)),
                  QString::fromUtf8(c.formatted))
            << c.message;
    }
}

// Points set with the last argument true are written to the log and those set with false are not,
// so "b" never shows in it. Each further SetPt of a name raises its trSituation: two updates of
// "a" give 2.
TEST(TracePoints, PointsCountTheirUpdatesAndTheLogKeepsTheLoggedOnes) {
    testing::ensureCoreApplication();
    TempDir dir;
    twTrace trace;
    // Logging is set up before any point, so the log's first line is its start marker.
    ASSERT_TRUE(trace.SetLogParams(1, QString::fromStdString(dir / "trace.log"), false));
    trace.SetPt(QStringLiteral("a"), QStringLiteral("1"), true);
    trace.SetPt(QStringLiteral("a"), QStringLiteral("2"), true);
    trace.SetPt(QStringLiteral("b"), QStringLiteral("x"), false);
    EXPECT_EQ(trace.Points().size(), 2u);
    EXPECT_EQ(trace.GetPtFromName(QStringLiteral("a")).trSituation, 2);
    EXPECT_EQ(trace.GetPtFromName(QStringLiteral("a")).trValue, QStringLiteral("2"));
    // Deleting a name that was never set writes nothing, which the four-line count below depends
    // on.
    trace.DeletePt(QStringLiteral("absent"));
    trace.DeletePt(QStringLiteral("a"));
    // After DeletePt the lookup hands back a record with an empty name rather than the old point.
    EXPECT_EQ(trace.GetPtFromName(QStringLiteral("a")).trName, QString());
    const QString log = QString::fromStdString(testing::readFile(dir / "trace.log"));
    // trimmed() drops the final newline, so split gives just the logged lines and no empty last
    // item.
    const QStringList lines = log.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << log.toStdString();
    // Only each line's ending is compared, since the text before " - " is not fixed.
    EXPECT_TRUE(lines[0].endsWith(QLatin1String(" - wTrace_log=start")));
    EXPECT_TRUE(lines[1].endsWith(QLatin1String(" - a=1")));
    EXPECT_TRUE(lines[2].endsWith(QLatin1String(" - a=2")));
    EXPECT_TRUE(lines[3].endsWith(QLatin1String(" - a=DELETE")));
    // An attachment whose file does not exist is refused.
    EXPECT_FALSE(trace.AddAttachmentItem(QString::fromStdString(dir / "missing"), {}));
}

// A report's trace points give their time the Russian way, a clock reading without a zone,
// whatever the default locale is.
TEST(TracePoints, TheirTextGivesTheTimeTheRussianWay) {
    // The default locale is US English only for this test's span; the expected format must not
    // follow it.
    const testing::ScopedDefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    twTrace trace;
    trace.SetPt(QStringLiteral("a"), QStringLiteral("1"), false);
    trace.SetPt(QStringLiteral("a"), QStringLiteral("2"), false);
    trace.SetPt(QStringLiteral("b"), QStringLiteral("x"), false);
    // With first argument 1, each point becomes "wTrace> Pt(n): name=value(hh:mm:ss)" and points
    // are joined by the separator. n is the update count, so "a", set twice, gives Pt(2) and "b"
    // gives Pt(1).
    const QString text = trace.TracePointsToText(1, QStringLiteral("|"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^wTrace> Pt\\(2\\): a=2\\(\\d\\d:\\d\\d:\\d\\d\\)\\|"
                                          "wTrace> Pt\\(1\\): b=x\\(\\d\\d:\\d\\d:\\d\\d\\)$"))
            .match(text)
            .hasMatch())
        << text.toStdString();
    // With 0 instead of 1 the text holds no point, only the separator.
    EXPECT_EQ(trace.TracePointsToText(0, QStringLiteral("|")), QStringLiteral("|"));
}

// The outcome of one run of the crash child, as QProcess reports it after waiting.
struct ChildRun {
    QProcess::ExitStatus status;
    int code;
    // Ended by its signal, or (under the address sanitizer, whose handler comes after ours) with
    // an error exit.
    bool crashed() const { return status == QProcess::CrashExit || code != 0; }
};

// Starts the crash child with the report folder and the kind of failure. A settings file path is
// added as a third argument only when given, and it waits up to 30 s.
ChildRun runChild(const std::string& folder, const char* kind, const std::string& attachment) {
    QProcess child;
    QStringList args{QString::fromStdString(folder), QString::fromLatin1(kind)};
    if (!attachment.empty()) {
        args << QString::fromStdString(attachment);
    }
    child.start(QStringLiteral(TIDORA_CRASH_CHILD), args);
    child.waitForFinished(30000);
    return {child.exitStatus(), child.exitCode()};
}

QString readAll(const std::string& path) {
    // Reads a whole file as UTF-8 text, for matching report contents.
    return QString::fromStdString(testing::readFile(path));
}

// The parts of a mail: each attachment's file name and decoded content.
std::map<QString, QByteArray> attachments(const QByteArray& mail) {
    // Keyed by file name, so two parts with the same name leave only the later one.
    std::map<QString, QByteArray> parts;
    // Matches a part's filename header, the rest of that header block up to the blank line, then
    // the Base64 body. QByteArray::fromBase64 skips the CR and LF inside that body.
    static const QRegularExpression part(QStringLiteral(
        "filename=\"([^\"]+)\"[^\\n]*\\r?\\n(?:[^\\r\\n]+\\r?\\n)*\\r?\\n([A-Za-z0-9+/=\\r\\n]+)"));
    // fromLatin1 keeps one character per byte, so toLatin1 on a capture gives back the mail's own
    // bytes.
    auto it = part.globalMatch(QString::fromLatin1(mail));
    while (it.hasNext()) {
        const auto m = it.next();
        parts[m.captured(1)] = QByteArray::fromBase64(m.captured(2).toLatin1());
    }
    return parts;
}

// A mail server with STARTTLS whose certificate the client trusts.
class BugReportMailTest : public ::testing::Test {
protected:
    // Creates the mail server's output folder and the report folder. It then starts a server that
    // keeps mails under "mail" and offers STARTTLS with the fixture's certificate. params holds
    // recipient, server address, login and password, in that order.
    void SetUp() override {
        testing::ensureCoreApplication();
        std::filesystem::create_directories(dir / "mail");
        std::filesystem::create_directories(dir / "reports");
        server = testing::startMailServer(dir / "mail", &trust.certificate(), "reporter", "s3cret");
        params = {QStringLiteral("bugs@example.org"), QString::fromStdString(server->address()),
                  QStringLiteral("reporter"), QStringLiteral("s3cret")};
    }
    // Counts the mails the server has stored, one .eml file each.
    int mails() const {
        return static_cast<int>(
            QDir(QString::fromStdString(dir / "mail")).entryList({QStringLiteral("*.eml")}).size());
    }

    // Declared before trust, so the folder exists when trust is built from its path.
    TempDir dir;
    const testing::TrustedCertificate trust{dir.path()};
    std::unique_ptr<testing::LocalServer> server;
    ReportMailParams params;
};

TEST_F(BugReportMailTest, ACrashInAChildIsReportedAndTheNextStartMailsIt) {
    // The child is given this file as its attachment; its exact bytes are expected back in the
    // mail.
    testing::writeFile(dir / "settings.ini", "[USER]\nIMIT=0\n");
    const ChildRun run = runChild(dir / "reports", "segv", dir / "settings.ini");
    EXPECT_TRUE(run.crashed());
    const std::vector<std::string> reports = PendingReports(dir / "reports");
    ASSERT_EQ(reports.size(), 1u);
    const QString report = readAll(reports[0]);
    EXPECT_TRUE(report.contains(QLatin1String("w_STEP=cleaning\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1String("exception class=SIGSEGV\n")));
    EXPECT_TRUE(report.contains(QLatin1String("Access violation at address 0x0.\r\n")));
    EXPECT_TRUE(report.contains(QLatin1String("backtrace:\n")));
    // Masking with perms::all compares only the permission bits: the report must be readable and
    // writable by its owner alone.
    EXPECT_EQ(std::filesystem::status(reports[0]).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // One report is mailed, and sending removes it from the pending list.
    EXPECT_EQ(SendPendingReports(dir / "reports", params, false, 5000), 1);
    EXPECT_TRUE(PendingReports(dir / "reports").empty());
    ASSERT_EQ(mails(), 1);
    // The server names its first mail 1.eml.
    const QByteArray mail = QByteArray::fromStdString(testing::readFile(dir / "mail/1.eml"));
    EXPECT_TRUE(mail.contains("To: <bugs@example.org>"));
    // The subject is an RFC 2047 encoded word: the UTF-8 bytes of the caption, Base64-encoded
    // between "=?UTF-8?B?" and "?=".
    EXPECT_TRUE(mail.contains("Subject: =?UTF-8?B?" +
                              QStringLiteral("0.1.0|anna|13.12.2026 Ошибка").toUtf8().toBase64() +
                              "?="))
        << mail.toStdString();
    const auto parts = attachments(mail);
    ASSERT_TRUE(parts.count(QStringLiteral("bugreport.txt")));
    EXPECT_EQ(parts.at(QStringLiteral("bugreport.txt")), report.toUtf8());
    ASSERT_TRUE(parts.count(QStringLiteral("settings.ini")));
    EXPECT_EQ(parts.at(QStringLiteral("settings.ini")), QByteArray("[USER]\nIMIT=0\n"));
    // Besides the mail the server stores a JSON file with the session's login and recipients.
    const QJsonObject envelope =
        QJsonDocument::fromJson(QByteArray::fromStdString(testing::readFile(dir / "mail/1.json")))
            .object();
    EXPECT_EQ(envelope[QStringLiteral("login")].toString(), QStringLiteral("reporter"));
    EXPECT_EQ(envelope[QStringLiteral("to")].toArray().first().toString(),
              QStringLiteral("bugs@example.org"));
}

// An abort and an uncaught throw end the child abnormally; a caught exception does not, yet each
// still leaves one report.
TEST_F(BugReportMailTest, AbortsUncaughtAndCaughtExceptionsLeaveReportsTooButRepeatsMailOnce) {
    const struct {
        const char* kind;
        bool crashes;
        const char* expected;
    } cases[] = {
        {"abort", true, "exception class=SIGABRT\n"},
        {"throw", true, "message:\nDisk gone.\r\nTry again.\r\n"},
        {"caught", false, "message:\nTest Error Message.\r\n(class:EConvertError)"},
    };
    for (const auto& c : cases) {
        // Each kind writes into its own folder, so the single report found there is that kind's.
        TempDir folder;
        const ChildRun run = runChild(folder.path(), c.kind, {});
        EXPECT_EQ(run.crashed(), c.crashes) << c.kind;
        const std::vector<std::string> reports = PendingReports(folder.path());
        ASSERT_EQ(reports.size(), 1u) << c.kind;
        EXPECT_TRUE(readAll(reports[0]).contains(QLatin1String(c.expected)))
            << readAll(reports[0]).toStdString();
        // The copies keep their file names, so the three meet in one folder as three pending
        // reports.
        std::filesystem::copy_file(reports[0],
                                   dir / "reports" / std::filesystem::path(reports[0]).filename());
    }
    // Three reports within seconds of each other: the first is mailed, the others are not.
    EXPECT_EQ(SendPendingReports(dir / "reports", params, false, 5000), 1);
    // One mail, yet none pending: the repeats are dropped, not kept for later.
    EXPECT_EQ(mails(), 1);
    EXPECT_TRUE(PendingReports(dir / "reports").empty());
}

TEST_F(BugReportMailTest, NoMailLeavesWithoutTlsOrTrustAndTheReportWaits) {
    // A caught error leaves a report and a zero exit, giving one report to try to send.
    const ChildRun run = runChild(dir / "reports", "caught", {});
    ASSERT_EQ(run.code, 0);
    // A server that offers no TLS never sees the account's password.
    TempDir plainOut;
    // A null certificate starts a server without TLS, writing into its own folder.
    const auto plain = testing::startMailServer(plainOut.path(), nullptr, "reporter", "s3cret");
    ReportMailParams toPlain = params;
    toPlain.SmtpServer = QString::fromStdString(plain->address());
    EXPECT_EQ(SendPendingReports(dir / "reports", toPlain, false, 5000), 0);
    // An empty output folder shows the server stored no mail at all.
    EXPECT_TRUE(QDir(QString::fromStdString(plainOut.path())).isEmpty());
    // A certificate that is not trusted: refused.
    unsetenv("TIDORA_CA_FILE");
    EXPECT_EQ(SendPendingReports(dir / "reports", params, false, 5000), 0);
    EXPECT_EQ(mails(), 0);
    // Without mail parameters nothing is tried; the report still waits.
    EXPECT_EQ(SendPendingReports(dir / "reports", {}, false, 5000), 0);
    EXPECT_EQ(PendingReports(dir / "reports").size(), 1u);

    // Setting the variable back restores trust, so the report that waited through the three failed
    // attempts is mailed now.
    setenv("TIDORA_CA_FILE", trust.certificate().cert.c_str(), 1);
    EXPECT_EQ(SendPendingReports(dir / "reports", params, false, 5000), 1);
    EXPECT_EQ(mails(), 1);
}

// Reports are written and read only as the folder's own files: a link in place of the folder is
// moved aside, a report that is a link is not mailed, and a report mails only files of the user
// data folder. Otherwise a report planted by another user would have this process mail whatever
// it can read.
TEST_F(BugReportMailTest, NothingALinkOrAPlantedReportLeadsToIsWrittenOrMailed) {
    const std::filesystem::path elsewhere = dir / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // Laid out like report fields, so mailing it or overwriting it would show in the checks below.
    testing::writeFile(elsewhere / "secret", "w_REPORT_TIME=1\nw_SUBJECT=secret\nthe secret\n");
    std::filesystem::create_symlink(elsewhere, dir / "linked");
    // The report folder passed to the child is a link to "elsewhere".
    const ChildRun run = runChild(dir / "linked", "caught", {});
    ASSERT_EQ(run.code, 0);
    // The child replaced the link with a real folder and wrote its report there.
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "linked"));
    EXPECT_EQ(PendingReports(dir / "linked").size(), 1u);
    // "elsewhere" still holds just its one file: nothing was written through the link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere),
                            std::filesystem::directory_iterator()),
              1);

    // Named like a report so the pending scan sees it, but it is a link to the secret file.
    std::filesystem::create_symlink(elsewhere / "secret", dir / "reports/bugreport-1-1.txt");
    testing::writeFile(dir / "settings.ini", "[USER]\n");
    // Its attachments are an absolute path outside, a path that climbs out of the report folder
    // with "..", and the settings file beside it.
    testing::writeFile(dir / "reports/bugreport-2-2.txt",
                       "Tidora bug report\nw_REPORT_TIME=2\nw_SUBJECT=planted\n"
                       "w_ATTACH=" +
                           (elsewhere / "secret").string() +
                           "|far.txt\n"
                           "w_ATTACH=" +
                           (dir / "reports/../elsewhere/secret") +
                           "|up.txt\n"
                           "w_ATTACH=" +
                           (dir / "settings.ini") + "|settings.ini\n");
    // One mail: the planted report is sent, and the link report is not.
    EXPECT_EQ(SendPendingReports(dir / "reports", params, true, 0), 1);
    ASSERT_EQ(mails(), 1);
    const QByteArray mail = QByteArray::fromStdString(testing::readFile(dir / "mail/1.eml"));
    const auto parts = attachments(mail);
    EXPECT_TRUE(parts.count(QStringLiteral("settings.ini")));
    EXPECT_FALSE(parts.count(QStringLiteral("far.txt")));
    EXPECT_FALSE(parts.count(QStringLiteral("up.txt")));
    for (const auto& [name, bytes] : parts) {
        EXPECT_FALSE(bytes.contains("the secret")) << name.toStdString();
    }
    // The file behind the link is unchanged after sending, so clearing reports left it alone.
    EXPECT_EQ(testing::readFile(elsewhere / "secret"),
              "w_REPORT_TIME=1\nw_SUBJECT=secret\nthe secret\n");
}

// Reports written in the same second each carry their whole header, whatever name was free, so
// each is mailed with its subject and counts as its own.
TEST_F(BugReportMailTest, ReportsOfTheSameSecondAreBothMailedWithTheirHeaders) {
    // The bug report name set here becomes each report's w_SUBJECT and the mail subject below.
    InitTrace().SetBugReportName(QStringLiteral("0.1.0|anna|13.12.2026 Ошибка"));
    ASSERT_TRUE(InstallCrashHandler(dir / "reports"));
    // The names of this second and the next are taken, so both reports need another name.
    const long long now = QDateTime::currentSecsSinceEpoch();
    const auto takenName = [&](long long second) {
        return std::filesystem::path(dir / "reports") /
               ("bugreport-" + std::to_string(second) + "-" + std::to_string(getpid()) + ".txt");
    };
    // Empty files under the names a report of this process would take in this second or the next.
    testing::writeFile(takenName(now), "");
    testing::writeFile(takenName(now + 1), "");
    // Written in-process through the installed handler; each call returns the path it wrote.
    const std::string first = WriteExceptionReport(QStringLiteral("EOne"), QStringLiteral("One"));
    const std::string second = WriteExceptionReport(QStringLiteral("ETwo"), QStringLiteral("Two"));
    UninstallCrashHandler();
    FreeTrace();
    // The placeholders go before sending, so only the two written reports are pending.
    std::filesystem::remove(takenName(now));
    std::filesystem::remove(takenName(now + 1));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const std::string& report : {first, second}) {
        const QString text = readAll(report);
        EXPECT_TRUE(text.contains(QLatin1String("\nw_REPORT_TIME="))) << report;
        EXPECT_TRUE(text.contains(QLatin1String("\nw_SUBJECT=0.1.0|anna|13.12.2026"))) << report;
    }

    // Both reports of the same second are mailed, two mails in all.
    EXPECT_EQ(SendPendingReports(dir / "reports", params, true, 5000), 2);
    ASSERT_EQ(mails(), 2);
    const QByteArray subject = "Subject: =?UTF-8?B?" +
                               QStringLiteral("0.1.0|anna|13.12.2026 Ошибка").toUtf8().toBase64() +
                               "?=";
    for (const char* mail : {"mail/1.eml", "mail/2.eml"}) {
        EXPECT_TRUE(QByteArray::fromStdString(testing::readFile(dir / mail)).contains(subject))
            << mail;
    }
}

}  // namespace
}  // namespace tidora::telemetry
