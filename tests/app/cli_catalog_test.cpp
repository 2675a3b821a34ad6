// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"

namespace tidora::app {
namespace {

// Returns an empty object when no item has the id. Values read from it then come back as null, 0
// or false.
QJsonObject itemWithId(const QJsonArray& items, int id) {
    for (const QJsonValue& item : items) {
        if (item.toObject().value("id").toInt() == id) {
            return item.toObject();
        }
    }
    return {};
}

TEST(CliCatalog, ListsItemsWithTheirFoldersAndStates) {
    testing::TempDir tmp;
    testing::PrefixBuilder b(tmp / "prefix");
    // The prefix is fresh, for user olga, plus a CrashDumps folder. That makes item 13's first
    // search entry exist while C:\windows\MiniDump does not.
    b.user("olga").fresh().folder("C:\\users\\olga\\AppData\\Local\\CrashDumps");
    b.write();
    // The prefix path is wrapped in single quotes inside the one command string that runCli takes.
    const std::string prefix = "--prefix '" + (tmp / "prefix") + "'";

    const CliRun text = runCli("catalog " + prefix);
    EXPECT_EQ(text.exitCode, 0) << text.out;
    // What an item searches, what it leaves out and what the catalog looked at but the item does
    // not use stand apart, in that order.
    for (const char* expected :
         {"Windows 6.1 (version code 7), x64, 33 items",
          "[11] TempFiles \"Временные файлы\": files, on by default, regimes 2,3,4, mask *.*\n"
          "  search        C:\\users\\olga\\Temp\n",
          "[13] CrashDamps \"Дампы памяти\": files, on by default, regimes 3,4, mask *.dmp\n"
          "  search        C:\\users\\olga\\AppData\\Local\\CrashDumps\n"
          "  search        C:\\windows\n"
          "  not used      C:\\windows\\MiniDump  (missing)\n",
          "  exclude       container.dat\n",
          "[50] RecentDocs \"Недавние документы\": files, on by default, regimes 1,2,3,4, mask "
          "*.lnk\n"
          "  search        C:\\users\\olga\\AppData\\Roaming\\Microsoft\\Windows\\Recent\n"
          "  not used      C:\\windows\\Sysnative  (missing)\n",
          "[12] ClipBoard \"Буфер обмена\": other, on by default, regimes 1,2,3,4\n"
          "  not offered: the command-line tool has no clipboard\n",
          "[52] HistoryObjects \"Прочие недавние объекты\": other, on by default, regimes "
          "1,2,3,4\n  works without a search definition\n",
          "  exclude       HKLM\\Software\\Policies\n",
          "[100] RegistryDll \"Некорретные dll-библиотеки\": registry, off by default, regimes "
          "1,2,3,4\n  not offered: nothing to search on this machine"}) {
        // Each expected piece is searched for as a substring, so pieces may appear anywhere in the
        // output, but within a piece the lines must follow one another exactly.
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
    }
    // MiniDump may appear only under "not used", never as a search folder.
    EXPECT_EQ(text.out.find("search        C:\\windows\\MiniDump"), std::string::npos);

    const CliRun json = runCli("catalog --json " + prefix);
    ASSERT_EQ(json.exitCode, 0) << json.out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
    const QJsonArray items = doc.object().value("items").toArray();
    // The JSON agrees with the text header: 33 items, and version code 7, as in "Windows 6.1
    // (version code 7)".
    EXPECT_EQ(items.size(), 33);
    EXPECT_EQ(doc.object().value("windows").toObject().value("versionCode").toInt(), 7);
    const QJsonObject dumps = itemWithId(items, 13);
    EXPECT_EQ(dumps.value("latName").toString(), "CrashDamps");
    EXPECT_EQ(dumps.value("class").toString(), "files");
    EXPECT_EQ(dumps.value("mask").toString(), "*.dmp");
    EXPECT_EQ(dumps.value("regimes").toArray(), (QJsonArray{3, 4}));
    const QJsonArray entries = dumps.value("entries").toArray();
    // The entries keep item 13's text order: two search folders first, then the unused MiniDump.
    // That is why index 2 is notUsed and missing.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].toObject().value("list").toString(), "search");
    EXPECT_EQ(entries[0].toObject().value("state").toString(), "exists");
    EXPECT_EQ(entries[2].toObject().value("list").toString(), "notUsed");
    EXPECT_EQ(entries[2].toObject().value("state").toString(), "missing");
    // The offered flags match the text report. Item 100 has nothing to search and item 12 needs a
    // clipboard the command-line tool lacks, while item 110 is offered.
    EXPECT_FALSE(itemWithId(items, 100).value("offered").toBool());
    EXPECT_TRUE(itemWithId(items, 110).value("offered").toBool());
    EXPECT_FALSE(itemWithId(items, 12).value("offered").toBool());
}

// From Windows 8 on, the browser cache's folder is replaced by its sub-folders: the catalog looked
// at it, and it exists, but it is not searched.
TEST(CliCatalog, AFolderReplacedByItsSubFoldersIsNotSearched) {
    testing::TempDir tmp;
    testing::PrefixBuilder b(tmp / "prefix");
    const std::string cache = "C:\\users\\olga\\AppData\\Local\\Microsoft\\Windows\\INetCache";
    // With a Windows 10 build, INetCache is replaced by its IE sub-folder. The sub-folder is
    // searched, and the parent, though it exists, is listed as not used.
    b.user("olga").windowsVersion(10, 0, 19045, "Windows 10 Pro").fresh().folder(cache + "\\IE");
    b.write();
    const CliRun text = runCli("catalog --prefix '" + (tmp / "prefix") + "'");
    EXPECT_EQ(text.exitCode, 0) << text.out;
    for (const std::string& expected :
         {"  search        " + cache + "\\IE\n",
          "  not used      " + cache + "  (exists, but left out)\n"}) {
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
    }
    // The trailing newline stops this check from matching the longer line that ends in the IE
    // sub-folder.
    EXPECT_EQ(text.out.find("  search        " + cache + "\n"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace tidora::app
