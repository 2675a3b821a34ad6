// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/demo_prefix.h"
#include "fixtures/host_locale.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"

namespace tidora::ui {
namespace {

// The window started as a user starts it on a host whose locale is not Russian writes its dates
// and numbers the Russian way: the report and its index, the files, history and programs grids,
// the caption of bug reports; its widgets take the Russian locale too.
TEST(WindowHostLocale, DatesAndNumbersTheRussianWay) {
    for (const char* host : ::tidora::testing::kHostLocales) {
        SCOPED_TRACE(host);
        ::tidora::testing::TempDir tmp;
        ::tidora::testing::PrefixBuilder b(tmp / "prefix");
        b.user("olga").fresh();
        ::tidora::testing::addFormatsJunk(b);
        b.write();
        // A demo prefix: the start registers no scheduled task with the host.
        ::tidora::testing::writeFile(b.prefixDir() + "/" + app::kDemoPrefixMarker, "demo\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : ::tidora::testing::kLocaleVariables) {
            env.remove(QLatin1String(name));
        }
        env.insert(QStringLiteral("LANG"), QLatin1String(host));
        for (const auto& [name, folder] : {std::pair{"HOME", "home"},
                                           {"XDG_DATA_HOME", "data"},
                                           {"XDG_RUNTIME_DIR", "run"},
                                           {"TMPDIR", "servers"}}) {
            std::filesystem::create_directories(tmp / folder);
            env.insert(QLatin1String(name), QString::fromStdString(tmp / folder));
        }
        std::filesystem::permissions(tmp / "run", std::filesystem::perms::owner_all);
        QProcess window;
        window.setProcessEnvironment(env);
        const QString before = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        window.start(QStringLiteral(TIDORA_WINDOW_TEXTS_PATH),
                     {QStringLiteral("--prefix"), QString::fromStdString(b.prefixDir())});
        ASSERT_TRUE(window.waitForFinished(180000));
        const QString after = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        const QString out = QString::fromUtf8(window.readAllStandardOutput());
        ASSERT_EQ(window.exitCode(), 0)
            << out.toStdString() << window.readAllStandardError().toStdString();

        const QString moment = QStringLiteral("05\\.03\\.2024 10:20:30");
        const QString size = QStringLiteral("1\u00A0015,72 Kb");
        for (const QString& line : {
                 // The program saw the host's locale: a test under C and one under en_US.
                 QStringLiteral("\nhost locale\t%1\n")
                     .arg(QLatin1String(host) == QLatin1String("C") ? "C" : "en_US"),
                 QStringLiteral(" Дата отчета: (%1|%2)\n").arg(before, after),
                 QStringLiteral(" Общий размер: %1\n").arg(size),
                 QStringLiteral(" Индекс очистки:  \\d+,\\d\\d\n"),
                 QStringLiteral("\nindex\t\\d+,\\d\\d\n"),
                 QStringLiteral("\nfiles\t\\d+ \\| C:\\\\users\\\\olga\\\\Temp\\\\big\\.tmp \\| "
                                "%1 \\| %2 \\| ")
                     .arg(size, moment),
                 QStringLiteral("\nhistory\t1 \\| (%1|%2) \\d\\d:\\d\\d:\\d\\d \\| 1 \\| 0 \\| "
                                "%3 \\| .* \\| \\d+,\\d\\d \\| ")
                     .arg(before, after, size),
                 QStringLiteral("\nprograms\t.*The App.* \\| %1 \\| 1\u00A0015,0 Kb \\| ")
                     .arg(moment),
                 QStringLiteral("\ncaption\t.*\\|(%1|%2) \\d\\d:\\d\\d:\\d\\d\n")
                     .arg(before, after),
                 QStringLiteral("\nlocale\tru_RU\n"),
                 QStringLiteral("\ntime editor locale\tru_RU\n"),
             }) {
            EXPECT_TRUE(QRegularExpression(line).match(out).hasMatch())
                << line.toStdString() << '\n'
                << out.toStdString();
        }
    }
}

}  // namespace
}  // namespace tidora::ui
