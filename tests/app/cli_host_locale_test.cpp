// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/fake_scheduler_tools.h"
#include "fixtures/host_locale.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"

namespace tidora::app {
namespace {

bool matches(const std::string& text, const QString& pattern) {
    return QRegularExpression(pattern).match(QString::fromStdString(text)).hasMatch();
}

QString today() {
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// A registry backup of 1536 bytes (UTF-16LE with its byte order mark) as a cleaning writes it.
std::string backupOf1536Bytes() {
    const std::string head =
        "Windows Registry Editor Version "
        "5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Big]\r\n\"v\"=\"";
    const std::string tail = "\"\r\n\r\n";
    const std::string text = head + std::string(767 - head.size() - tail.size(), 'x') + tail;
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// The tool's texts write numbers the Russian way on a host whose locale is not Russian and keep
// their dates in the one form each has; its JSON keeps ISO 8601 dates and C numbers; its settings
// file has the same form under every host, so that it reads back whatever LANG the next run has.
TEST(CliHostLocale, RussianNumbersCJsonAndOneFormOfTheSettings) {
    for (const char* host : testing::kHostLocales) {
        SCOPED_TRACE(host);
        const testing::FakeSchedulerTools tools(true);
        testing::TempDir tmp;
        testing::PrefixBuilder b(tmp / "prefix");
        b.user("olga").fresh();
        testing::addFormatsJunk(b);
        b.file("C:\\users\\olga\\AppData\\Roaming\\tidora\\backups\\2024-03-05_10-20-30.reg",
               backupOf1536Bytes(),
               platform::fileTimeFromUnix(testing::formatsMoment().toSecsSinceEpoch()));
        b.write();
        setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        const std::string environment = testing::hostLocaleEnvironment(host);
        // Qt may warn on the error output about a locale it does not find: JSON is read alone.
        const auto run = [&](const std::string& arguments, bool withErrors = true) {
            return runCli(arguments + " --prefix '" + b.prefixDir() + "'", withErrors, environment);
        };

        const QJsonObject analysis =
            parseJson(run("analyze --items 11 --json", false)).value("analysis").toObject();
        EXPECT_EQ(analysis.value("filesSize").toDouble(), 1'040'100.0);
        EXPECT_EQ(analysis.value("filesSizeText").toString(), "1015.72 Kb");

        const QJsonArray programs =
            parseJson(run("programs --json", false)).value("programs").toArray();
        ASSERT_EQ(programs.size(), 1);
        const QJsonObject program = programs.first().toObject();
        EXPECT_EQ(program.value("installed").toString(), "2024-03-05 10:20:30");
        EXPECT_EQ(program.value("sizeText").toString(), "1015.0 Kb");
        const CliRun listed = run("programs");
        EXPECT_NE(listed.out.find("The App, 1\u00A0015,0 Kb, 05.03.2024 10:20:30"),
                  std::string::npos)
            << listed.out;

        const QString before = today();
        const CliRun cleaned = run("clean --items 11");
        ASSERT_EQ(cleaned.exitCode, 0) << cleaned.out;
        const QString after = today();
        for (const QString& line : {QStringLiteral(" Дата отчета: (%1|%2)\n").arg(before, after),
                                    QStringLiteral("\\(файлы: 1шт\\.: 1\u00A0015,72 Kb\\)"),
                                    QStringLiteral(" Общий размер: 1\u00A0015,72 Kb\n"),
                                    QStringLiteral(" Индекс очистки:  \\d+,\\d\\d\n")}) {
            EXPECT_TRUE(matches(cleaned.out, line)) << line.toStdString() << '\n' << cleaned.out;
        }

        const CliRun history = run("history");
        EXPECT_TRUE(matches(
            history.out, QStringLiteral("\n1\\. \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  Очистка "
                                        "проведена: файлов 1 \\(1\u00A0015,72 Kb\\), .*, "
                                        "индекс \\d+,\\d\\d: ")))
            << history.out;
        const QJsonObject entry =
            parseJson(run("history --json", false)).value("entries").toArray().first().toObject();
        const std::string date = entry.value("date").toString().toStdString();
        EXPECT_TRUE(
            matches(date, QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")))
            << date;
        EXPECT_EQ(entry.value("filesSizeText").toString(), "1015.72 Kb");

        const CliRun backups = run("backups");
        EXPECT_NE(
            backups.out.find("2024-03-05_10-20-30.reg  2024-03-05 10:20:30  1 keys, 1 values, "
                             "1,50 Kb\n"),
            std::string::npos)
            << backups.out;

        // Not the host's form: en_US would give "M/d/yy h:mm:ss AP", C "d MMM yyyy HH:mm:ss".
        const QString day = today();
        ASSERT_EQ(run("schedule set --every 24 --at 10:20").exitCode, 0);
        const QString start =
            QStringLiteral("(%1|%2) 10:20:00")
                .arg(QRegularExpression::escape(day), QRegularExpression::escape(today()));
        std::string settings;
        for (const auto& e : std::filesystem::recursive_directory_iterator(b.prefixDir())) {
            if (e.path().extension() == ".ini") {
                settings += testing::readFile(e.path());
            }
        }
        EXPECT_TRUE(matches(settings, QStringLiteral("\nTime=%1\r?\n").arg(start)))
            << start.toStdString() << '\n'
            << settings;
    }
}

}  // namespace
}  // namespace tidora::app
