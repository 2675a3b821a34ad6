// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <QDir>

#include <cstdlib>
#include <filesystem>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gtest/gtest.h>

#include "fixtures/local_servers.h"
#include "frame/app_environment.h"
#include "frame/settings_store.h"
#include "telemetry/report_mail.h"
#include "ui/main_window/about_page.h"
#include "window_fixture.h"

namespace tidora::ui {
namespace {

// The test error is thrown through Qt's delivery of the click, which frees none of the click's own
// objects on the way; under the leak checker those are Qt's, not this program's.
void clickTheTestError(QAbstractButton* button) {
#if defined(__SANITIZE_ADDRESS__)
    // Leak reports are off while this guard lives, which covers the whole click.
    __lsan::ScopedDisabler qtsOwn;
#endif
    QTest::mouseClick(button, Qt::LeftButton);
}

// A plain right-click and one with Ctrl added leave the box hidden. Shift with a right-click shows
// it, and the same click again hides it.
TEST(AboutPage, TheServiceBoxTogglesOnShiftRightClickAndStoresCodedMailParameters) {
    testing::WindowFixture f;
    AboutPage& about = *f.window->aboutPage();
    f.window->ShowSection(TDirectCRForm::kAbout);
    // No update host configured: no product link.
    EXPECT_FALSE(about.productLink()->isVisibleTo(&about));
    EXPECT_FALSE(about.serviceBox()->isVisibleTo(&about));
    QTest::mouseClick(about.icon(), Qt::RightButton);
    QTest::mouseClick(about.icon(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(about.serviceBox()->isVisibleTo(&about));
    QTest::mouseClick(about.icon(), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_TRUE(about.serviceBox()->isVisibleTo(&about));
    EXPECT_EQ(about.serviceBox()->title(), QStringLiteral("Служ. параметры"));

    // The settings store the page writes to; "absent" as the default shows when a key was never
    // written.
    frame::TwiniSettings& ini = f.controller->Environment().Ini();
    about.replaceMailDataButton()->click();  // still "none": nothing
    EXPECT_EQ(ini.ReadString("REPORT_INFO", "backRep1", "absent"), QStringLiteral("absent"));
    about.mailDataMemo()->setPlainText(QStringLiteral("smtp.example.org"));
    // A bare host name is refused with one warning and nothing is stored.
    about.replaceMailDataButton()->click();
    EXPECT_EQ(f.dialogs.warnings.size(), 1);
    EXPECT_EQ(ini.ReadString("REPORT_INFO", "backRep1", "absent"), QStringLiteral("absent"));
    about.mailDataMemo()->setPlainText(QStringLiteral(" 61\n 62 "));
    // Leading and trailing blanks are trimmed, and the lines are stored joined by one space.
    about.replaceMailDataButton()->click();
    EXPECT_EQ(ini.ReadString("REPORT_INFO", "backRep1", "absent"), QStringLiteral("61 62"));

    QTest::mouseClick(about.icon(), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_FALSE(about.serviceBox()->isVisibleTo(&about));
}

// The button's error ends as a report; the window stays up, so the program went on.
TEST(AboutPage, TheTestErrorBecomesABugReportAndTheProgramGoesOn) {
    testing::WindowFixture f;
    AboutPage& about = *f.window->aboutPage();
    f.window->ShowSection(TDirectCRForm::kAbout);
    // The test error button sits in the service box, which needs Shift with a right-click to
    // appear.
    QTest::mouseClick(about.icon(), Qt::RightButton, Qt::ShiftModifier);
    const std::string folder = f.userFile("bugreports");
    EXPECT_TRUE(telemetry::PendingReports(folder).empty());
    clickTheTestError(about.testErrorButton());
    const std::vector<std::string> reports = telemetry::PendingReports(folder);
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = ::tidora::testing::readFile(reports[0]);
    EXPECT_NE(report.find("exception class=std::runtime_error\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Test Error Message.\r\n(class:std::runtime_error)"), std::string::npos);
    // The report's subject is the environment's bug report caption.
    EXPECT_NE(report.find("w_SUBJECT=" + f.controller->Environment().BugReportCaption()),
              std::string::npos);
    EXPECT_TRUE(f.window->isVisible());
}

TEST(AboutPage, TheNextStartMailsTheTestErrorsReportOverStartTls) {
    ::tidora::testing::TempDir mail;
    // The certificate and the mail server share the temporary folder that receives the mails.
    const ::tidora::testing::TrustedCertificate trust(mail.path());
    const auto server =
        ::tidora::testing::startMailServer(mail.path(), &trust.certificate(), "reporter", "pw");
    testing::WindowFixture f;
    frame::TwiniSettings& ini = f.controller->Environment().Ini();
    // The four mail fields are stored, then saved, so the restarted program reads them.
    ASSERT_TRUE(ini.WriteData(
        "REPORT_INFO", "backRep1",
        {QStringLiteral("bugs@example.org"), QString::fromStdString(server->address()),
         QStringLiteral("reporter"), QStringLiteral("pw")}));
    ASSERT_TRUE(ini.Save());
    AboutPage& about = *f.window->aboutPage();
    QTest::mouseClick(about.icon(), Qt::RightButton, Qt::ShiftModifier);
    clickTheTestError(about.testErrorButton());
    ASSERT_EQ(telemetry::PendingReports(f.userFile("bugreports")).size(), 1u);

    // The report is mailed after the restart while events run, hence the waiting.
    f.restart();
    const QDir out(QString::fromStdString(mail.path()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !out.entryList({QStringLiteral("*.eml")}).isEmpty(); },
                                20000));
    const std::string sent = ::tidora::testing::readFile(mail / "1.eml");
    EXPECT_NE(sent.find("To: <bugs@example.org>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("filename=\"bugreport.txt\""), std::string::npos);
    // A mailed report leaves the pending list, possibly after the mail has been stored.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return telemetry::PendingReports(f.userFile("bugreports")).empty(); }, 5000));
}

}  // namespace
}  // namespace tidora::ui
