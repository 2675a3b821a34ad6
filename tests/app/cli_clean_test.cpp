// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "platform/reg_types.h"

namespace tidora::app {
namespace {

using platform::RegValue;

const std::string kTemp = "C:\\users\\olga\\Temp";
const std::string kRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A prefix with junk (two temporary files, a Run value for a program that is gone) and what must
// stay (a read-only temporary file, a Run value for a program that exists).
struct CliPrefix {
    CliPrefix() : b(tmp / "prefix") {
        b.user("olga")
            .fresh()
            .file(kTemp + "\\a.tmp", "aaaa")
            .file(kTemp + "\\sub\\b.log", "bb")
            .file("C:\\Program Files\\app\\app.exe", "MZ")
            .value(kRun, RegValue::fromString("Gone", "C:\\Program Files\\gone\\gone.exe"))
            .value(kRun, RegValue::fromString("App", "\"C:\\Program Files\\app\\app.exe\""));
        b.write();
    }
    // The tool's settings and working database live in the prefix's user folder; the host's
    // trash is a folder of the test.
    CliRun run(const std::string& arguments) const {
        return runCliOnPrefix(b.prefixDir(), tmp / "data", arguments);
    }
    bool exists(const std::string& windowsPath) const {
        return std::filesystem::exists(b.unixPath(windowsPath));
    }
    testing::TempDir tmp;
    testing::PrefixBuilder b;
};

QJsonObject itemWithId(const QJsonObject& doc, int id) {
    for (const QJsonValue& item : doc.value("items").toArray()) {
        if (item.toObject().value("id").toInt() == id) {
            return item.toObject();
        }
    }
    return {};
}

TEST(CliClean, AnalyzeFindsAndCleanRemovesTheJunk) {
    CliPrefix p;
    const CliRun analysis = p.run("analyze --items 11,110 --json --rows");
    ASSERT_EQ(analysis.exitCode, 0) << analysis.out;
    const QJsonObject found = parseJson(analysis);
    EXPECT_EQ(found.value("operation").toString(), "analyze");
    EXPECT_EQ(itemWithId(found, 11).value("count").toInt(), 2);
    EXPECT_EQ(itemWithId(found, 110).value("count").toInt(), 1);
    EXPECT_EQ(itemWithId(found, 110).value("rows").toArray().first().toObject().value("value"),
              "Gone");
    EXPECT_EQ(found.value("analysis").toObject().value("files").toInt(), 2);
    EXPECT_TRUE(p.exists(kTemp + "\\a.tmp"));

    const CliRun imitation = p.run("clean --items 11 --imitate");
    ASSERT_EQ(imitation.exitCode, 0) << imitation.out;
    EXPECT_TRUE(p.exists(kTemp + "\\a.tmp"));

    const CliRun cleaning = p.run("clean --items 11,110");
    ASSERT_EQ(cleaning.exitCode, 0) << cleaning.out;
    for (const char* expected :
         {" Режим: Выбранные пункты", "  Анализ ", "  Очистка",
          "  ИТОГО Удалось очистить: ", "  Файлов: 2", "  Переменных реестра: 1"}) {
        EXPECT_NE(cleaning.out.find(expected), std::string::npos) << expected << "\n"
                                                                  << cleaning.out;
    }
    EXPECT_FALSE(p.exists(kTemp + "\\a.tmp"));
    EXPECT_FALSE(p.exists(kTemp + "\\sub\\b.log"));
    EXPECT_TRUE(p.exists("C:\\Program Files\\app\\app.exe"));
    const std::string userReg = testing::readFile(p.b.prefixDir() + "/user.reg");
    EXPECT_EQ(userReg.find("\"Gone\""), std::string::npos);
    EXPECT_NE(userReg.find("\"App\""), std::string::npos);
}

// A command line the tool does not understand is one line on the error output, naming the help
// to read, and exit code 2, before anything is opened.
TEST(CliClean, BadArgumentsAndItemsThatAreNotOffered) {
    CliPrefix p;
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"analyze --regime 9", "tidora-cli analyze: --regime must be 1, 2, 3 or 4"},
        {"analyze --regime x", "tidora-cli analyze: --regime must be a number, not 'x'"},
        {"analyze --regime", "tidora-cli analyze: missing value after '--regime'"},
        {"clean --items 11,x", "tidora-cli clean: an item ID must be a number, not 'x'"},
        {"analyze --frobnicate", "tidora-cli analyze: unknown option '--frobnicate'"},
        {"analyze --regime 2 --items 11", "tidora-cli analyze: --regime and --items exclude"},
        {"analyze --json=yes", "tidora-cli analyze: unexpected value after '--json'"},
        {"machine --rows", "tidora-cli machine: unknown option '--rows'"},
        {"catalog extra", "tidora-cli catalog: unexpected argument 'extra'"},
        {"history clean", "tidora-cli history: unexpected argument 'clean'"},
        {"history clear --json", "tidora-cli history: --json does not go with 'history clear'"},
        {"", "tidora-cli: no command given"},
        {"--frobnicate", "tidora-cli: unknown option '--frobnicate'"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << ": " << run.out;
        EXPECT_EQ(run.out.rfind(c.message, 0), 0u) << c.arguments << ": " << run.out;
        const std::string command =
            std::string(c.message).substr(0, std::string(c.message).find(':'));
        EXPECT_NE(run.out.find("(see " + command + " --help)\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
    }
    const CliRun notOffered = p.run("analyze --items 100");
    EXPECT_EQ(notOffered.exitCode, 2) << notOffered.out;
    EXPECT_NE(notOffered.out.find("item 100 is not offered"), std::string::npos) << notOffered.out;
}

// Help is there for the tool and for every command, with -h or --help wherever it stands, and
// wins over anything else on the line; it goes to the standard output with exit code 0.
TEST(CliClean, HelpAndVersion) {
    struct Case {
        const char* arguments;
        const char* starts;
    };
    const Case cases[] = {
        {"--help", "usage: tidora-cli COMMAND [OPTIONS]\n"},
        {"-h", "usage: tidora-cli COMMAND [OPTIONS]\n"},
        {"--version", "tidora-cli 0."},
        {"machine --help", "usage: tidora-cli machine [--prefix DIR]\n"},
        {"catalog -h", "usage: tidora-cli catalog [--prefix DIR] [--json | --names]\n"},
        {"analyze --help", "usage: tidora-cli analyze [--prefix DIR] [--regime N | --items"},
        {"analyze --regime 9 --frobnicate -h", "usage: tidora-cli analyze "},
        {"clean --items 11 --help", "usage: tidora-cli clean [--prefix DIR] [--regime N"},
        {"history clear -h", "usage: tidora-cli history [clear] [--prefix DIR] [--json]\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.arguments, false);
        EXPECT_EQ(run.exitCode, 0) << c.arguments << ": " << run.out;
        EXPECT_EQ(run.out.rfind(c.starts, 0), 0u) << c.arguments << ": " << run.out;
        if (std::string(c.starts).rfind("usage: tidora-cli ", 0) == 0 &&
            std::string(c.starts).find("COMMAND") == std::string::npos) {
            EXPECT_NE(run.out.find("  -h, --help "), std::string::npos) << run.out;
        }
    }
    // The overview names every command, and each of them has a help of its own.
    const std::string overview = runCli("--help").out;
    for (const char* command : {"machine", "catalog", "analyze", "clean", "history"}) {
        EXPECT_NE(overview.find(std::string("\n  ") + command + "  "), std::string::npos)
            << command;
    }
    EXPECT_NE(overview.find("4 finished, but some"), std::string::npos) << overview;
}

// A cleaning in which entries could not be removed still finishes, says so and exits with 4; the
// JSON document counts them. Here the registry backup cannot be written (a file holds the name
// of the backups folder), so the values stay, as no change is made without a backup.
TEST(CliClean, EntriesThatCouldNotBeCleanedGiveExitCodeFour) {
    CliPrefix p;
    const std::string userData = p.b.unixPath("C:\\users\\olga\\AppData\\Roaming") + "/tidora";
    std::filesystem::create_directories(userData);
    testing::writeFile(userData + "/backups", "not a folder");
    const CliRun text = p.run("clean --items 11,110");
    EXPECT_EQ(text.exitCode, 4) << text.out;
    EXPECT_NE(text.out.find("tidora-cli: 1 entries could not be cleaned"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Автозагрузка (переменные: 0шт. ошибки: 1шт.)"), std::string::npos)
        << text.out;
    EXPECT_FALSE(p.exists(kTemp + "\\a.tmp"));
    EXPECT_NE(testing::readFile(p.b.prefixDir() + "/user.reg").find("\"Gone\""), std::string::npos);

    // The JSON document alone, without the line on the error output.
    const CliRun json =
        runCli("clean --items 110 --json --prefix '" + p.b.prefixDir() + "'", false);
    EXPECT_EQ(json.exitCode, 4) << json.out;
    const QJsonObject doc = parseJson(json);
    EXPECT_EQ(doc.value("failed").toInt(), 1);
    EXPECT_EQ(doc.value("cleaning").toObject().value("registryFailed").toInt(), 1);
    EXPECT_EQ(doc.value("cleaning").toObject().value("filesFailed").toInt(), 0);
    EXPECT_EQ(itemWithId(doc, 110).value("errors").toInt(), 1);

    std::filesystem::remove(userData + "/backups");
    EXPECT_EQ(p.run("clean --items 110").exitCode, 0);
    EXPECT_EQ(testing::readFile(p.b.prefixDir() + "/user.reg").find("\"Gone\""), std::string::npos);
}

}  // namespace
}  // namespace tidora::app

namespace tidora::app {
namespace {

TEST(CliHistory, CleaningsAreRecordedWithTheirGradesAndCanBeCleared) {
    CliPrefix p;
    const CliRun empty = p.run("history");
    ASSERT_EQ(empty.exitCode, 0) << empty.out;
    EXPECT_NE(empty.out.find("Нет данных о проведенных ранее действиях"), std::string::npos)
        << empty.out;

    const CliRun first = p.run("clean --regime 3");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_NE(first.out.find(" Состояние перед очисткой: "), std::string::npos) << first.out;
    EXPECT_NE(first.out.find(" Индекс очистки:  "), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("***"), std::string::npos) << first.out;
    ASSERT_EQ(p.run("clean --regime 3").exitCode, 0);
    ASSERT_EQ(p.run("analyze --regime 3").exitCode, 0);          // analyses are not recorded
    ASSERT_EQ(p.run("clean --regime 3 --imitate").exitCode, 0);  // nor are imitations

    const CliRun listed = p.run("history --json");
    ASSERT_EQ(listed.exitCode, 0) << listed.out;
    const QJsonArray entries = parseJson(listed).value("entries").toArray();
    ASSERT_EQ(entries.size(), 2);
    for (const QJsonValue& entry : entries) {
        const QJsonObject e = entry.toObject();
        EXPECT_EQ(e.value("action").toString(), "Очистка");
        EXPECT_EQ(e.value("result").toString(), "проведена");
        EXPECT_EQ(e.value("regimeName").toString(), "Полная очистка");
        EXPECT_FALSE(e.value("grade").toString().isEmpty());
        EXPECT_GE(e.value("index").toDouble(), 0.0);
        EXPECT_LE(e.value("index").toDouble(), 10.0);
    }
    // The two temporary files; the other items' pseudo entries are no files.
    EXPECT_EQ(entries[0].toObject().value("files").toInt(), 2);
    // The second cleaning found the machine clean.
    EXPECT_GT(entries[1].toObject().value("index").toDouble(),
              entries[0].toObject().value("index").toDouble());

    const CliRun cleared = p.run("history clear");
    ASSERT_EQ(cleared.exitCode, 0) << cleared.out;
    EXPECT_EQ(parseJson(p.run("history --json")).value("entries").toArray().size(), 0);
}

}  // namespace
}  // namespace tidora::app
